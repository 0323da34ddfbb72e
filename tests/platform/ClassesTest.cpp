/*
 * Tests TStringList across its main features: text split at line breaks, comma and delimited text
 * with quoting, name=value access, sorted lists and their duplicate rules, and index errors. They
 * also cover objects kept beside lines and freed when owned, Assign and AddStrings, and the
 * OnChanging and OnChange notifications together with BeginUpdate and EndUpdate. LinesOf and Fill
 * copy lines out and in through Strings and Add, so most checks compare plain vectors. One test
 * runs thousands of random edits against a std::vector to check that long lists keep their lines
 * in order.
 */
#include "platform/core/Classes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using Lines = std::vector<std::string>;

// Reads by index from 0 to Count - 1, so it sees the lines in list order.
Lines LinesOf(const TStrings& L) {
  Lines R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L.Strings(I));
  return R;
}

void Fill(TStrings& L, const Lines& Items) {
  for (const std::string& S : Items) L.Add(S);
}

// Counts its destructions, for OwnsObjects.
struct TCounted : TObject {
  explicit TCounted(int* Deaths) : Deaths_(Deaths) {}
  // Increments the counter that every instance shares, so a test can count how many owned objects
  // have been destroyed.
  ~TCounted() override { ++*Deaths_; }
  int* Deaths_;
};

// A persistent object that is not a string list, used as a source that Assign must refuse.
struct TNotPersistentStrings : TPersistent {};

}  // namespace

// --- Text ----------------------------------------------------------------------

struct TextSplitCase {
  std::string Text;
  Lines Expected;
};

// CR LF counts as one break, while CR or LF alone each end a line. A break at the very end adds no
// empty line. So "\r\n" gives one empty line, and "a\r\r\nb" gives a, an empty line and b. The
// bytes of multi-byte text pass through unchanged.
TEST(StringList, TextSplitsAtCrLfCrOrLf) {
  const TextSplitCase Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"\r\n", {""}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      {"  x  \n\ty", {"  x  ", "\ty"}},
      {"\xE4\xB8\xAD\xE6\x96\x87\r\nb", {"\xE4\xB8\xAD\xE6\x96\x87", "b"}},
  };
  for (const auto& C : Cases) {
    TStringList L;
    // The old line must be gone afterwards, which shows that SetText replaces the list rather than
    // appending to it.
    L.Add("old");
    L.SetText(C.Text);
    EXPECT_EQ(LinesOf(L), C.Expected) << "text: " << testing::PrintToString(C.Text);
  }
}

TEST(StringList, TextPutsCrLfAfterEveryLine) {
  TStringList L;
  EXPECT_EQ(L.Text(), "");
  Fill(L, {"a", "", "b"});
  // The last line also ends with CR LF, which SetText drops again, so the text reads back into an
  // equal list.
  EXPECT_EQ(L.Text(), "a\r\n\r\nb\r\n");
  TStringList Copy;
  Copy.SetText(L.Text());
  EXPECT_TRUE(Copy.Equals(&L));
}

// --- CommaText and DelimitedText -------------------------------------------------

struct CommaCase {
  Lines Items;
  std::string Text;
};

TEST(StringList, CommaTextQuotesItemsWithBlanksCommasOrQuotes) {
  // A single empty item becomes a pair of quotes, so that it differs from the empty list. Quotes
  // inside an item are doubled.
  const CommaCase Cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b", "c"}, "a,b,c"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a", "", "b"}, "a,,b"},
      {{"tab\there"}, "\"tab\there\""},
      {{"\xE4\xB8\xAD"}, "\xE4\xB8\xAD"},
  };
  for (const auto& C : Cases) {
    TStringList L;
    Fill(L, C.Items);
    EXPECT_EQ(L.CommaText(), C.Text);
    TStringList Back;
    Back.SetCommaText(C.Text);
    EXPECT_EQ(LinesOf(Back), C.Items) << "text: " << C.Text;
  }
}

