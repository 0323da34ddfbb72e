/*
 * Keeps a TClientDataSet's records in memory, loaded from a data packet given to SetData or
 * fetched from a provider on a remote server, and holds them sorted by an active index. The index
 * comes from IndexFieldNames or from a named TIndexDef, and ResolveIndex turns it into field
 * positions and options each time it is needed. RecordsChanged sorts all records, RecordPosted
 * moves one posted record into place, and CheckRecord and FindKey rely on that order to
 * binary-search runs of equal keys. Opening takes the packet SetData left pending, otherwise it
 * calls the provider.
 */
#include "platform/data/ClientDataSet.h"

#include <algorithm>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Fields.h"
#include "platform/data/RemoteServer.h"
#include "platform/rtti/Publish.h"

TANDREL_ENUM_NAMES(TIndexOption, "ixPrimary", "ixUnique", "ixDescending", "ixCaseInsensitive")

TANDREL_PUBLISH(TIndexDef) {
  Info.Property("Name", &TIndexDef::Name, &TIndexDef::SetName);
  Info.Property("Fields", &TIndexDef::Fields, &TIndexDef::SetFields);
  Info.Property("Options", &TIndexDef::Options, &TIndexDef::SetOptions);
}

TANDREL_PUBLISH(TIndexDefs) {}

TANDREL_PUBLISH(TClientDataSet) {
  Info.Property("RemoteServer", &TClientDataSet::RemoteServer, &TClientDataSet::SetRemoteServer);
  Info.Property("ProviderName", &TClientDataSet::ProviderName, &TClientDataSet::SetProviderName);
  Info.Property("IndexDefs", &TClientDataSet::IndexDefs, &TClientDataSet::SetIndexDefs);
  Info.Property("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName);
  Info.Property("IndexFieldNames", &TClientDataSet::IndexFieldNames, &TClientDataSet::SetIndexFieldNames);
}

namespace {

// Null sorts first; texts compare by bytes (or ignoring case), everything
// else by value.
int CompareValues(const Variant& A, const Variant& B, bool CaseInsensitive) {
  // Null and Empty are treated alike and sort before every other value; two of them compare equal.
  // Example: Null against 5 gives -1.
  const bool NullA = VarIsNull(A) || VarIsEmpty(A);
  const bool NullB = VarIsNull(B) || VarIsEmpty(B);
  if (NullA || NullB) return NullA == NullB ? 0 : (NullA ? -1 : 1);
  if (VarIsStr(A) && VarIsStr(B))
    return CaseInsensitive ? AnsiCompareText(*A.StrPtr(), *B.StrPtr()) : CompareStr(*A.StrPtr(), *B.StrPtr());
  switch (VarCompareValue(A, B)) {
    case TVariantRelationship::vrEqual: return 0;
    case TVariantRelationship::vrLessThan: return -1;
    case TVariantRelationship::vrGreaterThan: return 1;
    case TVariantRelationship::vrNotEqual: break;
  }
  // Values the variant layer reports only as unequal fall back to comparing their text forms.
  return CompareStr(VarToStr(A), VarToStr(B));
}

std::vector<std::string> SplitFieldNames(const std::string& Names) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  // Start may reach size() so that a final part is read, and End falls back to size() when no ';'
  // remains. Tracing "A;B": parts 0..1 and 2..3, then Start is 4 and the loop stops. Blank parts
  // are skipped, so "A;;B;" gives A and B, and "" gives nothing.
  while (Start <= Names.size()) {
    const size_t End = std::min(Names.find(';', Start), Names.size());
    const std::string Part = Trim(Names.substr(Start, End - Start));
    if (!Part.empty()) Parts.push_back(Part);
    Start = End + 1;
  }
  return Parts;
}

}  // namespace

TIndexDef* TIndexDefs::AddIndexDef(const std::string& Name, const std::string& Fields, TIndexOptions Options) {
  auto* Def = static_cast<TIndexDef*>(Add());
  Def->SetName(Name);
  Def->SetFields(Fields);
  Def->SetOptions(Options);
  return Def;
}

// Compared without regard to case; with duplicate names, the first one wins.
TIndexDef* TIndexDefs::FindIndex(const std::string& Name) const {
  for (int I = 0; I < Count(); ++I) {
    auto* Def = static_cast<TIndexDef*>(Items(I));
    if (SameText(Def->Name(), Name)) return Def;
  }
  return nullptr;
}

// --- the active index ------------------------------------------------------------

