/*
 * Implements the string-list pair. TStrings builds adding, moving, searching, name=value access
 * and the text and delimited-text forms out of a few virtual primitives (Get, GetCount, Put,
 * Insert, Delete, Clear and the object accessors) that a subclass supplies. TStringList keeps
 * lines and their objects in a TBlockList, can keep them sorted for the binary search of Find, and
 * can free the objects it owns. Bulk changes run between BeginUpdate and EndUpdate; in TStringList
 * that nesting turns the per-change OnChanging and OnChange calls into one pair at the outermost
 * level.
 */
#include "platform/core/Classes.h"

#include <algorithm>
#include <numeric>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

namespace {

// Runs Fn between BeginUpdate and EndUpdate; EndUpdate runs on failure too.
template <class Fn>
void WithUpdate(TStrings* List, Fn&& F) {
  List->BeginUpdate();
  try {
    F();
  } catch (...) {
    // One EndUpdate for each BeginUpdate keeps UpdateCount_ balanced after a throw; without it,
    // later notifications would stay muted.
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

// The cast makes bytes of 0x80 and above count as non-blank; a plain char could be negative there
// and pass the test.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

// Inner quotes are doubled: S = a"b with Quote '"' gives "a""b".
std::string Quoted(const std::string& S, char Quote) {
  std::string R(1, Quote);
  for (char C : S) {
    R += C;
    if (C == Quote) R += C;
  }
  R += Quote;
  return R;
}

}  // namespace

// --- TStrings ----------------------------------------------------------------

void TStrings::ListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

// Appends through the subclass's Insert at the current count.
int TStrings::Add(const std::string& S) {
  const int Result = GetCount();
  Insert(Result, S);
  return Result;
}

int TStrings::AddObject(const std::string& S, TObject* Object) {
  const int Result = Add(S);
  PutObject(Result, Object);
  return Result;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* Object) {
  Insert(Index, S);
  PutObject(Index, Object);
}

void TStrings::Exchange(int Index1, int Index2) {
  WithUpdate(this, [&] {
    const std::string S1 = Get(Index1);
    TObject* O1 = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, S1);
    PutObject(Index2, O1);
  });
}

// Delete comes first, so NewIndex counts within the shortened list. With A B C, Move(0, 2) deletes
// A to get B C, then inserts at 2 to get B C A.
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  WithUpdate(this, [&] {
    const std::string S = Get(CurIndex);
    TObject* O = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, S, O);
  });
}

