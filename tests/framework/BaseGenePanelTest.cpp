// The condition form with a selection panel on its first page: entering
// the page, the exit check before a page change, Enter on the panel's
// parts (and on a radio group's buttons), the host's checks and the
// disabled images of the panel's buttons.

#include <gtest/gtest.h>

#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/GSpeedButton.h"
#include "controls/OvRadio.h"
#include "controls/SelectPanel.h"
#include "framework/BaseGene.h"
#include "platform/core/Classes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "tests/framework/BaseGeneTestSupport.h"

namespace {

using frameworktest::TBaseGeneFixture;

class BaseGenePanelTest : public TBaseGeneFixture {
 protected:
  TSelectPanel* Panel() { return Form->spCode; }
  void Focus(TWinControl* Control) {
    Control->SetFocus();
    ASSERT_EQ(Form->ActiveControl(), Control);
  }
  // Leaves the first page and comes back, as a user does with Ctrl+Tab.
  void TurnToSystemPageAndBack() {
    THeadlessDriver::PressKey(VK_TAB, {ssCtrl});
    ASSERT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);
    THeadlessDriver::PressKey(VK_TAB, {ssCtrl, ssShift});
    ASSERT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  }
};

TEST_F(BaseGenePanelTest, AFirstPanelOnAPageIsEnteredWhereTheUserTypes) {
  struct Case {
    TSelectStyle Style;
    bool ModeChecked;
    bool OnBegin;  // else on the list
  } Cases[] = {{sp_Range, true, true},
               {sp_Discrete, true, false},
               {sp_UserChoice, true, true},
               {sp_UserChoice, false, false}};
  OpenForm();
  ASSERT_NE(Panel(), nullptr);
  Panel()->SetTabOrder(0);
  for (const Case& C : Cases) {
    Panel()->SetStyle(C.Style);
    if (C.Style == sp_UserChoice) Panel()->SetUserChoice(C.ModeChecked);
    TurnToSystemPageAndBack();
    EXPECT_EQ(Form->ActiveControl(), C.OnBegin ? static_cast<TWinControl*>(Panel()->edBegin) : Panel()->ListBox)
        << "style " << C.Style << ", mode " << C.ModeChecked;
  }
}

TEST_F(BaseGenePanelTest, APanelThatCannotTakeTheFocusIsPassedOverWhenThePageIsEntered) {
  struct Case {
    const char* Name;
    void (TControl::*Hide)(bool);
  } Cases[] = {{"disabled", &TControl::SetEnabled}, {"hidden", &TControl::SetVisible}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    OpenForm();
    Panel()->SetTabOrder(0);
    (Panel()->*C.Hide)(false);
    TurnToSystemPageAndBack();
    EXPECT_EQ(Form->ActiveControl(), Form->edCode);
  }
}

TEST_F(BaseGenePanelTest, APageChangeRunsThePanelsExitCheckForAnyOfItsParts) {
  OpenForm();
  struct TCheck {
    TfrmBaseGene* Form;
    bool Refuse = true;
    TObject* Sender = nullptr;
    void Exit(TObject* S) {
      Sender = S;
      if (Refuse) Form->ValidationFailed = true;
    }
  } Check{Form.get()};
  Panel()->OnExit = TNotifyEvent::Of<&TCheck::Exit>(&Check);
  for (TWinControl* Part : {static_cast<TWinControl*>(Panel()->edBegin), static_cast<TWinControl*>(Panel()->edFinal)}) {
    Check.Sender = nullptr;
    Focus(Part);
    THeadlessDriver::PressKey(VK_TAB, {ssCtrl});
    EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1) << Part->Name();
    EXPECT_EQ(Check.Sender, Panel()) << Part->Name();
    EXPECT_FALSE(Form->PageChanging);
  }
  Check.Refuse = false;
  THeadlessDriver::PressKey(VK_TAB, {ssCtrl});
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);
}

