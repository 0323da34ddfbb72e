/*
 * Keeps a data set's records, fields, cursor and edit buffer, and tells its data sources of each
 * change through DataEvent. Opening asks the subclass's InternalOpen for columns and records,
 * builds one TField per column and lets RecordsChanged reorder. Edit or Append fills EditBuffer_,
 * which fields then read and write, and Post checks it through CheckRecord, stores it and calls
 * RecordPosted. DisableControls holds back every event until the matching EnableControls.
 */
#include "platform/data/DataSet.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/data/RecordBuffers.h"
#include "platform/rtti/Publish.h"

TANDREL_ENUM_NAMES(TDataSetState, "dsInactive", "dsBrowse", "dsEdit", "dsInsert")

TANDREL_PUBLISH(TDataSet) { Info.Property("Active", &TDataSet::Active, &TDataSet::SetActive); }

namespace {

// The records' room is kept for the next rows this thread reads.
void DropRecords(TBlockList<TRecordValues>& Records) {
  Records.ForEach([](TRecordValues& Record) { KeepRecordBuffer(std::move(Record)); });
  Records.clear();
}

}  // namespace

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  // Subclasses are gone by now: drop everything without calling them.
  DestroyFields();
  DropRecords(Records_);
  State_ = dsInactive;
  for (TDataSource* Source : std::vector<TDataSource*>(DataSources_)) Source->SetDataSet(nullptr);
}

void TDataSet::DatabaseError(const std::string& Message) const {
  throw EDatabaseError(Name().empty() ? Message : Name() + ": " + Message);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

// --- opening and closing -----------------------------------------------------

void TDataSet::SetActive(bool Value) {
  // While the component is being loaded, the wanted state is only remembered; Loaded opens the
  // data set afterwards.
  if (ComponentState().Contains(csLoading)) {
    StreamedActive_ = Value;
    return;
  }
  if (Value == Active()) return;
  if (Value)
    OpenNow();
  else
    CloseNow();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (StreamedActive_) SetActive(true);
}

void TDataSet::OpenNow() {
  TDataSetContent Content;
  InternalOpen(Content);
  // A record with more or fewer values than there are columns is refused before any field exists:
  // with 3 columns, a record of 2 values raises.
  for (const TRecordValues& Record : Content.Records)
    if (Record.size() != Content.Fields.size()) DatabaseError("A record does not match the fields");
  CreateFields(Content.Fields);
  Records_.Assign(std::move(Content.Records));
  Current_ = 0;
  Bof_ = true;
  Eof_ = Records_.empty();
  State_ = dsBrowse;
  // A subclass that raises while reordering leaves the data set closed, not half open.
  try {
    RecordsChanged();
  } catch (...) {
    CloseNow();
    throw;
  }
  // RecordsChanged may move the cursor along with the record it was on, so it is put back on the
  // first record of the new order.
  Current_ = 0;
  DataEvent(deUpdateState);
}

void TDataSet::CloseNow() {
  // The subclass closes first; links hear of the inactive state while the fields still exist, and
  // only then are fields and records dropped.
  InternalClose();
  State_ = dsInactive;
  DataEvent(deUpdateState);
  DestroyFields();
  DropRecords(Records_);
  EditBuffer_.clear();
  Current_ = 0;
  Bof_ = Eof_ = true;
}

void TDataSet::CreateFields(const std::vector<TFieldDefinition>& Definitions) {
  DestroyFields();
  for (const TFieldDefinition& Definition : Definitions) {
    // Each field is owned by the data set and deleted by DestroyFields; its index is its column's
    // position in every record.
    auto* Field = new TField(this);
    Field->Bind(this, static_cast<int>(Fields_.size()), Definition);
    Fields_.push_back(Field);
  }
}

void TDataSet::DestroyFields() {
  for (TField* Field : Fields_) delete Field;
  Fields_.clear();
}

// --- fields --------------------------------------------------------------------

TField* TDataSet::Fields(int Index) const {
  if (Index < 0 || Index >= FieldCount()) DatabaseError("Field index out of range (" + IntToStr(Index) + ")");
  return Fields_[static_cast<size_t>(Index)];
}

// Callers mostly spell a name as the field has it: that is tried first.
namespace {

// Field names are short: compared in place rather than through memcmp, as
// a walk by FieldByName compares them for every value it reads.
bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I] != B[I]) return false;
  return true;
}

}  // namespace