struct TClientDataSet::TActiveIndex {
  // Positions of the index fields within a record, in key order.
  std::vector<size_t> Fields;
  // Descending applies to every key field alike.
  bool Descending = false;
  bool CaseInsensitive = false;
  bool Unique = false;

  // Compares the first Count index fields of two records.
  int Compare(const TRecordValues& A, const TRecordValues& B, size_t Count) const {
    for (size_t I = 0; I < Count; ++I) {
      const int C = CompareValues(A[Fields[I]], B[Fields[I]], CaseInsensitive);
      // Count may be less than Fields.size(): FindKey compares only the leading fields its key
      // supplies.
      if (C != 0) return Descending ? -C : C;
    }
    return 0;
  }
};

TClientDataSet::TClientDataSet(TComponent* AOwner)
    : TDataSet(AOwner), IndexDefs_(std::make_unique<TIndexDefs>(this)) {}

// Drops the free notification so the server never notifies a destroyed data set.
TClientDataSet::~TClientDataSet() { SetRemoteServer(nullptr); }

void TClientDataSet::SetRemoteServer(TCustomRemoteServer* Value) {
  if (Value == RemoteServer_) return;
  if (RemoteServer_ != nullptr) RemoteServer_->RemoveFreeNotification(this);
  RemoteServer_ = Value;
  if (RemoteServer_ != nullptr) RemoteServer_->FreeNotification(this);
}

void TClientDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  // Only the pointer is cleared, since the server is already being destroyed.
  if (Operation == opRemove && AComponent == RemoteServer_) RemoteServer_ = nullptr;
}

void TClientDataSet::SetProviderName(const std::string& Value) {
  if (Value == ProviderName_) return;
  // The records came from the old provider, so the data set closes.
  Close();
  ProviderName_ = Value;
}

void TClientDataSet::SetIndexDefs(TIndexDefs* Value) { IndexDefs_->Assign(Value); }

// IndexName and IndexFieldNames exclude each other: setting one clears the other.
void TClientDataSet::SetIndexName(const std::string& Value) { ChangeIndex(Value, ""); }

void TClientDataSet::SetIndexFieldNames(const std::string& Value) { ChangeIndex("", Value); }

// An index that does not resolve on an open data set is refused, and the
// old one stays.
void TClientDataSet::ChangeIndex(const std::string& Name, const std::string& FieldNames) {
  const std::string OldName = IndexName_;
  const std::string OldFieldNames = IndexFieldNames_;
  IndexName_ = Name;
  IndexFieldNames_ = FieldNames;
  // While inactive or loading, the names are only stored; a bad name raises only once the index is
  // resolved.
  if (!Active() || ComponentState().Contains(csLoading)) return;
  try {
    CheckBrowseMode();
    // RecordsChanged resolves the index and re-sorts; if anything here raises, the old names are
    // restored before the exception goes on.
    RecordsChanged();
  } catch (...) {
    IndexName_ = OldName;
    IndexFieldNames_ = OldFieldNames;
    throw;
  }
  // The cursor moves to the first record in the new order.
  MoveTo(0);
}

TClientDataSet::TActiveIndex TClientDataSet::ResolveIndex() const {
  TActiveIndex Index;
  std::string Names = IndexFieldNames_;
  // IndexFieldNames wins. Options come only from a named definition, so an index given by field
  // names is ascending, case-sensitive and not unique; ixPrimary counts as unique too.
  if (Names.empty() && !IndexName_.empty()) {
    const TIndexDef* Def = IndexDefs_->FindIndex(IndexName_);
    if (Def == nullptr) DatabaseError("Index '" + IndexName_ + "' not found");
    Names = Def->Fields();
    Index.Descending = Def->Options().Contains(ixDescending);
    Index.CaseInsensitive = Def->Options().Contains(ixCaseInsensitive);
    Index.Unique = Def->Options().Contains(ixUnique) || Def->Options().Contains(ixPrimary);
  }
  for (const std::string& Name : SplitFieldNames(Names))
    Index.Fields.push_back(static_cast<size_t>(FieldByName(Name)->Index()));
  return Index;
}

void TClientDataSet::RecordsChanged() {
  const TActiveIndex Index = ResolveIndex();
  // Without index fields, the records keep their present order.
  if (Index.Fields.empty()) return;
  ReorderRecords([&](const TRecordValues& A, const TRecordValues& B) {
    return Index.Compare(A, B, Index.Fields.size()) < 0;
  });
}