int TStrings::IndexOf(const std::string& S) const {
  const int N = GetCount();
  for (int I = 0; I < N; ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

int TStrings::IndexOfName(const std::string& Name) const {
  const int N = GetCount();
  for (int I = 0; I < N; ++I) {
    const std::string S = Get(I);
    // Only the first separator splits: in "a=b=c" the name is "a" and the value is "b=c".
    const size_t P = S.find(NameValueSeparator_);
    if (P != std::string::npos && CompareStrings(S.substr(0, P), Name) == 0) return I;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* Object) const {
  const int N = GetCount();
  for (int I = 0; I < N; ++I)
    if (GetObject(I) == Object) return I;
  return -1;
}

void TStrings::AddStrings(const TStrings* Strings) {
  if (Strings == nullptr) return;
  // A list added to itself is read from a copy, so its growth does not move
  // what is being read.
  std::vector<std::pair<std::string, TObject*>> Items;
  const int N = Strings->Count();
  Items.reserve(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) Items.emplace_back(Strings->Strings(I), Strings->Objects(I));
  WithUpdate(this, [&] {
    for (const auto& [S, O] : Items) AddObject(S, O);
  });
}

// Compares bytes with !=, not CompareStrings, so lines that differ only in case are unequal.
bool TStrings::Equals(const TStrings* Strings) const {
  if (Strings == nullptr) return false;
  const int N = GetCount();
  if (N != Strings->Count()) return false;
  for (int I = 0; I < N; ++I)
    if (Get(I) != Strings->Strings(I)) return false;
  return true;
}

void TStrings::Assign(const TPersistent* Source) {
  if (const auto* Src = dynamic_cast<const TStrings*>(Source)) {
    // Clear would empty the source before AddStrings read it, so assigning a list to itself
    // returns at once.
    if (Src == this) return;
    WithUpdate(this, [&] {
      Clear();
      AddStrings(Src);
    });
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::AssignTo(TPersistent* Dest) const {
  if (auto* D = dynamic_cast<TStrings*>(Dest)) {
    // The destination's own Assign runs, so its overrides and settings apply.
    D->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

std::string TStrings::Names(int Index) const {
  const std::string S = Get(Index);
  const size_t P = S.find(NameValueSeparator_);
  return P == std::string::npos ? std::string() : S.substr(0, P);
}

std::string TStrings::Values(const std::string& Name) const {
  const int I = IndexOfName(Name);
  return I < 0 ? std::string() : ValueFromIndex(I);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  const int I = IndexOfName(Name);
  // With "a=1" present, SetValues("a", "") deletes that line, and an absent name with an empty
  // value changes nothing.
  if (Value.empty()) {
    if (I >= 0) Delete(I);
    return;
  }
  const std::string Line = Name + NameValueSeparator_ + Value;
  if (I < 0)
    Add(Line);
  else
    Put(I, Line);
}

std::string TStrings::ValueFromIndex(int Index) const {
  if (Index < 0) return std::string();
  const std::string S = Get(Index);
  const size_t P = S.find(NameValueSeparator_);
  return P == std::string::npos ? std::string() : S.substr(P + 1);
}

void TStrings::SetValueFromIndex(int Index, const std::string& Value) {
  if (Value.empty()) {
    if (Index >= 0) Delete(Index);
    return;
  }
  // A negative Index adds an empty line first; its name is then "", so the line becomes "=Value".
  if (Index < 0) Index = Add(std::string());
  Put(Index, Names(Index) + NameValueSeparator_ + Value);
}

// An empty list gives "" and a list of one empty line gives "\r\n".
std::string TStrings::Text() const {
  std::string R;
  const int N = GetCount();
  for (int I = 0; I < N; ++I) {
    R += Get(I);
    R += "\r\n";
  }
  return R;
}

void TStrings::SetText(const std::string& S) {
  WithUpdate(this, [&] {
    Clear();
    ForEachLine(S, [&](const std::string& Line) { Add(Line); });
  });
}

// Strict is false, so a line holding a blank is quoted on output and blanks split items on input.
std::string TStrings::CommaText() const { return DelimitedTextWith(',', '"', false); }

void TStrings::SetCommaText(const std::string& S) { SetDelimitedTextWith(S, ',', '"', false); }

std::string TStrings::DelimitedText() const {
  return DelimitedTextWith(Delimiter_, QuoteChar_, StrictDelimiter_);
}

void TStrings::SetDelimitedText(const std::string& S) {
  SetDelimitedTextWith(S, Delimiter_, QuoteChar_, StrictDelimiter_);
}

std::string TStrings::DelimitedTextWith(char Delim, char Quote, bool Strict) const {
  const int N = GetCount();
  // Without the two quotes a single empty line would give "", which reads back as no lines at all;
  // "\"\"" reads back as one empty line.
  if (N == 1 && Get(0).empty()) return std::string(2, Quote);
  std::string R;
  for (int I = 0; I < N; ++I) {
    const std::string S = Get(I);
    // With ',' and '"', not strict, "a b" comes out quoted as "a b" with its quotes, while "ab"
    // stays bare.
    const bool NeedsQuotes = std::any_of(S.begin(), S.end(), [&](char C) {
      return C == Quote || C == Delim || (!Strict && IsBlank(C));
    });
    if (I > 0) R += Delim;
    R += NeedsQuotes ? Quoted(S, Quote) : S;
  }
  return R;
}

// Tracing a, "b""c", (not strict): "a" stops at the comma; the blank is skipped; the quoted item
// reads b, a doubled quote and c into b"c; the final comma is the last byte, so an empty line is
// added, giving three lines.
void TStrings::SetDelimitedTextWith(const std::string& V, char Delim, char Quote, bool Strict) {
  WithUpdate(this, [&] {
    Clear();
    const size_t N = V.size();
    size_t P = 0;
    const auto SkipBlanks = [&] {
      if (!Strict)
        while (P < N && IsBlank(V[P])) ++P;
    };
    SkipBlanks();
    while (P < N) {
      std::string S;
      if (V[P] == Quote) {
        // Quoted item: doubled quotes stand for one; an unterminated item
        // takes the rest of the text.
        ++P;
        while (P < N) {
          if (V[P] == Quote) {
            if (P + 1 < N && V[P + 1] == Quote) {
              S += Quote;
              P += 2;
            } else {
              ++P;
              break;
            }
          } else {
            S += V[P++];
          }
        }
      } else {
        const size_t Start = P;
        while (P < N && V[P] != Delim && (Strict || !IsBlank(V[P]))) ++P;
        S = V.substr(Start, P - Start);
      }
      Add(S);
      SkipBlanks();
      if (P < N && V[P] == Delim) {
        // Only a delimiter that is the very last byte adds the empty line; when blanks follow it
        // and Strict is off, they are skipped and none is added.
        if (P + 1 == N) Add(std::string());
        ++P;
        SkipBlanks();
      }
    }
  });
}

void TStrings::BeginUpdate() {
  // SetUpdateState runs before the count rises, so TStringList's Changing, which fires only at a
  // count of zero, reaches OnChanging.
  if (UpdateCount_ == 0) SetUpdateState(true);
  ++UpdateCount_;
}

void TStrings::EndUpdate() {
  if (UpdateCount_ <= 0) return;
  // The count falls before SetUpdateState, so Changed sees zero and fires OnChange; a surplus
  // EndUpdate is ignored.
  --UpdateCount_;
  if (UpdateCount_ == 0) SetUpdateState(false);
}

TObject* TStrings::GetObject(int /*Index*/) const { return nullptr; }

void TStrings::Put(int Index, const std::string& S) {
  // The object is read before Delete removes the line, so it can go back with the new text.
  TObject* O = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, O);
}

void TStrings::PutObject(int /*Index*/, TObject* /*Object*/) {}

void TStrings::SetUpdateState(bool /*Updating*/) {}

int TStrings::CompareStrings(const std::string& A, const std::string& B) const {
  return CompareText(A, B);
}

// --- TStringList -------------------------------------------------------------

TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  // Objects are deleted straight from the list, not through Delete or Clear, so no Changing or
  // Changed runs.
  if (OwnsObjects_)
    List_.ForEach([](TStringItem& Item) { delete Item.Object; });
}

void TStringList::SortedListError() { throw EListError("Operation not allowed on sorted list"); }

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) ListIndexError(Index);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) {
    const TStringsNotifyEvent Handler = OnChange;  // the handler may replace itself
    Handler(this);
  }
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) {
    const TStringsNotifyEvent Handler = OnChanging;
    Handler(this);
  }
}

// Runs only at the outermost BeginUpdate and EndUpdate, where the count is zero, so the handlers
// fire there once.
void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const std::string& A, const std::string& B) const {
  return CaseSensitive_ ? CompareStr(A, B) : CompareText(A, B);
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return List_[static_cast<size_t>(Index)].String;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return List_[static_cast<size_t>(Index)].Object;
}

