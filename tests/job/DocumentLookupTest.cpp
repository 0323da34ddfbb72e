// F2 on the sales-return document of the real job module: the keys the
// lookup window is asked with, and what its answer does to the field.

#include <gmock/gmock.h>

#include "tests/job/JobTestHost.h"

using jobtest::TJobHost;
using testing::ElementsAre;

namespace {

Variant Row(std::initializer_list<Variant> Elements) { return VarArrayOf(Elements); }
// Row and Rows build the same kind of array and are kept apart only so that nested answers read as
// rows of elements.
Variant Rows(std::initializer_list<Variant> Elements) { return VarArrayOf(Elements); }

struct TAnswerCase {
  const char* Name;
  Variant Answer;
  const char* Shown;  // me01 afterwards; it showed "24  -9          " before
};

class DocumentLookupTest : public TJobHost, public testing::WithParamInterface<TAnswerCase> {};

// Typing "24-9" gives type "24" padded to four places, the dash, and "9" padded to eleven.
constexpr const char* Before = "24  -9          ";

}  // namespace

// The request names COPTI with "02", unlike the existence check's "04". Its keys are the padded
// type and number as shown, followed by "N" and "U".
TEST_F(TJobHost, F2AsksForTheTypeAndNumberTheFieldShows) {
  OpenJob();
  TypeDocument("24-9");
  THeadlessDriver::PressKey(VK_F2);
  ASSERT_EQ(State->F2Requests.size(), 1u);
  const Variant Request = State->F2Requests[0];
  EXPECT_EQ(Request.GetElement(0).AsString(), "COPTI");
  EXPECT_EQ(Request.GetElement(1).AsString(), "02");
  const Variant Keys = Request.GetElement(2);
  EXPECT_THAT((std::vector<std::string>{Keys.GetElement(0).AsString(), Keys.GetElement(1).AsString(),
                                        Keys.GetElement(2).AsString(), Keys.GetElement(3).AsString()}),
              ElementsAre("24  ", "9          ", "N", "U"));
  EXPECT_FALSE(Request.GetElement(3).AsBoolean());
  EXPECT_EQ(Request.GetElement(4).AsString(), "");
}

// Whatever the answer, no dialog may appear and the focus stays in the document field.
TEST_P(DocumentLookupTest, TheAnswerFillsTheFieldOnlyWhenItIsARowTheMaskCanShow) {
  const TAnswerCase& C = GetParam();
  State->F2Answer = C.Answer;
  OpenJob();
  TypeDocument("24-9");
  ASSERT_EQ(me01()->EditText(), Before);
  THeadlessDriver::PressKey(VK_F2);
  EXPECT_EQ(me01()->EditText(), C.Shown);
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty()) << DialogTexts().front();
  EXPECT_EQ(Form()->ActiveControl(), me01());
}

// Only the first row is used, and only its first two elements; numbers become text. An answer that
// is not an array of arrays with at least two elements, or whose parts exceed four or eleven
// characters or contain a dash, leaves Before unchanged.
INSTANTIATE_TEST_SUITE_P(
    Answers, DocumentLookupTest,
    testing::Values(
        TAnswerCase{"Row", Rows({Row({"2401", "20249011", "客户一"})}), "2401-20249011   "},
        TAnswerCase{"ShortParts", Rows({Row({"24", "11"})}), "24  -11         "},
        TAnswerCase{"FirstOfSeveralRows", Rows({Row({"2401", "1"}), Row({"2402", "2"})}), "2401-1          "},
        TAnswerCase{"LowerCaseAndChinese", Rows({Row({"ab销", "x9"})}), "ab销 -x9         "},
        TAnswerCase{"NumbersAsValues", Rows({Row({Variant(2401), Variant(20249011)})}), "2401-20249011   "},
        TAnswerCase{"Nothing", Variant(), Before},
        TAnswerCase{"Null", Null(), Before},
        TAnswerCase{"NotAnArray", Variant("2401-20249011"), Before},
        TAnswerCase{"NoRows", VarArrayCreate({0, -1}), Before},
        TAnswerCase{"RowNotAnArray", Rows({Variant("2401"), Variant("20249011")}), Before},
        TAnswerCase{"RowOfOne", Rows({Row({"2401"})}), Before},
        TAnswerCase{"EmptyRow", Rows({VarArrayCreate({0, -1})}), Before},
        TAnswerCase{"TypeTooLong", Rows({Row({"24015", "1"})}), Before},
        TAnswerCase{"NumberTooLong", Rows({Row({"2401", "202490111234"})}), Before},
        TAnswerCase{"SignInside", Rows({Row({"24-1", "1"})}), Before},
        TAnswerCase{"ElementAnArray", Rows({Row({Row({"2401"}), "1"})}), Before}),
    [](const testing::TestParamInfo<TAnswerCase>& I) { return std::string(I.param.Name); });