TField* TDataSet::FindField(const std::string& FieldName) const {
  for (TField* Field : Fields_)
    if (SameName(Field->FieldName(), FieldName)) return Field;
  for (TField* Field : Fields_)
    if (SameText(Field->FieldName(), FieldName)) return Field;
  return nullptr;
}

TField* TDataSet::FieldByName(const std::string& FieldName) const {
  TField* Field = FindField(FieldName);
  if (Field == nullptr) DatabaseError("Field '" + FieldName + "' not found");
  return Field;
}

const Variant& TDataSet::FieldValue(int Index) const {
  // While editing, every field reads the edit buffer, so a change shows before it is posted.
  if (State_ == dsEdit || State_ == dsInsert) return EditBuffer_[static_cast<size_t>(Index)];
  if (Records_.empty()) {
    // Here, so that reading a record does not test its guard first.
    static const Variant NoValue = Null();
    return NoValue;
  }
  return Records_[static_cast<size_t>(Current_)][static_cast<size_t>(Index)];
}

void TDataSet::SetFieldValue(TField* Field, const Variant& Value) {
  if (State_ != dsEdit && State_ != dsInsert) DatabaseError("Dataset not in edit or insert mode");
  EditBuffer_[static_cast<size_t>(Field->Index())] = Value;
  DataEvent(deFieldChange, Field);
}

// --- moving ----------------------------------------------------------------------

void TDataSet::MoveTo(int Index) {
  // The upper bound never falls below 0, so an empty list leaves Current_ at 0; with 5 records,
  // MoveTo(7) lands on index 4.
  Current_ = std::clamp(Index, 0, std::max(0, static_cast<int>(Records_.size()) - 1));
  DataEvent(deDataSetScroll);
}

void TDataSet::First() {
  CheckBrowseMode();
  Bof_ = true;
  Eof_ = Records_.empty();
  MoveTo(0);
}

void TDataSet::Last() {
  CheckBrowseMode();
  Eof_ = true;
  Bof_ = Records_.empty();
  MoveTo(static_cast<int>(Records_.size()) - 1);
}

void TDataSet::Next() {
  CheckBrowseMode();
  // On the last record, and on an empty data set, only Eof changes and no scroll event is sent.
  if (Current_ + 1 < static_cast<int>(Records_.size())) {
    Bof_ = false;
    MoveTo(Current_ + 1);
  } else {
    Eof_ = true;
  }
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (Current_ > 0) {
    Eof_ = false;
    MoveTo(Current_ - 1);
  } else {
    Bof_ = true;
  }
}

int TDataSet::RecordCount() const {
  CheckActive();
  return static_cast<int>(Records_.size());
}

int TDataSet::RecNo() const { return Active() && !Records_.empty() ? Current_ + 1 : 0; }

// --- editing -----------------------------------------------------------------------

void TDataSet::SetState(TDataSetState Value) {
  if (State_ == Value) return;
  State_ = Value;
  DataEvent(deUpdateState);
}

void TDataSet::Edit() {
  // A second Edit while already editing keeps the pending changes.
  if (State_ == dsEdit || State_ == dsInsert) return;
  CheckActive();
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
  if (Records_.empty()) {
    Append();
    return;
  }
  // The edit buffer starts as a copy of the current record, so Cancel only has to drop it.
  EditBuffer_ = Records_[static_cast<size_t>(Current_)];
  SetState(dsEdit);
}

void TDataSet::Append() {
  // Appending while a record is being edited posts that record first.
  CheckBrowseMode();
  CheckActive();
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
  // A new record starts with Null in every column.
  EditBuffer_.assign(Fields_.size(), Null());
  SetState(dsInsert);
}

void TDataSet::CheckRecord(const TRecordValues&, int) {}

