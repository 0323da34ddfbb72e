// The lookup window's dialogs, played by the headless widgetset's modal
// callback as a user: search and pick a row, page a calendar, pick a phrase.

#include <gtest/gtest.h>

#include "platform/core/Automation.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "suite/manager/LookupDialog.h"
#include "tests/suite/ManagerFixture.h"

namespace {

// Each test gets a fresh lookup window and a reset headless driver. TearDown drops the modal
// handler, because its lambda captures locals of the test that just ended.
class LookupWindowTest : public TManagerTest {
 protected:
  void SetUp() override {
    TManagerTest::SetUp();
    // When the base fixture has skipped the test, no window is made.
    if (IsSkipped()) return;
    THeadlessDriver::Reset();
    Window_ = VarCall(Manager(), "Com_F2Window");
  }
  void TearDown() override { THeadlessDriver::SetModalHandler(nullptr); }

  // The 19-value request of the job forms.
  static Variant F2Request(const std::string& Table, const std::string& Kind, const Variant& Keys,
                           const std::string& Rights = "") {
    // Every slot starts as an empty string. Only the table, kind, keys, a false flag, the two
    // database codes and the rights text at index 14 are set.
    std::vector<Variant> Values(19, Variant(""));
    Values[0] = Variant(Table);
    Values[1] = Variant(Kind);
    Values[2] = Keys;
    Values[3] = Variant(false);
    Values[5] = Variant("DEMO");
    Values[6] = Variant("DEMO");
    Values[14] = Variant(Rights);
    return VarArrayOf(Values);
  }

  Variant Window_;
};

TEST_P(LookupWindowTest, TheUserSearchesTheListAndPicksARow) {
  Db_->Execute(
      "INSERT INTO DEMO..COPTI (TI001, TI002, TI012, TI013, TI014) VALUES ('2401', '20240005', 'N', 'N', 'U')");
  std::vector<std::string> Seen;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    auto& List = dynamic_cast<TfrmSuiteLookup&>(Form);
    // Before typing, the list shows its header and two rows. After 0005 is typed only one row is
    // left, and it is read from its second column.
    Seen.push_back(List.grRows->Cells(0, 0) + "|" + IntToStr(List.VisibleRowCount()));
    THeadlessDriver::TypeText("0005");  // the focus starts in the search box
    Seen.push_back(List.grRows->Cells(1, 1) + "|" + IntToStr(List.VisibleRowCount()));
    THeadlessDriver::PressKey(VK_RETURN);  // the default button
  });
  const Variant Picked =
      VarCall(Window_, "F2GetData",
              {F2Request("COPTI", "02", VarArrayOf({Variant(""), Variant(""), Variant("N"), Variant("U")}))});
  EXPECT_EQ((std::vector<std::string>{"单别|2", "20240005|1"}), Seen);
  ASSERT_TRUE(VarIsArray(Picked));
  // The answer is an array of picked rows, each an array of values: document type, then number.
  EXPECT_EQ(Picked.GetElement(0).GetElement(0).AsString(), "2401");
  EXPECT_EQ(Picked.GetElement(0).GetElement(1).AsString(), "20240005");
}

TEST_P(LookupWindowTest, ArrowKeysWalkTheRowsAndCancelPicksNothing) {
  THeadlessDriver::SetModalHandler([&](TCustomForm&) {
    // Down moves from the first of three users to the second, and Return takes it.
    THeadlessDriver::PressKey(VK_DOWN);
    THeadlessDriver::PressKey(VK_RETURN);
  });
  // The system users of the recipients dialog, English captions aside.
  Variant Picked = VarCall(Window_, "F2GetData", {F2Request("ORVMA", "04", Variant(""))});
  EXPECT_EQ(Picked.GetElement(0).GetElement(0).AsString(), "EN");  // DS, EN, TW: the second

  THeadlessDriver::SetModalHandler([&](TCustomForm&) { THeadlessDriver::PressKey(VK_ESCAPE); });
  EXPECT_TRUE(VarIsEmpty(VarCall(Window_, "F2GetData", {F2Request("ORVMA", "04", Variant(""))})));
  // A search that finds nothing picks nothing, even with OK.
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    // No row matches zzz, so OK returns nothing.
    THeadlessDriver::TypeText("zzz");
    THeadlessDriver::Click(dynamic_cast<TfrmSuiteLookup&>(Form).btnOk);
  });
  EXPECT_TRUE(VarIsEmpty(VarCall(Window_, "F2GetData", {F2Request("ORVMA", "04", Variant(""))})));
  // The rights text limits the documents offered.
  int Offered = -1;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    Offered = dynamic_cast<TfrmSuiteLookup&>(Form).VisibleRowCount();
    THeadlessDriver::PressKey(VK_ESCAPE);
  });
  Db_->Execute(
      "INSERT INTO DEMO..COPTI (TI001, TI002, TI012, TI013, TI014) VALUES ('2402', '20240005', 'N', 'N', 'U')");
  // The fields are split by \x03 and the last one names type 2402; only the row inserted above has
  // that type.
  VarCall(Window_, "F2GetData", {F2Request("COPTI", "02", Variant(), std::string("T\x03") + "1\x03" + "2402\x03")});
  EXPECT_EQ(Offered, 1);  // of the three documents that are not void
}