TEST(StringList, SetCommaTextFollowsTheClassicReader) {
  // Unquoted blanks split items just as commas do, and blanks around items are dropped. An
  // unclosed quote runs to the end of the text. A closing quote ends the item even without a
  // comma, so b starts a new one.
  const CommaCase Cases[] = {
      {{"a", "b", "c"}, "a, b ,c"},
      {{"a", "b"}, "a b"},
      {{"a", "b"}, "  a  b  "},
      {{"a", ""}, "a,"},
      {{"", "a"}, ",a"},
      {{"x\"y"}, "\"x\"\"y\""},
      {{"open ended"}, "\"open ended"},
      {{"a", "b"}, "\"a\"b"},
      {{}, "   "},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetCommaText(C.Text);
    EXPECT_EQ(LinesOf(L), C.Items) << "text: " << C.Text;
  }
}

TEST(StringList, DelimitedTextUsesDelimiterQuoteCharAndStrictDelimiter) {
  TStringList L;
  L.SetDelimiter(';');
  L.SetQuoteChar('\'');
  L.SetDelimitedText("a b;'c;d';'it''s'");
  // Without StrictDelimiter, the blank in "a b" still splits it, and the quotes are removed with
  // the doubled quote read as one.
  EXPECT_THAT(LinesOf(L), ElementsAre("a", "b", "c;d", "it's"));
  EXPECT_EQ(L.DelimitedText(), "a;b;'c;d';'it''s'");
  EXPECT_EQ(L.CommaText(), "a,b,c;d,it's");  // CommaText ignores the list's settings

  // With StrictDelimiter, only the delimiter splits and blanks stay inside items. DelimitedText
  // writes such items back without quotes.
  L.SetStrictDelimiter(true);
  L.SetDelimitedText(" a b ; c");
  EXPECT_THAT(LinesOf(L), ElementsAre(" a b ", " c"));
  EXPECT_EQ(L.DelimitedText(), " a b ; c");
}

// --- names and values ----------------------------------------------------------

TEST(StringList, ValuesGetSetAndRemove) {
  TStringList L;
  // The plain line has no separator, so its name is empty and it never matches a name. "Empty="
  // has an empty value, which reads the same as a missing name.
  Fill(L, {"Server=alpha", "plain line", "Port=8080", "Empty=", "server=second"});
  EXPECT_EQ(L.Values("Server"), "alpha");
  EXPECT_EQ(L.Values("SERVER"), "alpha");  // case-insensitive, first match
  EXPECT_EQ(L.Values("Port"), "8080");
  EXPECT_EQ(L.Values("Empty"), "");
  EXPECT_EQ(L.Values("Missing"), "");
  EXPECT_EQ(L.Names(0), "Server");
  EXPECT_EQ(L.Names(1), "");
  EXPECT_EQ(L.ValueFromIndex(2), "8080");
  EXPECT_EQ(L.ValueFromIndex(1), "");
  EXPECT_EQ(L.IndexOfName("port"), 2);
  EXPECT_EQ(L.IndexOfName("plain line"), -1);

  L.SetValues("Port", "9090");  // changes in place
  EXPECT_EQ(L.Strings(2), "Port=9090");
  L.SetValues("User", "sa");  // appends
  EXPECT_EQ(L.Strings(L.Count() - 1), "User=sa");
  L.SetValues("server", "");  // removes the first line of that name
  EXPECT_THAT(LinesOf(L), ElementsAre("plain line", "Port=9090", "Empty=", "server=second", "User=sa"));
  L.SetValues("Nothing", "");  // removing a missing name does nothing
  EXPECT_EQ(L.Count(), 5);
  L.SetValueFromIndex(1, "7");
  EXPECT_EQ(L.Strings(1), "Port=7");
  // An empty value removes the line, so "Port" is no longer found.
  L.SetValueFromIndex(1, "");
  EXPECT_EQ(L.IndexOfName("Port"), -1);
}

TEST(StringList, NameValueSeparatorCanChange) {
  TStringList L;
  // The split is at the first separator. With ':', the name of "a=b:c" is "a=b" and '=' is
  // ordinary text.
  L.SetNameValueSeparator(':');
  Fill(L, {"a=b:c", "key:value"});
  EXPECT_EQ(L.Names(0), "a=b");
  EXPECT_EQ(L.Values("key"), "value");
  L.SetValues("new", "v");
  EXPECT_EQ(L.Strings(2), "new:v");
}