TEST_F(BaseGenePanelTest, OnlyTheEndEditAndTheListOfAListedPanelEndThePage) {
  OpenForm();
  struct Case {
    const char* Listed;  // what PageEndControls holds
    TControl* (*Part)(TSelectPanel*);
    bool PageEnd;
  } Cases[] = {
      {"panel", [](TSelectPanel* P) -> TControl* { return P->edFinal; }, true},
      {"panel", [](TSelectPanel* P) -> TControl* { return P->ListBox; }, true},
      {"panel", [](TSelectPanel* P) -> TControl* { return P->edBegin; }, false},
      {"panel", [](TSelectPanel* P) -> TControl* { return P->chkType; }, false},
      {"end edit", [](TSelectPanel* P) -> TControl* { return P->edFinal; }, false},
      {"nothing", [](TSelectPanel* P) -> TControl* { return P->edFinal; }, false},
  };
  for (const Case& C : Cases) {
    const std::string Listed = C.Listed;
    Form->PageEndControls.clear();
    if (Listed == "panel") Form->PageEndControls = {Panel()};
    if (Listed == "end edit") Form->PageEndControls = {Panel()->edFinal};
    TControl* Part = C.Part(Panel());
    EXPECT_EQ(Form->IsPageEndControl(Part), C.PageEnd) << C.Listed << ", " << Part->Name();
  }
}

TEST_F(BaseGenePanelTest, EnterWalksThroughThePanelAndTurnsThePageFromItsEnd) {
  OpenForm();
  Panel()->SetStyle(sp_Range);
  Form->PageEndControls = {Panel()};
  Focus(Panel()->edBegin);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->ActiveControl(), Panel()->edFinal);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption2);
  EXPECT_EQ(Form->ActiveControl(), Form->edPrintDate);
  EXPECT_EQ(Panel()->edFinal->Text(), "");  // the Enter was not typed
}

TEST_F(BaseGenePanelTest, EnterOnTheEndOfAnUnlistedPanelMovesToTheNextControl) {
  OpenForm();
  Panel()->SetStyle(sp_Range);
  Focus(Panel()->edFinal);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->pgOption->ActivePage(), Form->tsOption1);
  EXPECT_NE(Form->ActiveControl(), Panel()->edFinal);
}

TEST_F(BaseGenePanelTest, ARadioGroupsButtonsEndThePageWhenTheGroupIsListed) {
  OpenForm();
  auto* Group = new TOvRadioGroup(Form.get());
  Group->SetParent(Form->tsOption1);
  Group->Items()->Add("放入工作队列");
  Group->Items()->Add("直接处理");
  ASSERT_EQ(Group->ButtonCount(), 2);
  TControl* Button = Group->Buttons(1);
  EXPECT_FALSE(Form->IsPageEndControl(Button));
  Form->PageEndControls = {Button};
  EXPECT_FALSE(Form->IsPageEndControl(Button)) << "the group must be listed, not its button";
  Form->PageEndControls = {Group};
  EXPECT_TRUE(Form->IsPageEndControl(Button));
}

TEST_F(BaseGenePanelTest, TheHostMayNameAPanelAsACondition) {
  OpenForm();
  const Variant Entries = VarArrayOf({VarArrayOf({VarArrayOf({Variant("选择订单单号"), Variant("spCode")}),
                                                  VarArrayOf({Variant("caption"), Variant("edCode")})}),
                                      VarArrayOf({Variant("v")})});
  EXPECT_TRUE(Form->CheckHostControls(Entries));
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
  // Its parts are the panel's own, not conditions of the form.
  const Variant PartEntry =
      VarArrayOf({VarArrayOf({VarArrayOf({Variant("caption"), Variant("pnRange")})}), VarArrayOf({Variant("v")})});
  EXPECT_FALSE(Form->CheckHostControls(PartEntry));
}

TEST_F(BaseGenePanelTest, TheListButtonsOfAPanelGetTheirDisabledImage) {
  NewForm();
  TSelectPanel* P = Panel();
  ASSERT_FALSE(P->btnBegin->Glyph()->Empty()) << "the bitmap library gives the F2 glyph";
  const int F2Width = P->btnBegin->Glyph()->Width();
  EXPECT_EQ(P->btnList->NumGlyphs(), 2);
  EXPECT_EQ(P->btnList->Glyph()->Width(), 2 * F2Width);
  EXPECT_EQ(P->btnDelete->NumGlyphs(), 2);
  // The clear button's picture has two frames of its own; the range's F2
  // buttons are left alone.
  EXPECT_EQ(P->btnClear->NumGlyphs(), 2);
  EXPECT_EQ(P->btnBegin->NumGlyphs(), 1);
  EXPECT_EQ(P->btnFinal->NumGlyphs(), 1);
  EXPECT_EQ(P->btnFinal->Glyph()->Width(), F2Width);
}

}  // namespace