void TDataSet::Post() {
  if (State_ != dsEdit && State_ != dsInsert) DatabaseError("Dataset not in edit or insert mode");
  // The data sources hear of the post first, so what they write back goes into the edit buffer
  // before it is checked and stored.
  DataEvent(deUpdateRecord);
  const bool Inserting = State_ == dsInsert;
  // CheckRecord gets -1 for a new record and the record's index for an edited one; when it raises,
  // the state and the buffer are left as they were.
  CheckRecord(EditBuffer_, Inserting ? -1 : Current_);
  if (Inserting) {
    Records_.insert(Records_.size(), std::move(EditBuffer_));
    Current_ = static_cast<int>(Records_.size()) - 1;
  } else {
    Records_[static_cast<size_t>(Current_)] = std::move(EditBuffer_);
  }
  EditBuffer_.clear();
  Bof_ = Eof_ = false;
  // The state is set without an event, so that RecordPosted, which may move the record, runs
  // before the sources hear of the new state.
  State_ = dsBrowse;
  RecordPosted();
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::Cancel() {
  if (State_ != dsEdit && State_ != dsInsert) return;
  EditBuffer_.clear();
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
}

void TDataSet::Delete() {
  CheckActive();
  if (State_ == dsInsert) {
    Cancel();
    return;
  }
  if (Records_.empty()) DatabaseError("Cannot perform this operation on an empty dataset");
  if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
  EditBuffer_.clear();
  State_ = dsBrowse;
  Records_.erase(static_cast<size_t>(Current_));
  Eof_ = Records_.empty();
  // The cursor keeps its index unless that was the last record: deleting index 2 of 3 leaves 2
  // records and the cursor on index 1.
  Current_ = std::min(Current_, std::max(0, static_cast<int>(Records_.size()) - 1));
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::CheckBrowseMode() {
  if (State_ == dsEdit || State_ == dsInsert) Post();
}

void TDataSet::ReorderRecords(const TRecordLess& IsLess) {
  // Take empties the list, so every path out of here must put the records back.
  std::vector<TRecordValues> All = Records_.Take();
  std::vector<size_t> Order(All.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = I;
  try {
    // Indexes are sorted rather than records, so records that compare equal keep their order and
    // the current record can be followed; if the comparison raises, the records go back unchanged.
    std::stable_sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return IsLess(All[A], All[B]); });
  } catch (...) {
    Records_.Assign(std::move(All));
    throw;
  }
  std::vector<TRecordValues> Sorted;
  Sorted.reserve(All.size());
  int NewCurrent = 0;
  for (size_t I = 0; I < Order.size(); ++I) {
    // With Current_ 2 and Order [2, 0, 1], the current record lands first and NewCurrent is 0.
    if (static_cast<int>(Order[I]) == Current_) NewCurrent = static_cast<int>(I);
    Sorted.push_back(std::move(All[Order[I]]));
  }
  Records_.Assign(std::move(Sorted));
  Current_ = NewCurrent;
}

void TDataSet::PlaceCurrentRecord(const TRecordLess& IsLess) {
  if (Records_.empty()) return;
  const size_t Here = static_cast<size_t>(Current_);
  const size_t Place = Records_.SortedPlace(Here, IsLess);
  if (Place != Here) {
    TRecordValues Moving = std::move(Records_[Here]);
    Records_.erase(Here);
    Records_.insert(Place, std::move(Moving));
  }
  Current_ = static_cast<int>(Place);
}

// --- data sources ------------------------------------------------------------------

void TDataSet::DisableControls() { ++DisableCount_; }

void TDataSet::EnableControls() {
  // An unmatched EnableControls does nothing; events resume only when the count falls back to 0,
  // and then one state change and one whole-data-set change are sent, only if something happened
  // while disabled.
  if (DisableCount_ == 0 || --DisableCount_ > 0) return;
  if (!ChangedWhileDisabled_) return;
  ChangedWhileDisabled_ = false;
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::DataEvent(TDataEvent Event, TField* Field) {
  if (ControlsDisabled()) {
    ChangedWhileDisabled_ = true;
    return;
  }
  // Iterates over a copy, so a source may be added or removed while the event is passed on.
  for (TDataSource* Source : std::vector<TDataSource*>(DataSources_)) Source->DataEvent(Event, Field);
}

void TDataSet::AddDataSource(TDataSource* Source) { DataSources_.push_back(Source); }

void TDataSet::RemoveDataSource(TDataSource* Source) {
  DataSources_.erase(std::remove(DataSources_.begin(), DataSources_.end(), Source), DataSources_.end());
}