TEST(StringList, ValuesOfASortedListAddInOrder) {
  TStringList L;
  L.SetSorted(true);
  // New names are added in sorted order, so "a=1" ends up first.
  L.SetValues("b", "2");
  L.SetValues("a", "1");
  EXPECT_THAT(LinesOf(L), ElementsAre("a=1", "b=2"));
  EXPECT_THROW(L.SetValues("a", "3"), EListError);  // the classic sorted-list rule
  L.SetValues("a", "");
  EXPECT_THAT(LinesOf(L), ElementsAre("b=2"));
}

// --- sorted lists and duplicates -----------------------------------------------

struct DuplicatesCase {
  TDuplicates Mode;
  Lines Expected;
  bool Raises;
};

TEST(StringList, SortedListsFollowDuplicates) {
  // "Banana" equals "banana" when case is ignored. dupIgnore drops it, dupAccept keeps both with
  // the new one first, and dupError throws and leaves the list as it was.
  const DuplicatesCase Cases[] = {
      {dupIgnore, {"apple", "banana", "cherry"}, false},
      {dupAccept, {"apple", "Banana", "banana", "cherry"}, false},
      {dupError, {"apple", "banana", "cherry"}, true},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetSorted(true);
    L.SetDuplicates(C.Mode);
    Fill(L, {"cherry", "banana", "apple"});
    if (C.Raises) {
      try {
        L.Add("Banana");  // equal ignoring case
        ADD_FAILURE() << "no exception";
      } catch (const EListError& E) {
        EXPECT_EQ(E.Message(), "String list does not allow duplicates");
      }
    } else {
      // Both modes return 1: for dupIgnore, the index of the existing "banana"; for dupAccept, the
      // index the new line took ahead of it.
      const int I = L.Add("Banana");
      EXPECT_EQ(I, 1);
    }
    EXPECT_EQ(LinesOf(L), C.Expected) << "mode " << C.Mode;
  }
}

TEST(StringList, SortedListsRefusePositionalChanges) {
  TStringList L;
  Fill(L, {"b", "c", "a"});
  // Turning Sorted on sorts the lines already there.
  L.SetSorted(true);
  EXPECT_THAT(LinesOf(L), ElementsAre("a", "b", "c"));
  try {
    L.Insert(0, "z");
    ADD_FAILURE() << "no exception";
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), "Operation not allowed on sorted list");
  }
  EXPECT_THROW(L.SetStrings(0, "z"), EListError);
  EXPECT_THROW(L.Move(0, 2), EListError);
  // Lookup in a sorted list also ignores case, so "B" finds "b".
  EXPECT_EQ(L.IndexOf("B"), 1);
  EXPECT_EQ(L.IndexOf("bb"), -1);
}

TEST(StringList, FindGivesTheFoundOrInsertionIndex) {
  TStringList L;
  L.SetSorted(true);
  Fill(L, {"b", "d", "f"});
  // Index is the found line, or else where the string would be inserted. "g" sorts after every
  // line, so it gets 3, the count.
  const struct {
    std::string S;
    bool Found;
    int Index;
  } Cases[] = {{"a", false, 0}, {"b", true, 0}, {"c", false, 1}, {"D", true, 1}, {"g", false, 3}};
  for (const auto& C : Cases) {
    int Index = -1;
    EXPECT_EQ(L.Find(C.S, Index), C.Found) << C.S;
    EXPECT_EQ(Index, C.Index) << C.S;
  }
  L.SetDuplicates(dupAccept);
  // This adds two more "d" lines, so three equal lines sit at indexes 1 to 3.
  Fill(L, {"d", "d"});
  int Index = -1;
  EXPECT_TRUE(L.Find("d", Index));
  EXPECT_EQ(Index, 1);  // the first of the equal lines
}

TEST(StringList, CaseSensitiveComparesBytes) {
  TStringList L;
  Fill(L, {"abc", "ABC"});
  // By default, comparison ignores case, so "ABC" matches "abc" at index 0.
  EXPECT_EQ(L.IndexOf("ABC"), 0);
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("ABC"), 1);
  EXPECT_EQ(L.IndexOf("Abc"), -1);
  L.SetSorted(true);
  // In byte order uppercase comes before lowercase, so "ABC" sorts first.
  EXPECT_THAT(LinesOf(L), ElementsAre("ABC", "abc"));
  L.SetDuplicates(dupError);
  // With case sensitivity on, "Abc" is not a duplicate of either line, but "abc" is.
  EXPECT_NO_THROW(L.Add("Abc"));
  EXPECT_THROW(L.Add("abc"), EListError);
}