TEST_P(LookupWindowTest, BadRequestsRaiseBeforeAnyDialog) {
  bool Shown = false;
  THeadlessDriver::SetModalHandler([&](TCustomForm&) { Shown = true; });
  // Each request is malformed: two values instead of 19, an unknown table, a bare string, or a day
  // without its array. Each must throw before any dialog is shown.
  EXPECT_THROW(VarCall(Window_, "F2GetData", {VarArrayOf({Variant("COPTI"), Variant("02")})}), Exception);
  EXPECT_THROW(VarCall(Window_, "F2GetData", {F2Request("NOSUCH", "02", Variant())}), Exception);
  EXPECT_THROW(VarCall(Window_, "F2GetData", {Variant("COPTI")}), Exception);
  EXPECT_THROW(VarCall(Window_, "ShowInputDay", {Variant("20240105")}), Exception);
  EXPECT_FALSE(Shown);
}

TEST_P(LookupWindowTest, TheCalendarStartsAtTheGivenDayAndAnswersThePickedOne) {
  std::string Month;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    auto& Calendar = dynamic_cast<TfrmSuiteCalendar&>(Form);
    Month = Calendar.lblMonth->Caption();
    THeadlessDriver::Click(Calendar.btnNext);
    // After Next shows March, day 31 exists and OK answers it.
    Calendar.SelectDay(31);  // March has one
    Calendar.SetModalResult(mrOk);
  });
  EXPECT_EQ(
      VarCall(Window_, "ShowInputDay", {VarArrayOf({Variant(false), Variant("20240229"), Variant("DEMO")})}).AsString(),
      "20240331");
  // The caption was read before Next was clicked, so it shows the start month.
  EXPECT_EQ(Month, "2024/02");
  // Years counted from 1912 for the calendar flag; Cancel answers nothing.
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    Month = dynamic_cast<TfrmSuiteCalendar&>(Form).lblMonth->Caption();
    THeadlessDriver::PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(
      VarCall(Window_, "ShowInputDay", {VarArrayOf({Variant(true), Variant("20240229"), Variant("")})}).AsString(), "");
  // With the flag set, the year 2024 shows as 2024 − 1911 = 113.
  EXPECT_EQ(Month, "113/02");
  // Arrow keys move the chosen day within the month; the blank cells after
  // its end cannot be reached.
  THeadlessDriver::SetModalHandler([&](TCustomForm&) {
    // From the 29th, the month's last day, Right finds only blank cells and stays put. Left then
    // goes to the 28th, and Up goes a week back to the 21st.
    for (Word Key : {VK_RIGHT, VK_LEFT, VK_UP}) THeadlessDriver::PressKey(Key);
    THeadlessDriver::PressKey(VK_RETURN);
  });
  EXPECT_EQ(
      VarCall(Window_, "ShowInputDay", {VarArrayOf({Variant(false), Variant("20240229"), Variant("")})}).AsString(),
      "20240221");
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    Month = dynamic_cast<TfrmSuiteCalendar&>(Form).lblMonth->Caption();
    THeadlessDriver::PressKey(VK_ESCAPE);
  });
  // An unreadable start shows today's month.
  VarCall(Window_, "ShowInputDay", {VarArrayOf({Variant(false), Variant("2024/02/30"), Variant("")})});
  // Day 30 does not exist in that month, so the calendar opens on today's month.
  EXPECT_EQ(Month, FormatDateTime("yyyy/mm", Date()));
}

TEST_P(LookupWindowTest, TheDialogsSpeakTheUsersLanguage) {
  std::vector<std::string> Seen;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    if (auto* List = dynamic_cast<TfrmSuiteLookup*>(&Form))
      Seen.push_back(List->btnOk->Caption() + "|" + List->grRows->Cells(0, 0));
    if (auto* Calendar = dynamic_cast<TfrmSuiteCalendar*>(&Form))
      Seen.push_back(Calendar->btnOk->Caption() + "|" + Calendar->grDays->Cells(0, 0));
    THeadlessDriver::PressKey(VK_ESCAPE);
  });
  // Each user gets a window from a manager signed in as that user, and for each the handler sees
  // the list, then the calendar.
  for (const char* User : {"EN", "TW"}) {
    const Variant Window = VarCall(Manager(User), "Com_F2Window");
    VarCall(Window, "F2GetData", {F2Request("ORVMA", "04", Variant(""))});
    VarCall(Window, "ShowInputDay", {VarArrayOf({Variant(false), Variant("20240229"), Variant("")})});
  }
  // EN sees English captions and TW traditional Chinese ones.
  EXPECT_EQ(Seen, (std::vector<std::string>{"OK|User", "OK|Su", "確定|使用者編號", "確定|日"}));
}

TEST_P(LookupWindowTest, ThePhrasePickerOffersTheUsersPhrasesFirst) {
  // An empty PH001 marks a phrase shared by all users; DS also has a phrase of its own.
  Db_->Execute("INSERT INTO ADMPH (PH001, PH002, PH003) VALUES ('', 1, '请尽快处理'), ('DS', 1, '我的词句')");
  THeadlessDriver::SetModalHandler([&](TCustomForm&) { THeadlessDriver::PressKey(VK_RETURN); });
  // Return takes the first row, so DS gets its own phrase ahead of the shared one, while TW, which
  // has no phrases, gets the shared one.
  EXPECT_EQ(VarCall(Window_, "GetPhrase", {"DS", "DEMO", Variant(0)}).AsString(), "我的词句");
  EXPECT_EQ(VarCall(Window_, "GetPhrase", {"TW", "DEMO", Variant(0)}).AsString(), "请尽快处理");
  THeadlessDriver::SetModalHandler([&](TCustomForm&) { THeadlessDriver::PressKey(VK_ESCAPE); });
  // Escape picks nothing and answers an empty string.
  EXPECT_EQ(VarCall(Window_, "GetPhrase", {"DS", "DEMO", Variant(0)}).AsString(), "");
}

// Every test runs on SQLite and on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, LookupWindowTest, testing::Values(TEngine::SQLite, TEngine::PostgreSQL), EngineName);

}  // namespace
