/*
 * Checks the attached label and the owner-drawn page control on a shown headless form. TDBLabel is
 * tied to a control with SetFocusControl and placed beside it by Pos and Gap, but only when one of
 * its own settings changes. With AutoCaption on and a data-aware control bound to an existing
 * field, it takes that field's display label as its caption. TExtPageControl draws the captions of
 * visible tabs only, the active one bold on the active caption colours, unless an OnDrawTab
 * handler is set. What it draws is read back from the canvas's record of text and pixels after a
 * repaint.
 */
#include <gtest/gtest.h>

#include "controls/DBLabel.h"
#include "controls/ExtPageControl.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DBEdit.h"
#include "platform/data/DataPacket.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panels.h"
#include "tests/controls/LookupForm.h"

namespace {

using Strings = std::vector<std::string>;

class DBLabelTest : public ::testing::Test {
 protected:
  // Font height -13 makes the caption "ab" 14 x 13, as the cases assume.
  void SetUp() override {
    Edit->SetBounds(100, 8, 120, 21);
    Label->Font()->SetHeight(-13);
  }

  TShownForm<> Host;
  TEdit* Edit = Host.Form->Add<TEdit>();
  TDBLabel* Label = Host.Form->Add<TDBLabel>();
};

TEST_F(DBLabelTest, IsCreatedAsAnAttachedLabelLeftOfItsControl) {
  EXPECT_EQ(Label->Caption(), "挂靠标签");
  EXPECT_TRUE(Label->AutoAlign());
  EXPECT_TRUE(Label->AutoCaption());
  EXPECT_EQ(Label->Gap(), 4);
  EXPECT_EQ(Label->Pos(), psLeft);
}

TEST_F(DBLabelTest, SitsBesideItsControlByPosAndGap) {
  struct TCase {
    TPos Pos;
    TRect EditBounds;
    TPoint Expected;
  };
  // The label "ab" is 14 x 13.
  const TCase Cases[] = {
      {psLeft, Bounds(100, 8, 120, 21), {82, 12}},   // top 8 + 10 - 6
      {psRight, Bounds(100, 8, 120, 21), {224, 12}},
      {psBottom, Bounds(100, 8, 120, 21), {100, 33}},
      {psTop, Bounds(100, 30, 120, 21), {100, 13}},
      {psLeft, Bounds(100, 8, 120, 13), {82, 8}},    // equal heights: the same top
      // Above the parent's edge the label stops at 0.
      {psTop, Bounds(100, 8, 120, 21), {100, 0}},
      {psLeft, Bounds(10, 8, 120, 21), {0, 12}},
      {psRight, Bounds(-200, -20, 120, 21), {0, 0}},
      {psBottom, Bounds(-20, -40, 120, 21), {-20, 0}},
  };
  // Left 100 - 14 - 4 = 82; right 100 + 120 + 4 = 224; bottom 8 + 21 + 4 = 33; top 30 - 13 - 4 =
  // 13. The clamped cases would give -9, -8, -15, and -76 across with a negative top, all raised
  // to 0, while psBottom keeps the edit's left of -20.
  Label->SetCaption("ab");
  Label->SetFocusControl(Edit);
  for (const TCase& Case : Cases) {
    Edit->SetBounds(Case.EditBounds.Left, Case.EditBounds.Top, Case.EditBounds.Width(), Case.EditBounds.Height());
    Label->SetPos(Case.Pos);
    EXPECT_EQ(Label->BoundsRect(), Bounds(Case.Expected.X, Case.Expected.Y, 14, 13))
        << Case.Pos << " " << Case.EditBounds.Left << "," << Case.EditBounds.Top;
  }
}

TEST_F(DBLabelTest, PlacesItselfOnlyWhenItsSettingsChange) {
  Label->SetCaption("ab");
  Label->SetFocusControl(Edit);
  Edit->SetTop(40);
  // Moving the edit alone leaves the label at 12; SetGap re-places it at 100 - 14 - 2 = 84 and 40
  // + (21 - 13) div 2 = 44.
  EXPECT_EQ(Label->Top(), 12);
  Label->SetGap(2);
  EXPECT_EQ(Label->BoundsRect(), Bounds(84, 44, 14, 13));

  // With AutoAlign off, SetPos no longer moves the label, even though the edit has moved to 60.
  Label->SetAutoAlign(false);
  Edit->SetTop(60);
  Label->SetPos(psRight);
  EXPECT_EQ(Label->BoundsRect(), Bounds(84, 44, 14, 13));
}

TEST_F(DBLabelTest, TwoLabelsOfOneParentCannotPointToOneControl) {
  auto* Other = Host.Form->Add<TEdit>();
  auto* Second = Host.Form->Add<TDBLabel>();
  Label->SetFocusControl(Edit);
  Second->SetFocusControl(Other);
  // Refused with one error box, so Second keeps Other.
  Second->SetFocusControl(Edit);
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  const TRecordedDialog& Box = THeadlessDriver::Dialogs()[0];
  EXPECT_EQ(Box.Text, "不能同时有两个 DBLabel 指到同一个 Control.");
  EXPECT_EQ(Box.Type, mtError);
  EXPECT_EQ(Box.ButtonNames, (Strings{"OK"}));
  EXPECT_EQ(Second->FocusControl(), Other);

  auto* Panel = Host.Form->Add<TPanel>();
  auto* Elsewhere = Host.Form->Add<TDBLabel>(Panel);
  Elsewhere->SetFocusControl(Edit);
  EXPECT_EQ(Elsewhere->FocusControl(), Edit);
  EXPECT_EQ(THeadlessDriver::Dialogs().size(), 1u);
}

TEST_F(DBLabelTest, TakesItsCaptionFromTheFieldOfADataAwareControl) {
  auto* Cds = new TClientDataSet(Host.Form);
  // One string field of width 8 holding one row; its display label is the caption expected later.
  Cds->SetData(MakeDataPacket({{"PRINTDATE", ftString, 8}}, {{"20261211"}}));
  Cds->FieldByName("PRINTDATE")->SetDisplayLabel("制表日期");
  auto* Source = new TDataSource(Host.Form);
  auto* DBEdit = Host.Form->Add<TDBEdit>();
  DBEdit->SetBounds(100, 8, 120, 21);

  // Without a data source, a data set or a field the caption stays.
  Label->SetFocusControl(DBEdit);
  EXPECT_EQ(Label->Caption(), "挂靠标签");
  DBEdit->SetDataSource(Source);
  DBEdit->SetDataField("PRINTDATE");
  // Setting Gap again only makes the label re-read its settings; the caption stays while the
  // source has no data set or the field name does not exist.
  Label->SetGap(4);
  EXPECT_EQ(Label->Caption(), "挂靠标签");
  Source->SetDataSet(Cds);
  DBEdit->SetDataField("NOSUCHFIELD");
  Label->SetGap(4);
  EXPECT_EQ(Label->Caption(), "挂靠标签");

  DBEdit->SetDataField("PRINTDATE");
  Label->SetAutoCaption(false);
  EXPECT_EQ(Label->Caption(), "挂靠标签");
  // Turning AutoCaption back on takes the field's display label.
  Label->SetAutoCaption(true);
  EXPECT_EQ(Label->Caption(), "制表日期");
  // Placed with its new width: four characters of 13.
  EXPECT_EQ(Label->BoundsRect(), Bounds(100 - 52 - 4, 12, 52, 13));

  // A control that is not data-aware leaves the caption.
  Label->SetCaption("单号");
  Label->SetFocusControl(Edit);
  EXPECT_EQ(Label->Caption(), "单号");
}

class ExtPageControlTest : public ::testing::Test {
 protected:
  // Three pages A, B and C, with A's tab hidden and B active, so the visible tabs are B at tab
  // index 0 and C at tab index 1.
  void SetUp() override {
    Pages->SetBounds(0, 0, 300, 200);
    for (const char* Caption : {"A", "B", "C"}) {
      auto* Page = new TTabSheet(Host.Form);
      Page->SetPageControl(Pages);
      Page->SetCaption(Caption);
    }
    Pages->Pages(0)->SetTabVisible(false);
    Pages->SetActivePage(Pages->Pages(1));
  }