TEST(StringList, SortIsStableAndCustomSortUsesTheComparer) {
  TStringList L;
  // Sort compares without case, so "A" and "a" stay in the order they were added, and so do "b"
  // and "B".
  Fill(L, {"b", "A", "a", "B", "c"});
  L.Sort();
  EXPECT_THAT(LinesOf(L), ElementsAre("A", "a", "b", "B", "c"));  // equal lines keep their order
  L.CustomSort([](TStringList* List, int I, int J) {
    return static_cast<int>(List->Strings(J).compare(List->Strings(I)));  // bytes, descending
  });
  EXPECT_THAT(LinesOf(L), ElementsAre("c", "b", "a", "B", "A"));
}

// --- lines and objects -----------------------------------------------------------

// Long lists are kept in blocks: changes across many blocks must leave the
// same lines, in the same order, as a plain array would.
TEST(StringList, LongListsMatchAPlainArrayThroughEveryChange) {
  // A fixed seed repeats the same edits on every run.
  std::mt19937 Random(7);
  auto Pick = [&](size_t Count) { return static_cast<int>(Random() % Count); };
  TStringList List;
  std::vector<std::string> Model;
  for (int Step = 0; Step < 6000; ++Step) {
    const std::string Line = "L" + std::to_string(Step);
    // Below 50 lines every step inserts. Above that, inserts come up two times in five and deletes
    // once, so the list keeps growing past the 1000 lines checked below.
    switch (Model.size() < 50 ? 0 : Random() % 5) {
      case 0:
      case 1: {
        // There are Count + 1 choices, so a line may also go at the end.
        const int At = Pick(Model.size() + 1);
        List.Insert(At, Line);
        Model.insert(Model.begin() + At, Line);
        break;
      }
      case 2: {
        const int At = Pick(Model.size());
        List.Delete(At);
        Model.erase(Model.begin() + At);
        break;
      }
      case 3: {
        const int From = Pick(Model.size()), To = Pick(Model.size());
        List.Move(From, To);
        const std::string Moved = Model[static_cast<size_t>(From)];
        // The model takes the line out and puts it back at To in the shortened vector, the meaning
        // expected of List.Move.
        Model.erase(Model.begin() + From);
        Model.insert(Model.begin() + To, Moved);
        break;
      }
      default: {
        const int A = Pick(Model.size()), B = Pick(Model.size());
        List.Exchange(A, B);
        std::swap(Model[static_cast<size_t>(A)], Model[static_cast<size_t>(B)]);
        break;
      }
    }
  }
  ASSERT_GT(Model.size(), 1000u);
  std::vector<std::string> Lines;
  for (int I = 0; I < List.Count(); ++I) Lines.push_back(List.Strings(I));
  EXPECT_EQ(Lines, Model);
  // Every line is "L" followed by digits, and all differ, so the list's comparison without case
  // and the model's byte comparison give the same order.
  List.Sort();
  std::stable_sort(Model.begin(), Model.end(), [](const std::string& A, const std::string& B) { return A < B; });
  Lines.clear();
  for (int I = 0; I < List.Count(); ++I) Lines.push_back(List.Strings(I));
  EXPECT_EQ(Lines, Model);
  List.SetSorted(true);
  const size_t Middle = Model.size() / 2;
  // Sorted was set on a list already in order, so a line from the middle must be found at the same
  // index.
  EXPECT_EQ(List.IndexOf(Model[Middle]), static_cast<int>(Middle));
}