void TStringList::Put(int Index, const std::string& S) {
  // The sorted check comes before the index check, so a sorted list raises the sorted-list error
  // even for a bad index.
  if (Sorted_) SortedListError();
  CheckIndex(Index);
  Changing();
  List_[static_cast<size_t>(Index)].String = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* Object) {
  CheckIndex(Index);
  Changing();
  List_[static_cast<size_t>(Index)].Object = Object;
  Changed();
}

// Takes no index checks of its own; AddObject and InsertObject supply a valid position.
void TStringList::InsertItem(int Index, const std::string& S, TObject* Object) {
  Changing();
  List_.insert(static_cast<size_t>(Index), TStringItem{S, Object});
  Changed();
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* Object) {
  int Result = GetCount();
  // Find runs only on a sorted list and sets Result to the first equal line or to where S belongs;
  // an unsorted list keeps the count and appends. With sorted [a, c], Add("b") goes to 1; with
  // dupAccept, another "a" goes to 0, before the existing one.
  if (Sorted_ && Find(S, Result)) {
    switch (Duplicates_) {
      case dupIgnore:
        return Result;
      case dupError:
        throw EListError("String list does not allow duplicates");
      case dupAccept:
        break;
    }
  }
  InsertItem(Result, S, Object);
  return Result;
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* Object) {
  if (Sorted_) SortedListError();
  // Index may equal the count, which appends.
  if (Index < 0 || Index > GetCount()) ListIndexError(Index);
  InsertItem(Index, S, Object);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The item leaves the list before its object is deleted, and Changed runs after both.
  TObject* Owned = OwnsObjects_ ? List_[static_cast<size_t>(Index)].Object : nullptr;
  List_.erase(static_cast<size_t>(Index));
  delete Owned;
  Changed();
}

