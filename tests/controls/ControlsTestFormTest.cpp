/*
 * Loads TControlsTestForm from its resource on a shown headless form. It checks the result in
 * three ways: property texts read back by name, the positions of the labels and buttons tied to
 * edits, and what the user's clicks and keys do. Lookup clicks are read from the form's Lookups
 * list, and handler calls from its Events list. The last case repaints the page control and reads
 * the captions its canvas recorded.
 */
#include <gtest/gtest.h>

#include <array>

#include "controls/DBLabel.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/GSpeedButton.h"
#include "controls/OvEdit.h"
#include "controls/OvSpinEdit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "tests/controls/ControlsTestForm.h"

namespace {

using Strings = std::vector<std::string>;

class ControlsTestFormTest : public ::testing::Test {
 protected:
  TShownForm<TControlsTestForm> Host;
  // Host is declared first, so Host.Form is ready when Form is initialised from it.
  TControlsTestForm* Form = Host.Form;
};

TEST_F(ControlsTestFormTest, TheResourceSetsThePublishedPropertiesByName) {
  const std::vector<std::array<std::string, 3>> Expected = {
      {"lblToday", "Pos", "psLeft"},
      {"lblToday", "Gap", "4"},
      {"lblToday", "FocusControl", "edPrintDate"},
      {"btnPrintDate", "F2Control", "edPrintDate"},
      {"btnPrintDate", "GlyphIndex", "9"},
      {"btnPrintDate", "Gap", "2"},
      {"edCode", "Caption", "单号"},
      {"edCode", "LabelPosition", "lpAbove"},
      {"edCode", "LabelSpacing", "3"},
      {"edCustomer", "ButtonHint", "[F2]客户信息查询"},
      {"edCustomer", "ButtonSpacing", "3"},
      {"edCustomer", "OnDialog", "edCustomerDialog"},
      {"btnClear", "HintIndex", "3"},
      {"seCount", "Text", "3"},
  };
  for (const auto& [Component, Property, Text] : Expected)
    EXPECT_EQ(GetPropText(Form->FindComponent(Component), Property), Text) << Component << "." << Property;
  EXPECT_EQ(Form->btnClear->NumGlyphs(), 2);
  EXPECT_EQ(Form->btnClear->Caption(), "");
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

// The button and the label come before their edit in the resource.
TEST_F(ControlsTestFormTest, PartsAndAttachedControlsSitBesideTheirEdits) {
  EXPECT_EQ(Form->btnPrintDate->BoundsRect(), Bounds(239, 25, 21, 21));
  EXPECT_EQ(Form->lblToday->BoundsRect(), Bounds(49, 29, 52, 13));
  // lpAbove with spacing 3: label top 44 plus height 13 plus 3 puts the edit's top at 60.
  EXPECT_EQ(Form->edCode->EditLabel()->BoundsRect(), Bounds(105, 44, 26, 13));
  EXPECT_EQ(Form->edCustomer->EditLabel()->BoundsRect(), Bounds(75, 99, 26, 13));
  EXPECT_EQ(Form->edCustomer->F2Button()->BoundsRect(), Bounds(240, 95, 21, 21));
  EXPECT_EQ(Form->edCustomer->F2Button()->Parent(), Form->tsOption1);
  EXPECT_EQ(Form->edCustomer->F2Button()->Hint(), "[F2]客户信息查询");
}

TEST_F(ControlsTestFormTest, TheUserWorksTheFormsControls) {
  Form->edCode->SetFocus();
  THeadlessDriver::Click(Form->btnPrintDate);
  EXPECT_TRUE(Form->edPrintDate->Focused());
  EXPECT_EQ(Form->Lookups, (std::vector<TLookupRequest>{{Form->edPrintDate, 0}}));

  // edCustomer has an OnDialog handler, so this click adds "dialog edCustomer" and no second
  // lookup.
  THeadlessDriver::Click(Form->edCustomer->F2Button());
  Form->seCount->SetFocus();
  THeadlessDriver::PressKey(VK_END);
  // The "+" after a digit is refused, yet both keys report a change, which is why "change 35"
  // appears twice.
  THeadlessDriver::TypeText("5+");
  EXPECT_EQ(Form->seCount->Text(), "35");
  EXPECT_EQ(Form->Events, (Strings{"dialog edCustomer", "change 35", "change 35"}));
  EXPECT_EQ(Form->Lookups.size(), 1u);
}

TEST_F(ControlsTestFormTest, ThePagesDrawTheirVisibleTabsThemselves) {
  Form->pgOption->Canvas()->ClearTextDrawn();
  Form->pgOption->Repaint();
  Strings Drawn;
  for (const TTextRecord& R : Form->pgOption->Canvas()->TextDrawn()) Drawn.push_back(R.Text);
  // tsHidden's caption is not drawn; only the two visible tabs are drawn.
  EXPECT_EQ(Drawn, (Strings{"基本选项", "系统选项"}));
}

}  // namespace
