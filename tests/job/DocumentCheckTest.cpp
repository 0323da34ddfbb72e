// The sales-return document of the real job module, as a user types it and
// leaves it: what the existence check receives, what it answers, and that
// whatever is typed or pasted the field shows only what its mask allows.

#include <gmock/gmock.h>

#include "platform/ui/ListView.h"
#include "platform/ui/MaskUtils.h"
#include "tests/job/JobTestHost.h"

using jobtest::TJobHost;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The keys of the last existence check: type, number and the three flags.
std::vector<std::string> CheckKeys(const jobtest::TDocuments& D) {
  std::vector<std::string> Keys;
  // With no check recorded the list is empty, so a case that expects keys fails on the comparison
  // instead of reading past the end of Checks.
  if (D.Checks.empty()) return Keys;
  const Variant Last = D.Checks.back();
  EXPECT_EQ(Last.GetElement(0).AsString(), "COPTI");
  EXPECT_EQ(Last.GetElement(1).AsString(), "04");
  const Variant K = Last.GetElement(2);
  // The key array is read from its own low bound to its high bound, so the result does not depend
  // on the base the array was built with.
  for (int I = VarArrayLowBound(K, 1); I <= VarArrayHighBound(K, 1); ++I) Keys.push_back(K.GetElement(I).AsString());
  return Keys;
}

// A text fits only if it has exactly the mask's character count and fitting it through the format
// changes nothing. Characters are counted after decoding, so a Chinese character counts once.
// "!aaaa-aaaaaaaaaaa" is 16 positions: four for the type, the dash and eleven for the number.
bool MaskAllows(const std::string& EditText) {
  const TEditMaskFormat Format("!aaaa-aaaaaaaaaaa;0; ");
  const std::u32string Chars = DecodeChars(EditText);
  return Chars.size() == static_cast<size_t>(Format.Length()) && Format.Fit(Chars) == Chars;
}

// Shown is always the full 16-position edit text; Type and Number are the parts as the check
// receives them, padded with spaces to 4 and 11.
struct TTypedCase {
  const char* Name;
  const char* Keys;      // typed from the first position
  const char* Shown;     // me01 afterwards
  const char* Type;      // the check's first key ("" when no check runs)
  const char* Number;
};

class TypedDocumentTest : public TJobHost, public testing::WithParamInterface<TTypedCase> {};

}  // namespace

// A fresh form has the log switch checked, GroupBox1 hidden and the focus in the document field.
TEST_F(TJobHost, TheFormStartsWithTheLogSwitchOnAndTheDocumentMasked) {
  OpenJob();
  EXPECT_EQ(me01()->EditMask(), "!aaaa-aaaaaaaaaaa;0; ");
  EXPECT_EQ(GetOrdProp(Part("chkLog"), "Checked"), 1);
  EXPECT_EQ(GetOrdProp(Part("GroupBox1"), "Visible"), 0);
  EXPECT_EQ(Form()->ActiveControl(), me01());
}

TEST_P(TypedDocumentTest, TheCheckGetsTheTypeAndNumberAsShown) {
  const TTypedCase& C = GetParam();
  Documents->Existing = {"2401-20249011"};
  OpenJob();
  TypeDocument(C.Keys);
  EXPECT_EQ(me01()->EditText(), C.Shown);
  EXPECT_TRUE(MaskAllows(me01()->EditText()));
  LeaveDocument();
  // An empty Type means nothing was typed, so leaving the field must neither run a check nor show
  // a dialog.
  if (std::string(C.Type).empty()) {
    EXPECT_THAT(Documents->Checks, IsEmpty());
    EXPECT_THAT(DialogTexts(), IsEmpty());
    return;
  }
  EXPECT_THAT(CheckKeys(*Documents), ElementsAre(C.Type, C.Number, "N", "N", "U"));
}

// In ShortType, "24-9011" fills two type positions, and the typed dash moves on to the number
// part, so the check gets "24  " and "9011" padded to 11. Keys past the 16th position are dropped
// (TooLong), "/" and "." are skipped (SignsLeftOut), and lower case and Chinese are kept as typed.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedDocumentTest,
    testing::Values(TTypedCase{"Nothing", "", "    -           ", "", ""},
                    TTypedCase{"Whole", "240120249011", "2401-20249011   ", "2401", "20249011   "},
                    TTypedCase{"ShortType", "24-9011", "24  -9011       ", "24  ", "9011       "},
                    TTypedCase{"TooLong", "2401202490111234567", "2401-20249011123", "2401", "20249011123"},
                    TTypedCase{"LowerCase", "ab01-x9", "ab01-x9         ", "ab01", "x9         "},
                    TTypedCase{"SignsLeftOut", "24/01.2024", "2401-2024       ", "2401", "2024       "},
                    TTypedCase{"Chinese", "销退-1", "销退  -1          ", "销退  ", "1          "}),
    [](const testing::TestParamInfo<TTypedCase>& I) { return std::string(I.param.Name); });