TEST(StringList, IndexErrorsNameTheIndex) {
  TStringList L;
  Fill(L, {"a", "b"});
  // Each message must name the index that is out of range. For Exchange(0, 7) that is 7, the
  // second argument.
  const struct {
    const char* What;
    std::function<void()> Call;
    int Index;
  } Cases[] = {
      {"Strings", [&] { (void)L.Strings(2); }, 2},
      {"Strings", [&] { (void)L.Strings(-1); }, -1},
      {"Objects", [&] { (void)L.Objects(5); }, 5},
      {"SetStrings", [&] { L.SetStrings(2, "x"); }, 2},
      {"Delete", [&] { L.Delete(3); }, 3},
      {"Insert", [&] { L.Insert(3, "x"); }, 3},
      {"Exchange", [&] { L.Exchange(0, 7); }, 7},
      {"Move", [&] { L.Move(0, 2); }, 2},
  };
  // Move(0, 2) fails on a two-line list because its target must be an existing line, unlike Insert
  // at Count below.
  for (const auto& C : Cases) {
    try {
      C.Call();
      ADD_FAILURE() << C.What << ": no exception";
    } catch (const EListError& E) {
      EXPECT_EQ(E.Message(), "List index out of bounds (" + std::to_string(C.Index) + ")") << C.What;
    }
  }
  EXPECT_NO_THROW(L.Insert(2, "end"));  // Count itself is a valid insert position
}

TEST(StringList, ObjectsTravelWithTheirLines) {
  TObject A, B;
  TStringList L;
  L.AddObject("a", &A);
  L.Add("none");
  L.AddObject("b", &B);
  EXPECT_EQ(L.Objects(0), &A);
  // A line added without an object holds nullptr, so a search for nullptr finds it.
  EXPECT_EQ(L.Objects(1), nullptr);
  EXPECT_EQ(L.IndexOfObject(&B), 2);
  EXPECT_EQ(L.IndexOfObject(nullptr), 1);
  L.Exchange(0, 2);
  EXPECT_THAT(LinesOf(L), ElementsAre("b", "none", "a"));
  EXPECT_EQ(L.Objects(0), &B);
  // Move takes the line out and puts it at index 2 of the result, so "b" ends last, and its object
  // goes with it.
  L.Move(0, 2);
  EXPECT_THAT(LinesOf(L), ElementsAre("none", "a", "b"));
  EXPECT_EQ(L.Objects(2), &B);
  L.Move(2, 0);
  EXPECT_THAT(LinesOf(L), ElementsAre("b", "none", "a"));
  L.SetObjects(1, &A);
  EXPECT_EQ(L.IndexOfObject(&A), 1);
  L.InsertObject(0, "first", &B);
  EXPECT_EQ(L.Objects(0), &B);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirLines) {
  int Deaths = 0;
  {
    // Passing true makes the list own its objects.
    TStringList L(true);
    L.AddObject("a", new TCounted(&Deaths));
    L.AddObject("b", new TCounted(&Deaths));
    L.AddObject("c", new TCounted(&Deaths));
    L.AddObject("d", new TCounted(&Deaths));
    // Deleting a line frees its object, while Move and Exchange only reposition objects. Clear
    // then frees the remaining three.
    L.Delete(0);
    EXPECT_EQ(Deaths, 1);
    L.Move(0, 2);  // moving keeps the object alive
    L.Exchange(0, 1);
    EXPECT_EQ(Deaths, 1);
    L.Clear();
    EXPECT_EQ(Deaths, 4);
    L.AddObject("e", new TCounted(&Deaths));
  }
  EXPECT_EQ(Deaths, 5);  // the destructor frees the rest

  // Kept lives on the stack and is never owned. A list that does not own its objects must leave it
  // alone when its line is deleted.
  TCounted Kept(&Deaths);
  {
    TStringList NotOwning;
    NotOwning.AddObject("k", &Kept);
    NotOwning.Delete(0);
  }
  EXPECT_EQ(Deaths, 5);
}

