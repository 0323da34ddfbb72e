/*
 * Checks two button classes on a shown headless form. One is the picture button, which turns a
 * number into a library picture or a caption. The other is the lookup button, which sits beside a
 * control and asks the form for that control's lookup. Each fixture builds a fresh form and adds
 * its controls in member initialisers, so every test starts from new controls. Error boxes are
 * read back from THeadlessDriver's record of dialogs, and an empty record shows that no box was
 * raised. Lookup requests are read from the form's Lookups list.
 */
#include <gtest/gtest.h>

#include "controls/F2Button.h"
#include "controls/GSpeedButton.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panels.h"
#include "suite/libs/tarnick/Tarnick.h"
#include "tests/controls/LookupForm.h"

namespace {

// What the error boxes of the buttons look like: an error with one OK button.
void ExpectErrorBox(const TRecordedDialog& Dialog, const std::string& Text) {
  EXPECT_EQ(Dialog.Text, Text);
  EXPECT_EQ(Dialog.Type, mtError);
  EXPECT_EQ(Dialog.ButtonNames, (std::vector<std::string>{"OK"}));
}

// Host is declared before Button, so the form already exists when Button's initialiser adds the
// button to it.
class GSpeedButtonTest : public ::testing::Test {
 protected:
  TShownForm<> Host;
  TGSpeedButton* Button = Host.Form->Add<TGSpeedButton>();
};

TEST_F(GSpeedButtonTest, ANumberWithAPictureShowsItInSquareFramesWithoutCaption) {
  struct TCase {
    int Number;
    int Frames;
  };
  // BmpClear is the only number here with two frames, and the width check ties frames to height:
  // each frame is square, so BmpClear's picture is twice as wide as it is high.
  for (TCase Case : {TCase{BmpLookup, 1}, TCase{BmpClear, 2}, TCase{BmpDate, 1}, TCase{BmpDelete, 1}}) {
    Button->SetGlyphIndex(Case.Number);
    EXPECT_EQ(Button->Caption(), "") << Case.Number;
    ASSERT_FALSE(Button->Glyph()->Empty()) << Case.Number;
    EXPECT_EQ(Button->NumGlyphs(), Case.Frames) << Case.Number;
    EXPECT_EQ(Button->Glyph()->Width(), Case.Frames * Button->Glyph()->Height()) << Case.Number;
  }
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

TEST_F(GSpeedButtonTest, ZeroAndNumbersAboveTheLibrarysHighestShowTheNumberAndClearThePicture) {
  // GetMaxBmpID() + 1 is the first number past the library's range; the clear picture is loaded
  // first in each round, so the emptiness check shows an old picture is dropped and not merely
  // never set.
  for (int Number : {0, GetMaxBmpID() + 1, 1000}) {
    Button->SetGlyphIndex(BmpClear);
    ASSERT_FALSE(Button->Glyph()->Empty());
    Button->SetGlyphIndex(Number);
    EXPECT_EQ(Button->GlyphIndex(), Number);
    EXPECT_EQ(Button->Caption(), std::to_string(Number));
    EXPECT_TRUE(Button->Glyph()->Empty()) << Number;
  }
  EXPECT_TRUE(THeadlessDriver::Dialogs().empty());
}

TEST_F(GSpeedButtonTest, APictureThatCannotBeLoadedIsReportedAndTheNumberStaysAsCaption) {
  const int Missing = 20;  // below the highest, but the library has no picture of it
  // A picture is loaded first, so the empty glyph afterwards shows that the failed load also
  // cleared it.
  Button->SetGlyphIndex(BmpLookup);
  Button->SetGlyphIndex(Missing);
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  ExpectErrorBox(THeadlessDriver::Dialogs()[0], "读取 BMP 发生错误");
  EXPECT_EQ(Button->Caption(), "20");
  // The lookup picture does not stay on a button of another number.
  EXPECT_TRUE(Button->Glyph()->Empty());
  // The same number again changes nothing and asks nothing.
  Button->SetGlyphIndex(Missing);
  EXPECT_EQ(THeadlessDriver::Dialogs().size(), 1u);
}

class F2ButtonTest : public ::testing::Test {
 public:
  // The edit's right edge is 105 + 132 = 237, which the expected button rectangles below start
  // from.
  void SetUp() override { Edit->SetBounds(105, 25, 132, 21); }

  TLookupForm* Form() const { return Host.Form; }
  TRect Bounds(const TControl* Control) const { return Control->BoundsRect(); }

  TShownForm<> Host;
  TEdit* Other = Host.Form->Add<TEdit>();
  TEdit* Edit = Host.Form->Add<TEdit>();
  TF2Button* Button = Host.Form->Add<TF2Button>();
  std::vector<std::string> Clicks;
  void Clicked(TObject*) { Clicks.push_back("OnClick"); }
  // Used as Other's OnExit: moving the focus back to Other refuses any move away from it.
  void KeepFocus(TObject*) { Other->SetFocus(); }
  // Undoes whatever a case's Prepare may have set (control, OnExit guard, disabled or hidden edit)
  // and empties the click and lookup records, so the cases in one loop do not see each other.
  void Reset() {
    Clicks.clear();
    Form()->Lookups.clear();
    Other->OnExit = {};
    Button->SetF2Control(nullptr);
    Edit->SetEnabled(true);
    Edit->SetVisible(true);
  }
};

TEST_F(F2ButtonTest, IsCreatedFlatWithTheLookupPictureAndAGapOfTwo) {
  EXPECT_TRUE(Button->Flat());
  EXPECT_EQ(Button->GlyphIndex(), BmpLookup);
  EXPECT_FALSE(Button->Glyph()->Empty());
  EXPECT_TRUE(Button->AutoAlign());
  EXPECT_EQ(Button->Gap(), 2);
  EXPECT_EQ(Button->F2Control(), nullptr);
}

TEST_F(F2ButtonTest, SitsSquareBesideItsControlGapPixelsToTheRight) {
  Button->SetF2Control(Edit);
  // A square of the edit's height 21 at gap 2: left 237 + 2 = 239, right 239 + 21 = 260, top 25,
  // bottom 25 + 21 = 46.
  EXPECT_EQ(Bounds(Button), (TRect{239, 25, 260, 46}));

  // A new gap re-places the button at once: 237 + 5 = 242.
  Button->SetGap(5);
  EXPECT_EQ(Bounds(Button), (TRect{242, 25, 263, 46}));

  // Moving the control alone leaves the button; setting AutoAlign or the
  // control again re-places it.
  Edit->SetBounds(10, 50, 100, 24);
  EXPECT_EQ(Bounds(Button), (TRect{242, 25, 263, 46}));
  Button->SetAutoAlign(true);
  // The edit now spans 10 to 110 and is 24 high, so the left is 110 + 5 = 115 and the square grows
  // to 24.
  EXPECT_EQ(Bounds(Button), (TRect{115, 50, 139, 74}));
  Edit->SetTop(0);
  Button->SetF2Control(Edit);
  EXPECT_EQ(Bounds(Button), (TRect{115, 0, 139, 24}));
  Edit->SetTop(50);
  Button->SetAutoAlign(true);

  // With AutoAlign off, neither the gap nor a new control moves the button, so it stays at 115,50
  // even though Other's bounds differ.
  Button->SetAutoAlign(false);
  Button->SetGap(2);
  Edit->SetLeft(0);
  Button->SetF2Control(Other);
  EXPECT_EQ(Bounds(Button), (TRect{115, 50, 139, 74}));
}

TEST_F(F2ButtonTest, TwoButtonsOfOneParentCannotServeOneControl) {
  auto* Second = Form()->Add<TF2Button>();
  Button->SetF2Control(Edit);
  Second->SetF2Control(Other);
  // The second button's attempt is refused with one error box, and it keeps its earlier control.
  Second->SetF2Control(Edit);
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  ExpectErrorBox(THeadlessDriver::Dialogs()[0], "不能同时有两个 F2Button 指到同一个 Edit.");
  EXPECT_EQ(Second->F2Control(), Other);
  EXPECT_EQ(Button->F2Control(), Edit);

  // Released, the control may be served by the other button.
  Button->SetF2Control(nullptr);
  Second->SetF2Control(Edit);
  EXPECT_EQ(Second->F2Control(), Edit);

  // A button on another parent is not asked.
  auto* Panel = Form()->Add<TPanel>();
  auto* Elsewhere = Form()->Add<TF2Button>(Panel);
  Elsewhere->SetF2Control(Edit);
  EXPECT_EQ(Elsewhere->F2Control(), Edit);
  EXPECT_EQ(THeadlessDriver::Dialogs().size(), 1u);
}

TEST_F(F2ButtonTest, ForgetsItsControlWhenTheControlIsFreed) {
  Button->SetF2Control(Edit);
  // Freeing the edit clears the button's reference, so the later click has no control to focus and
  // adds no lookup request.
  Edit->Free();
  EXPECT_EQ(Button->F2Control(), nullptr);
  THeadlessDriver::Click(Button);
  EXPECT_TRUE(Form()->Lookups.empty());
}

TEST_F(F2ButtonTest, AClickFocusesTheControlAndAsksItsFormForTheLookup) {
  Button->OnClick = TNotifyEvent::Of<&F2ButtonTest::Clicked>(this);
  Button->SetF2Control(Edit);
  Other->SetFocus();
  // OnClick runs, then the edit takes the focus and exactly one lookup request for it is recorded.
  THeadlessDriver::Click(Button);
  EXPECT_EQ(Clicks, (std::vector<std::string>{"OnClick"}));
  EXPECT_TRUE(Edit->Focused());
  EXPECT_EQ(Form()->Lookups, (std::vector<TLookupRequest>{{Edit, 0}}));
}

TEST_F(F2ButtonTest, AClickWithoutAControlThatTakesTheFocusOnlyClicks) {
  struct TCase {
    const char* Name;
    void (*Prepare)(F2ButtonTest&);
  };
  const TCase Cases[] = {
      {"no control", [](F2ButtonTest&) {}},
      {"disabled control",
       [](F2ButtonTest& T) {
         T.Button->SetF2Control(T.Edit);
         T.Edit->SetEnabled(false);
       }},
      {"hidden control",
       [](F2ButtonTest& T) {
         T.Button->SetF2Control(T.Edit);
         T.Edit->SetVisible(false);
       }},
      // The old control's check keeps the focus on it.
      {"focus refused",
       [](F2ButtonTest& T) {
         T.Button->SetF2Control(T.Edit);
         T.Other->SetFocus();
         T.Other->OnExit = TNotifyEvent::Of<&F2ButtonTest::KeepFocus>(&T);
       }},
  };
  // Reset runs before Prepare, so each case starts from a released button, an enabled and visible
  // edit and no OnExit guard; OnClick is set after Prepare.
  for (const TCase& Case : Cases) {
    Reset();
    Case.Prepare(*this);
    Button->OnClick = TNotifyEvent::Of<&F2ButtonTest::Clicked>(this);
    THeadlessDriver::Click(Button);
    EXPECT_EQ(Clicks, (std::vector<std::string>{"OnClick"})) << Case.Name;
    // In every case OnClick still runs, but no lookup is requested.
    EXPECT_TRUE(Form()->Lookups.empty()) << Case.Name;
  }
}

}  // namespace