void TStringList::Clear() {
  // An empty list returns without notifying anyone.
  if (List_.empty()) return;
  Changing();
  // Take empties the list before any owned object is deleted.
  std::vector<TStringItem> Old = List_.Take();
  if (OwnsObjects_)
    for (TStringItem& Item : Old) delete Item.Object;
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  // Exchange has no sorted check, so it can break a sorted list's order.
  std::swap(List_[static_cast<size_t>(Index1)], List_[static_cast<size_t>(Index2)]);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  if (Sorted_) SortedListError();
  // NewIndex is checked against the count before removal, so it must name an existing position.
  CheckIndex(NewIndex);
  Changing();
  TStringItem Item = std::move(List_[static_cast<size_t>(CurIndex)]);
  List_.erase(static_cast<size_t>(CurIndex));
  List_.insert(static_cast<size_t>(NewIndex), std::move(Item));
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (!Sorted_) return TStrings::IndexOf(S);
  int I = 0;
  return Find(S, I) ? I : -1;
}

bool TStringList::Find(const std::string& S, int& Index) const {
  // The first line not less than S: in [a, b, b, d], "b" gives 1 and true, and "c" gives 3 and
  // false.
  const size_t First = List_.PartitionPoint([&](const TStringItem& Item) { return CompareStrings(Item.String, S) < 0; });
  Index = static_cast<int>(First);
  return First < List_.size() && CompareStrings(List_[First].String, S) == 0;
}

void TStringList::SortBy(const std::function<int(int, int)>& Compare) {
  // The comparer sees the list unchanged: the order is found first, then
  // applied.
  std::vector<int> Order(List_.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return Compare(A, B) < 0; });
  // Take and Assign rebuild the blocks full, which keeps BlockOf's first guess right.
  std::vector<TStringItem> Items = List_.Take();
  std::vector<TStringItem> Sorted;
  Sorted.reserve(Items.size());
  for (int I : Order) Sorted.push_back(std::move(Items[static_cast<size_t>(I)]));
  List_.Assign(std::move(Sorted));
}

void TStringList::Sort() {
  // Sort ends early on a sorted list and on one with fewer than two lines, so neither sends a
  // notification.
  if (Sorted_ || GetCount() < 2) return;
  Changing();
  SortBy([this](int A, int B) {
    return CompareStrings(List_[static_cast<size_t>(A)].String, List_[static_cast<size_t>(B)].String);
  });
  Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  // A null comparer is ignored, like a sorted list.
  if (Sorted_ || GetCount() < 2 || !Compare) return;
  Changing();
  SortBy([&](int A, int B) { return Compare(this, A, B); });
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (Value == Sorted_) return;
  // Sort runs while Sorted_ is still false, since it ends early on a sorted list; turning Sorted
  // off keeps the current order.
  if (Value) Sort();
  Sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (Value == CaseSensitive_) return;
  CaseSensitive_ = Value;
  if (Sorted_) {
    // Sorted_ is dropped so Sort does not end early, because Find's binary search needs the order
    // of the new comparison.
    Sorted_ = false;
    Sort();
    Sorted_ = true;
  }
}