  // Clears the canvas's text record before repainting, so only this paint's captions are returned.
  const std::vector<TTextRecord>& Paint() {
    Pages->Canvas()->ClearTextDrawn();
    Pages->Repaint();
    return Pages->Canvas()->TextDrawn();
  }
  TColor PixelAt(int X, int Y) { return Pages->Canvas()->Pixel(X, Y); }

  TShownForm<> Host;
  TExtPageControl* Pages = Host.Form->Add<TExtPageControl>();
};

TEST_F(ExtPageControlTest, DrawsTheCaptionsOfTheVisibleTabsActiveBoldOnTheActiveCaptionColours) {
  EXPECT_TRUE(Pages->OwnerDraw());
  const std::vector<TTextRecord>& Drawn = Paint();
  ASSERT_EQ(Drawn.size(), 2u);
  EXPECT_EQ(Drawn[0].Text, "B");
  EXPECT_EQ(Drawn[1].Text, "C");
  EXPECT_TRUE(Drawn[0].FontStyle.Contains(fsBold));
  EXPECT_FALSE(Drawn[1].FontStyle.Contains(fsBold));
  EXPECT_EQ(Drawn[0].Color, clCaptionText);
  EXPECT_EQ(Drawn[1].Color, clInactiveCaptionText);

  // The active tab is filled 2 pixels inside its rectangle, the others whole.
  TRect Active = Pages->TabRect(0), Inactive = Pages->TabRect(1);
  // The outer two pixel rings of the active tab differ from the fill; from 2 pixels in up to 3
  // pixels from the far edges, the tab is clActiveCaption.
  EXPECT_NE(PixelAt(Active.Left, Active.Top), ColorToRGB(clActiveCaption));
  EXPECT_NE(PixelAt(Active.Left + 1, Active.Top + 1), ColorToRGB(clActiveCaption));
  EXPECT_EQ(PixelAt(Active.Left + 2, Active.Top + 2), ColorToRGB(clActiveCaption));
  EXPECT_EQ(PixelAt(Active.Right - 3, Active.Bottom - 3), ColorToRGB(clActiveCaption));
  EXPECT_EQ(PixelAt(Inactive.Left, Inactive.Top), ColorToRGB(clInactiveCaption));
  EXPECT_EQ(PixelAt(Inactive.Right - 1, Inactive.Bottom - 1), ColorToRGB(clInactiveCaption));

  // Each caption centred in what is left of its tab; the inactive one 2 lower.
  TRect ActiveText = {Active.Left + 2, Active.Top + 2, Active.Right - 2, Active.Bottom - 2};
  TRect InactiveText = {Inactive.Left, Inactive.Top + 2, Inactive.Right, Inactive.Bottom};
  for (auto [Record, Room] : {std::pair{Drawn[0], ActiveText}, std::pair{Drawn[1], InactiveText}}) {
    EXPECT_EQ(Record.Rect.Left - Room.Left, Room.Right - Record.Rect.Right) << Record.Text;
    // Vertical centring allows a difference of one pixel between the space above and below.
    EXPECT_LE(std::abs((Record.Rect.Top - Room.Top) - (Room.Bottom - Record.Rect.Bottom)), 1) << Record.Text;
  }
}

TEST_F(ExtPageControlTest, TheActiveLookFollowsTheUsersChoiceOfTab) {
  TRect Last = Pages->TabRect(1);
  // Clicking tab index 1 activates page 2, because page 0's tab is hidden.
  THeadlessDriver::MouseDown(Pages, mbLeft, Last.Left + 3, Last.Top + 3);
  THeadlessDriver::MouseUp(Pages, mbLeft, Last.Left + 3, Last.Top + 3);
  ASSERT_EQ(Pages->ActivePage(), Pages->Pages(2));
  const std::vector<TTextRecord>& Drawn = Paint();
  ASSERT_EQ(Drawn.size(), 2u);
  EXPECT_FALSE(Drawn[0].FontStyle.Contains(fsBold));
  EXPECT_TRUE(Drawn[1].FontStyle.Contains(fsBold));
  EXPECT_EQ(Drawn[1].Text, "C");
}

TEST_F(ExtPageControlTest, AnOnDrawTabHandlerDrawsTheTabsInstead) {
  struct TProbe {
    std::vector<std::pair<int, bool>> Calls;
    void DrawTab(TCustomTabControl*, int TabIndex, const TRect&, bool Active) { Calls.push_back({TabIndex, Active}); }
  } Probe;
  Pages->OnDrawTab = TDrawTabEvent::Of<&TProbe::DrawTab>(&Probe);
  // With a handler set, the control draws no captions itself and calls the handler once per
  // visible tab, with Active true for B.
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(Probe.Calls, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}}));
}

}  // namespace