TEST_F(TJobHost, AMissingDocumentKeepsTheUserInTheFieldWithItsTextSelected) {
  Documents->Existing = {"2401-20249011"};
  // The message text is registered under E100431 so the dialog can be compared by its text.
  State->Messages["E100431"] = "销退单不存在!";
  OpenJob();
  TypeDocument("240120249012");
  LeaveDocument();
  EXPECT_THAT(DialogTexts(), ElementsAre("销退单不存在!"));
  EXPECT_EQ(Form()->ActiveControl(), me01());
  // The focus stays in the field with the whole text selected, so typing replaces the wrong
  // document.
  EXPECT_EQ(me01()->SelText(), me01()->EditText());

  // Put right, it lets the user go on.
  THeadlessDriver::Reset();
  TypeDocument("240120249011");
  LeaveDocument();
  EXPECT_THAT(DialogTexts(), IsEmpty());
  EXPECT_NE(Form()->ActiveControl(), me01());
}

TEST_F(TJobHost, PastedTextKeepsOnlyWhatTheMaskTakes) {
  struct TCase {
    const char* Pasted;
    const char* Shown;
  };
  // Pasted dashes, spaces and trailing signs are dropped and the rest fills the positions in
  // order. Full-width digits are kept as characters, and an empty paste leaves the blank mask.
  const TCase Cases[] = {
      {"2401-20249011", "2401-20249011   "},
      {"24-0120249011", "2401-20249011   "},
      {"2401 2024 9011", "2401-20249011   "},
      {"240120249011-", "2401-20249011   "},
      {"2401２０２４", "2401-２０２４       "},
      {"", "    -           "},
  };
  Documents->Existing = {"2401-20249011"};
  OpenJob();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Pasted);
    // The field is cleared before each paste so the cases do not build on one another.
    TypeDocument("");
    me01()->SelectAll();
    me01()->SetSelText(C.Pasted);
    EXPECT_EQ(me01()->EditText(), C.Shown);
    EXPECT_TRUE(MaskAllows(me01()->EditText()));
  }
}

// A set saved with the document and the kept controls of GroupBox1.
TEST_F(TJobHost, OpeningASavedSetChecksItsDocumentAgain) {
  Documents->Existing = {"2401-20249011"};
  State->Messages["E100431"] = "销退单不存在!";
  // Each set's values hold one line per listed field, in this order. "240120249011
  // \r\n01\r\n1\r\n" therefore puts the document in me01, "01" in ed02 and index 1 in cbo03.
  const std::string Fields = "me01.Text;ed02.Text;cbo03.ItemIndex;";
  Server->Sets = {{"现有", "U01", "QVXB27", "20241213", Fields, "240120249011   \r\n01\r\n1\r\n"},
                  {"已删", "U01", "QVXB27", "20241213", Fields, "240120249012   \r\n02\r\n2\r\n"}};
  OpenJob();
  auto* List = dynamic_cast<TListView*>(Part("lstCondition"));
  auto* Open = dynamic_cast<TControl*>(Part("btnOpen"));
  ASSERT_NE(List, nullptr);
  ASSERT_EQ(List->Items()->Count(), 2);
  struct TCase {
    const char* Set;
    const char* Shown;
    const char* Flow;
    int State;
    std::vector<std::string> Dialogs;
  };
  // The deleted set is opened first, so its missing document must raise the message. The existing
  // set must then open with no dialog.
  const TCase Cases[] = {{"已删", "2401-20249012   ", "02", 2, {"销退单不存在!"}},
                         {"现有", "2401-20249011   ", "01", 1, {}}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Shown);
    THeadlessDriver::Reset();
    // Sets are picked by their caption in the list, so the order of Server->Sets does not matter.
    for (int I = 0; I < List->Items()->Count(); ++I)
      if (List->Items()->Item(I)->Caption() == C.Set) List->SetSelected(List->Items()->Item(I));
    THeadlessDriver::Click(Open);
    EXPECT_EQ(me01()->EditText(), C.Shown);
    EXPECT_EQ(GetStrProp(Part("ed02"), "Text"), C.Flow);
    EXPECT_EQ(GetOrdProp(Part("cbo03"), "ItemIndex"), C.State);
    EXPECT_EQ(DialogTexts(), C.Dialogs);
  }
}