TEST(StringList, AssignCopiesLinesAndObjectsAddStringsAppends) {
  TObject A;
  TStringList Source;
  Source.AddObject("x", &A);
  Source.Add("y");
  TStringList Dest;
  Fill(Dest, {"old1", "old2", "old3"});
  // Assign replaces the three old lines and copies the object pointers.
  Dest.Assign(&Source);
  EXPECT_THAT(LinesOf(Dest), ElementsAre("x", "y"));
  EXPECT_EQ(Dest.Objects(0), &A);
  EXPECT_TRUE(Dest.Equals(&Source));
  Dest.Assign(&Dest);  // itself: unchanged
  EXPECT_THAT(LinesOf(Dest), ElementsAre("x", "y"));

  Dest.AddStrings(&Source);
  EXPECT_THAT(LinesOf(Dest), ElementsAre("x", "y", "x", "y"));
  EXPECT_EQ(Dest.Objects(2), &A);
  EXPECT_FALSE(Dest.Equals(&Source));
  // Appending the list to itself adds its four lines once, taking it from 4 to 8.
  Dest.AddStrings(&Dest);
  EXPECT_EQ(Dest.Count(), 8);

  TStringList SortedDest;
  SortedDest.SetSorted(true);
  Fill(SortedDest, {"m"});
  SortedDest.Assign(&Dest);  // keeps its own Sorted and Duplicates
  // The default Duplicates drops the repeated x and y lines, and the old "m" is replaced.
  EXPECT_THAT(LinesOf(SortedDest), ElementsAre("x", "y"));

  TNotPersistentStrings Other;
  // A source that is not a string list, or no source at all, throws EConvertError.
  EXPECT_THROW(Dest.Assign(&Other), EConvertError);
  EXPECT_THROW(Dest.Assign(nullptr), EConvertError);
}

TEST(StringList, EqualsComparesLinesExactly) {
  TStringList A, B;
  Fill(A, {"a", "b"});
  Fill(B, {"a", "B"});
  // Equals is exact: lines that differ only in case, or a different count, make the lists unequal.
  EXPECT_FALSE(A.Equals(&B));
  B.SetStrings(1, "b");
  EXPECT_TRUE(A.Equals(&B));
  B.Add("c");
  EXPECT_FALSE(A.Equals(&B));
}

// --- notifications -----------------------------------------------------------------

struct Recorder {
  std::vector<std::string> Events;
  // Each event records the count at that moment: OnChanging before the change and OnChange after
  // it.
  void Attach(TStringList& L) {
    L.OnChanging = [this](TStrings* S) { Events.push_back("changing:" + std::to_string(S->Count())); };
    L.OnChange = [this](TStrings* S) { Events.push_back("change:" + std::to_string(S->Count())); };
  }
};

TEST(StringList, EveryChangeNotifiesBeforeAndAfter) {
  TStringList L;
  Recorder R;
  R.Attach(L);
  L.Add("a");
  L.SetStrings(0, "b");
  L.Delete(0);
  L.Clear();  // an empty list does not change
  // Add reports 0 then 1, SetStrings reports 1 and 1, and Delete reports 1 then 0.
  EXPECT_THAT(R.Events, ElementsAre("changing:0", "change:1", "changing:1", "change:1", "changing:1",
                                    "change:0"));
}

TEST(StringList, UpdatesHoldNotificationsUntilTheOutermostEnd) {
  TStringList L;
  Recorder R;
  R.Attach(L);
  L.BeginUpdate();
  L.BeginUpdate();
  L.Add("a");
  L.Add("b");
  L.SetText("x\ny\nz");  // opens and closes an update of its own
  L.EndUpdate();
  // Only the first change of the outer update reports changing, with the count from before it. The
  // inner EndUpdate reports nothing.
  EXPECT_THAT(R.Events, ElementsAre("changing:0"));
  L.EndUpdate();
  // The outermost EndUpdate reports the final count, 3, because SetText replaced "a" and "b".
  EXPECT_THAT(R.Events, ElementsAre("changing:0", "change:3"));
  L.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(R.Events.size(), 2u);

  R.Events.clear();
  L.SetCommaText("p,q");  // one pair for the whole text
  // The whole text changes in one step, with 3 lines before and 2 after.
  EXPECT_THAT(R.Events, ElementsAre("changing:3", "change:2"));
  R.Events.clear();
  TStringList Other;
  Fill(Other, {"1", "2", "3", "4"});
  L.Assign(&Other);
  // Assign also sends one pair, with 2 lines before and 4 after.
  EXPECT_THAT(R.Events, ElementsAre("changing:2", "change:4"));
}

TEST(StringList, SortingNotifiesOnce) {
  TStringList L;
  Fill(L, {"b", "a"});
  Recorder R;
  R.Attach(L);
  // Sorting the two lines sends one pair, and the count is unchanged.
  L.SetSorted(true);
  EXPECT_THAT(R.Events, ElementsAreArray({"changing:2", "change:2"}));
  L.Sort();  // already sorted: nothing
  EXPECT_EQ(R.Events.size(), 2u);
}
