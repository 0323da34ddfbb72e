// The framework's smaller dialogs in real windows: the portal-user picker
// and the condition-set dialog's date-rule editor, acted on with mouse
// clicks and keys sent to their windows, their results read from the model.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "controls/BitCheckBox.h"
#include "controls/OvSpinEdit.h"
#include "framework/DateRules.h"
#include "framework/GeneConditionCF.h"
#include "framework/PortalUser.h"
#include "platform/core/Classes.h"
#include "platform/ui/AlignGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Panels.h"
#include "tests/framework/BaseGeneTestSupport.h"
#include "tests/framework/QvxSetsForm.h"
#include "tests/qt/QtTestSupport.h"

namespace {

using namespace frameworktest;

// A click in the middle of a grid cell, through the grid's window.
void ClickCell(TStringAlignGrid* Grid, int Col, int Row, bool Double = false) {
  // The centre of the cell, for example Left 10 and Right 50 giving x 30, is in the grid's
  // coordinates. WindowPoint maps it into the window and adds the menu-bar offset.
  const TRect R = Grid->CellRect(Col, Row);
  const QPoint At = qttest::WindowPoint(Grid, QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  // The window is found through the grid's owner form, and the events go to that top-level window,
  // as a user's click would.
  QWidget* Window = qttest::WindowOf(dynamic_cast<TCustomForm*>(Grid->Owner()));
  if (Double) QTest::mouseDClick(Window, Qt::LeftButton, {}, At);
  else QTest::mouseClick(Window, Qt::LeftButton, {}, At);
}

class FrameworkDialogsWindow : public TBaseGeneFixture {
 protected:
  void SetUp() override {
    TBaseGeneFixture::SetUp();
    // The base fixture installs the headless widgetset, so the Qt one is installed after it.
    qttest::UseQtWidgets();
  }
  void TearDown() override {
    // The dialog goes before the owner it was created with. Settle then lets the windows' deferred
    // deletes run.
    Dialog.reset();
    Owner.reset();
    TBaseGeneFixture::TearDown();
    qttest::Settle();
  }

  TFormPtr<TfrmQvxSets> Owner;
  TFormPtr<TfrmGeneCondition> Dialog;
};

TEST_F(FrameworkDialogsWindow, ThePortalUserPickerGivesTheUserChosenInItsWindow) {
  OpenForm();
  // Installed again after OpenForm, so the picker opened below gets a Qt window.
  qttest::UseQtWidgets();
  const std::vector<TPortalUser> Users = {{"P1", "甲"}, {"P2", "乙"}, {"P3", "丙"}};
  using TStep = std::function<void(TfrmPortalUser&)>;
  // Step acts on the open picker. Picked and User are what PickPortalUser must return and leave in
  // its output argument.
  struct TCase {
    const char* Name;
    TStep Step;
    bool Picked;
    TPortalUser User;
  };
  const TCase Cases[] = {
      {"a click on the second row, then OK", [](TfrmPortalUser& P) {
         // Row 2 holds the second user and row 1 the first, as the expected results show.
         ClickCell(P.grUser, 1, 2);
         qttest::Click(P.BitBtn1);
       }, true, {"P2", "乙"}},
      {"Down twice and Enter", [](TfrmPortalUser& P) {
         QTest::keyClick(qttest::WindowOf(&P), Qt::Key_Down);
         QTest::keyClick(qttest::WindowOf(&P), Qt::Key_Down);
         QTest::keyClick(qttest::WindowOf(&P), Qt::Key_Return);
       }, true, {"P3", "丙"}},
      {"a double click on the first row", [](TfrmPortalUser& P) { ClickCell(P.grUser, 0, 1, true); }, true,
       {"P1", "甲"}},
      {"a click on the third row, then Cancel", [](TfrmPortalUser& P) {
         // A selection followed by Cancel still gives false and leaves User empty, not at its
         // "old" value.
         ClickCell(P.grUser, 0, 3);
         qttest::Click(P.BitBtn2);
       }, false, {}},
      {"Esc", [](TfrmPortalUser& P) { QTest::keyClick(qttest::WindowOf(&P), Qt::Key_Escape); }, false, {}},
  };
  // The active form counts only once it is modal and has painted a frame, so input is never sent
  // before the window can take it.
  auto Picker = [] {
    auto* P = dynamic_cast<TfrmPortalUser*>(Screen().ActiveForm());
    return P != nullptr && P->Modal() && qttest::QtWidgets()->FramesPainted(P) > 0 ? P : nullptr;
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // PickPortalUser blocks in the picker's modal loop, so the step is queued on the event loop
    // and runs from inside that loop.
    qttest::WhenReady([&] { return Picker() != nullptr; }, [&] { C.Step(*Picker()); });
    // Both fields start as "old", so a result that left User untouched fails every case.
    TPortalUser User{"old", "old"};
    EXPECT_EQ(PickPortalUser(Form.get(), Users, User), C.Picked);
    EXPECT_EQ(User, C.User);
  }
}

TEST_F(FrameworkDialogsWindow, TheConditionSetDialogEditsItsDateRuleByMouseAndKeys) {
  State->Settings = {{"Sys001", "1"}, {"Sys002", "/"}, {"ORV002", "ERP"}};
  Owner.reset(dynamic_cast<TfrmQvxSets*>(TfrmQvxSets::StaticClassInfo().Create(nullptr)));
  Owner->ModuleFileName = "/opt/tandrel/C_PKG/QVXB27C.so";
  Owner->Manager = ::CreateAutoObject<TFakeManager>(State);
  ASSERT_TRUE(Owner->Initialize(HostParams(5)));
  Owner->AppServer = CreateAutoObject<TFakeAppServer>(std::make_shared<TAppServerState>());
  Owner->Show();
  Dialog.reset(TfrmGeneCondition::Create(Owner.get(), Owner->DateFields, 1));
  Dialog->Show();
  TfrmGeneCondition* D = Dialog.get();
  QWidget* Window = qttest::WindowOf(D);
  ASSERT_NE(Window, nullptr);
  // Key events are sent to the window only after it is exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window));
  const std::string Sep(1, DateRuleSep);
  // The checks read what the dialog wrote back into the owner's DateRules, not what its controls
  // show.
  auto Rule = [&](int Index) { return Owner->DateRules->Strings(Index); };

  // The single date: a month back, the month's last day.
  qttest::Click(D->edSetDate);
  // Clicking edSetDate enables seSetDay1, which may take event processing, hence the wait.
  ASSERT_TRUE(qttest::WaitFor([&] { return D->seSetDay1->Enabled(); }));
  qttest::Click(D->seSetDay1);
  // SelectAll makes the typed "-1" replace the spin edit's value instead of being inserted into
  // it.
  D->seSetDay1->SelectAll();
  QTest::keyClicks(Window, "-1");
  D->cboSetDay1->SetFocus();
  // Home moves to the first item, so one Down picks the second item whatever was chosen before.
  // The two Downs for cboSetDay2 below pick its third item.
  QTest::keyClick(Window, Qt::Key_Home);
  QTest::keyClick(Window, Qt::Key_Down);
  D->cboSetDay2->SetFocus();
  QTest::keyClick(Window, Qt::Key_Home);
  QTest::keyClick(Window, Qt::Key_Down);
  QTest::keyClick(Window, Qt::Key_Down);
  EXPECT_EQ(Rule(0), "1" + Sep + "meDate" + Sep + "Y" + Sep + "-1" + Sep + "1" + Sep + "2" + Sep + "0" + Sep + "D");
  EXPECT_FALSE(D->seSetDay2->Enabled());

  // The range's begin moved by clicks and typing; a second click turns it off.
  D->cbodatecondition->SetFocus();
  // Down in the condition combo switches to the range, which shows pnSp.
  QTest::keyClick(Window, Qt::Key_Down);
  ASSERT_TRUE(qttest::WaitFor([&] { return D->pnSp->Visible(); }));
  qttest::Click(D->spDate_B);
  ASSERT_TRUE(qttest::WaitFor([&] { return D->seSetDay_B1->Enabled(); }));
  qttest::Click(D->seSetDay_B1);
  D->seSetDay_B1->SelectAll();
  QTest::keyClicks(Window, "-1");
  EXPECT_EQ(Rule(1), "0" + Sep + "spDate" + Sep + "Y" + Sep + "-1" + Sep + "0" + Sep + "0" + Sep + "0" + Sep + "N" +
                         Sep + "0" + Sep + "0" + Sep + "0" + Sep + "0" + Sep + "D");
  qttest::Click(D->spDate_B);
  EXPECT_FALSE(D->seSetDay_B1->Enabled());
  // The first 11 characters are "0", Sep, "spDate", Sep, "N", Sep: 1+1+6+1+1+1.
  EXPECT_EQ(Rule(1).substr(0, 11), "0" + Sep + "spDate" + Sep + "N" + Sep);
}

}  // namespace