// The records are in index order, so the only ones with the posted key
// lie together.
void TClientDataSet::CheckRecord(const TRecordValues& Values, int RecordIndex) {
  const TActiveIndex Index = ResolveIndex();
  if (!Index.Unique) return;
  const auto& All = Records();
  const size_t Count = Index.Fields.size();
  // PartitionPoint finds the first record whose key is not below the posted one, and the loop
  // walks the run of equal keys. Keys 1,3,3,5 with record 1 posting a 3: First is 1, record 1 is
  // skipped as itself, and record 2 is equal, so it raises.
  const size_t First = All.PartitionPoint([&](const TRecordValues& R) { return Index.Compare(R, Values, Count) < 0; });
  for (size_t I = First; I < All.size() && Index.Compare(All[I], Values, Count) == 0; ++I)
    if (static_cast<int>(I) != RecordIndex)
      DatabaseError("Key violation: another record has the key of index '" + IndexName_ + "'");
}

// The other records are in index order already.
void TClientDataSet::RecordPosted() {
  const TActiveIndex Index = ResolveIndex();
  if (Index.Fields.empty()) return;
  // PlaceCurrentRecord relies on the other records being sorted by the same comparison that
  // RecordsChanged uses.
  PlaceCurrentRecord([&](const TRecordValues& A, const TRecordValues& B) {
    return Index.Compare(A, B, Index.Fields.size()) < 0;
  });
}

bool TClientDataSet::FindKey(const std::vector<Variant>& KeyValues) {
  CheckActive();
  CheckBrowseMode();
  const TActiveIndex Index = ResolveIndex();
  if (Index.Fields.empty()) DatabaseError("No index currently active");
  // With an index on two fields, one or two values are accepted; none or three raise.
  if (KeyValues.empty() || KeyValues.size() > Index.Fields.size())
    DatabaseError("FindKey needs 1 to " + IntToStr(static_cast<int64_t>(Index.Fields.size())) +
                  " key values, got " + IntToStr(static_cast<int64_t>(KeyValues.size())));
  // The key as a record, each value converted to its field's type.
  TRecordValues Key(static_cast<size_t>(FieldCount()));
  for (size_t I = 0; I < KeyValues.size(); ++I)
    Key[Index.Fields[I]] = FieldValueOf(Fields(static_cast<int>(Index.Fields[I]))->DataType(), KeyValues[I]);
  const auto& All = Records();
  const size_t Count = KeyValues.size();
  // Found is the first record not below the key in its leading Count fields, so a partial key,
  // such as only the first of two fields, lands on the first matching record.
  const size_t Found = All.PartitionPoint([&](const TRecordValues& R) { return Index.Compare(R, Key, Count) < 0; });
  // Found at the end or at a larger key means no match, and the cursor stays where it was.
  if (Found == All.size() || Index.Compare(All[Found], Key, Count) != 0) return false;
  MoveTo(static_cast<int>(Found));
  return true;
}

// --- records ---------------------------------------------------------------------

void TClientDataSet::InternalOpen(TDataSetContent& Content) {
  // Data from SetData is used once and then dropped, so an Open after a later Close fetches from
  // the provider.
  if (PendingData_ != nullptr) {
    Content = std::move(*PendingData_);
    PendingData_.reset();
    return;
  }
  Content = FetchFromProvider();
}

TDataSetContent TClientDataSet::FetchFromProvider() {
  // Checked in order: provider name, remote server, then that server's server object.
  if (ProviderName_.empty()) DatabaseError("Missing data provider or data packet");
  if (RemoteServer_ == nullptr) DatabaseError("Provider '" + ProviderName_ + "' needs a remote server");
  const Variant Server = RemoteServer_->GetServer();
  IDispatch* AppServer = VarToDispatch(Server);
  if (AppServer == nullptr) DatabaseError("The remote server has no server object");
  TDispArgs Args{{ProviderName_}, {-1}, {0, true}, {0}, {""}, {Unassigned(), true}, {Unassigned(), true}};
  // The packet returned by the server's AS_GetRecords method is read into fields and records.
  return ReadDataPacket(AppServer->Invoke("AS_GetRecords", TInvokeKind::Method, Args));
}

Variant TClientDataSet::Data() const {
  CheckActive();
  // The packet holds the records in their current index order.
  return MakeDataPacket(FieldDefinitionsOf(*this), Records().ToVector());
}

void TClientDataSet::SetData(const Variant& Packet) {
  // The packet is read before Close, so an unreadable packet raises while the old records stay
  // open.
  auto Content = std::make_unique<TDataSetContent>(ReadDataPacket(Packet));
  Close();
  PendingData_ = std::move(Content);
  try {
    Open();
  } catch (...) {
    // Dropped on failure, so a later Open does not try the same data again.
    PendingData_.reset();
    throw;
  }
}
