/*
 * Tests TBitCheckBox in a headless control host. SetUp adds one box and hooks its OnClick to
 * record the state at each click. The tests drive the box by mouse, keyboard and property setters,
 * then read the text pieces and pixels the canvas records during a fresh paint. They pin down the
 * default size and glyphs, the order the states cycle in, which inputs run OnClick, and where the
 * caption, focus frame and glyph are drawn. They also cover how disabled text and glyph frames
 * look and how frame counts are clamped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/BitCheckBox.h"
#include "controls/CheckGlyphs.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Keys.h"
#include "tests/platform/ControlHost.h"

namespace {

class BitCheckBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Box = Host.Add<TBitCheckBox>();
    Box->SetName("chkNotify");
    Box->OnClick = TNotifyEvent::Of<&BitCheckBoxTest::Clicked>(this);
  }

  // Records the state OnClick sees; comparing it with the state read after each click shows that
  // the state changes before the handler runs.
  void Clicked(TObject* /*Sender*/) { ClickStates.push_back(Box->State()); }

  // The text pieces of one fresh paint.
  std::vector<TTextRecord> Paint() {
    // Clearing first means only the pieces drawn by this repaint are returned.
    Box->Canvas()->ClearTextDrawn();
    Box->Repaint();
    return Box->Canvas()->TextDrawn();
  }

  // A picture of Frames frames of 14 x 14, frame i in Colours[i], with a
  // white (transparent) bottom-left pixel.
  static std::unique_ptr<TBitmap> Frames(int Width, const std::vector<TColor>& Colours) {
    auto Picture = std::make_unique<TBitmap>(Width, 14);
    for (int X = 0; X < Width; ++X)
      for (int Y = 0; Y < 14; ++Y) Picture->SetPixel(X, Y, Colours[static_cast<size_t>(X / 14) % Colours.size()]);
    Picture->SetPixel(0, 13, clWhite);
    return Picture;
  }

  TControlHost Host;
  TBitCheckBox* Box = nullptr;
  std::vector<TCheckBoxState> ClickStates;
};

TEST_F(BitCheckBoxTest, StartsAsTheClassicBox) {
  // By default the box is 97 by 17, unchecked, with its caption right of the glyph, and each
  // built-in glyph is 19 by 14 with one frame.
  EXPECT_EQ(Box->Width(), 97);
  EXPECT_EQ(Box->Height(), 17);
  EXPECT_TRUE(Box->TabStop());
  EXPECT_TRUE(Box->ParentCtl3D());
  EXPECT_EQ(Box->Alignment(), taRightJustify);
  EXPECT_EQ(Box->State(), cbUnchecked);
  for (TBitmap* Glyph : {Box->CheckedGlyph(), Box->UncheckedGlyph(), Box->GrayedGlyph()}) {
    EXPECT_EQ(Glyph->Width(), 19);
    EXPECT_EQ(Glyph->Height(), 14);
  }
  EXPECT_EQ(Box->CheckedNumGlyphs(), 1);
}

TEST_F(BitCheckBoxTest, ClicksCycleTheStatesAndOnClickSeesTheNewState) {
  struct TCase {
    bool AllowGrayed;
    std::vector<TCheckBoxState> Expected;
  };
  // Without AllowGrayed, clicks alternate between checked and unchecked; with it, the order from
  // unchecked is grayed, checked, unchecked.
  const TCase Cases[] = {
      {false, {cbChecked, cbUnchecked, cbChecked}},
      {true, {cbGrayed, cbChecked, cbUnchecked}},
  };
  for (const TCase& Case : Cases) {
    // Both cases start from unchecked, whatever the previous case left.
    Box->SetState(cbUnchecked);
    Box->SetAllowGrayed(Case.AllowGrayed);
    ClickStates.clear();
    std::vector<TCheckBoxState> Seen;
    for (int I = 0; I < 3; ++I) {
      THeadlessDriver::Click(Box);
      Seen.push_back(Box->State());
    }
    EXPECT_EQ(Seen, Case.Expected) << "AllowGrayed " << Case.AllowGrayed;
    EXPECT_EQ(ClickStates, Case.Expected);
  }
}

TEST_F(BitCheckBoxTest, ADoubleClickIsTwoClicks) {
  int DoubleClicks = 0;
  struct TCounter {
    int* Count;
    void Count1(TObject*) { ++*Count; }
  } Counter{&DoubleClicks};
  Box->OnDblClick = TNotifyEvent::Of<&TCounter::Count1>(&Counter);
  THeadlessDriver::DoubleClick(Box);
  // The double click arrives as two clicks, checking and then unchecking, and OnDblClick never
  // fires.
  EXPECT_EQ(ClickStates, (std::vector<TCheckBoxState>{cbChecked, cbUnchecked}));
  EXPECT_EQ(DoubleClicks, 0);
}

TEST_F(BitCheckBoxTest, SettingTheStateRunsNoClick) {
  Box->SetChecked(true);
  EXPECT_EQ(Box->State(), cbChecked);
  Box->SetState(cbGrayed);
  EXPECT_FALSE(Box->Checked());
  EXPECT_TRUE(ClickStates.empty());
}

TEST_F(BitCheckBoxTest, SpaceClicksTheFocusedBox) {
  Box->SetFocus();
  // Space on the focused box counts as a click and runs OnClick, unlike the accelerator in the
  // next test.
  THeadlessDriver::PressKey(VK_SPACE);
  EXPECT_TRUE(Box->Checked());
  EXPECT_EQ(ClickStates, (std::vector<TCheckBoxState>{cbChecked}));
}

TEST_F(BitCheckBoxTest, TheAcceleratorFocusesAndTogglesWithoutAClick) {
  Box->SetCaption("生成&Log文档");
  auto* Other = Host.Add<TBitCheckBox>();
  Other->SetFocus();
  // Alt+L matches the letter after the & in the caption: the box takes the focus and toggles, yet
  // OnClick does not run.
  THeadlessDriver::PressKey('L', {ssAlt});
  EXPECT_TRUE(Box->Checked());
  EXPECT_TRUE(Box->Focused());
  EXPECT_TRUE(ClickStates.empty());

  // A disabled box leaves its accelerator alone.
  Other->SetFocus();
  Box->SetEnabled(false);
  // While the box is disabled, Alt+L changes neither its state nor the focus.
  THeadlessDriver::PressKey('L', {ssAlt});
  EXPECT_TRUE(Box->Checked());
  EXPECT_TRUE(Other->Focused());
}

TEST_F(BitCheckBoxTest, AMouseClickTakesTheFocus) {
  auto* Other = Host.Add<TBitCheckBox>();
  Other->SetFocus();
  Box->SetTabStop(false);  // so the driver does not focus it before the click
  THeadlessDriver::Click(Box);
  EXPECT_TRUE(Box->Focused());
}

// The caption's rectangle shows in the focus frame around it, one pixel wider.
TEST_F(BitCheckBoxTest, TheCaptionSitsBesideTheBoxAndTheFocusFramesIt) {
  struct TCase {
    TAlignment Alignment;
    std::string Caption;
    TRect Text;   // where the caption's letters go
    TRect Frame;  // the focus frame
    int GlyphX;
  };
  // Font height 11: 11 high, 6 per ASCII and 11 per other character; box 19 wide.
  const TCase Cases[] = {
      {taRightJustify, "完成后通知", {23, 2, 78, 13}, {22, 0, 79, 16}, 0},
      {taRightJustify, "生成&Log文档", {23, 2, 85, 13}, {22, 0, 86, 16}, 0},
      {taLeftJustify, "完成后通知", {1, 2, 56, 13}, {0, 0, 57, 16}, 78},
  };
  // Traced from the font sizes: five wide characters take 55 pixels, so the caption runs from 23
  // to 78. In "生成&Log文档" the & takes no width, leaving 3 x 6 + 4 x 11 = 62, from 23 to 85.
  // Left-justified, the caption starts at 1 and the glyph sits at 97 - 19 = 78.
  Box->SetColor(clRed);
  Box->SetFocus();
  for (const TCase& Case : Cases) {
    Box->SetAlignment(Case.Alignment);
    Box->SetCaption(Case.Caption);
    auto Texts = Paint();
    ASSERT_EQ(Texts.size(), 1u) << Case.Caption;
    EXPECT_EQ(Texts[0].Rect, Case.Text) << Case.Caption;
    TCanvas* C = Box->Canvas();
    // The focus frame inverts the background, so on red its pixels read red XOR white.
    const TColor Inverted = clRed ^ 0xFFFFFF;
    EXPECT_EQ(C->Pixel(Case.Frame.Left, Case.Frame.Top), Inverted) << Case.Caption;
    EXPECT_EQ(C->Pixel(Case.Frame.Left, Case.Frame.Bottom - 1), Inverted) << Case.Caption;
    EXPECT_EQ(C->Pixel(Case.Frame.Right - 1, Case.Frame.Top + 2), Inverted) << Case.Caption;
    // The pixel just past the frame's right edge keeps the background colour.
    EXPECT_EQ(C->Pixel(Case.Frame.Right, Case.Frame.Top), clRed) << Case.Caption;
    // The box's top-left corner pixel is transparent: the colour shows.
    EXPECT_EQ(C->Pixel(Case.GlyphX, 1), clRed) << Case.Caption;
    EXPECT_NE(C->Pixel(Case.GlyphX + 2, 2), clRed) << Case.Caption;
  }
  Host.Add<TBitCheckBox>()->SetFocus();
  Box->SetAlignment(taRightJustify);
  Paint();
  // Once another box has the focus, no frame is drawn at 22,0.
  EXPECT_EQ(Box->Canvas()->Pixel(22, 0), clRed);
}

TEST_F(BitCheckBoxTest, TheGlyphOfTheStateIsDrawnWithItsTransparentPixelsInTheColour) {
  Box->SetColor(clLime);
  for (TCheckBoxState State : {cbUnchecked, cbChecked, cbGrayed}) {
    Box->SetState(State);
    Paint();
    TBitmap Glyph;
    LoadCheckGlyph(&Glyph, State == cbChecked ? "CHECKED" : State == cbGrayed ? "GRAYED" : "UNCHECKED");
    for (int Y = 0; Y < Glyph.Height(); ++Y)
      for (int X = 0; X < Glyph.Width(); ++X) {
        TColor Expected = Glyph.Pixel(X, Y) == Glyph.TransparentColor() ? clLime : Glyph.Pixel(X, Y);
        // The glyph is drawn one row down inside the 17-high box, and its transparent pixels take
        // the box colour.
        ASSERT_EQ(Box->Canvas()->Pixel(X, Y + 1), Expected) << State << " " << X << "," << Y;
      }
  }
}

TEST_F(BitCheckBoxTest, ADisabledCaptionIsGrayWithAHighlightUnderItOnlyIn3D) {
  Box->SetCaption("变动日期");
  Box->SetEnabled(false);
  struct TCase {
    bool Ctl3D;
    std::vector<TColor> Colours;
  };
  // In 3D a highlight copy is drawn first, one pixel right and down from the gray text at 23; flat
  // mode draws only the gray text.
  const TCase Cases[] = {{true, {clBtnHighlight, clGrayText}}, {false, {clGrayText}}};
  for (const TCase& Case : Cases) {
    Box->SetCtl3D(Case.Ctl3D);
    auto Texts = Paint();
    ASSERT_EQ(Texts.size(), Case.Colours.size());
    for (size_t I = 0; I < Texts.size(); ++I) {
      EXPECT_EQ(Texts[I].Color, Case.Colours[I]);
      EXPECT_EQ(Texts[I].Text, "变动日期");
    }
    TRect Gray = Texts.back().Rect;
    EXPECT_EQ(Gray.Left, 23);
    if (Case.Ctl3D) {
      EXPECT_EQ(Texts[0].Rect.Left, Gray.Left + 1);
      EXPECT_EQ(Texts[0].Rect.Top, Gray.Top + 1);
    }
  }
  Box->SetEnabled(true);
  // Once the box is enabled again, the text takes the font's colour.
  Box->Font()->SetColor(clNavy);
  auto Texts = Paint();
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0].Color, clNavy);
}

TEST_F(BitCheckBoxTest, AssignedGlyphsGetTheirFrameCountAndDisabledUsesTheSecond) {
  struct TCase {
    int Width;
    int Frames;
  };
  // 20 is no whole multiple of 14: the count stays as it was (1).
  const TCase Cases[] = {{14, 1}, {28, 2}, {42, 2}, {20, 1}};
  // The frame count is the width divided by 14, kept to at most two: 14 gives 1, 28 gives 2, and
  // 42, which holds three frames, still gives 2.
  for (const TCase& Case : Cases) {
    // The count is reset before each picture, so no case inherits the previous case's count.
    Box->SetCheckedNumGlyphs(1);
    auto Picture = Frames(Case.Width, {clGreen, clBlue, clPurple});
    Box->SetCheckedGlyph(Picture.get());
    EXPECT_EQ(Box->CheckedNumGlyphs(), Case.Frames) << Case.Width;
    EXPECT_EQ(Box->CheckedGlyph()->Width(), Case.Width);
  }

  auto Picture = Frames(28, {clGreen, clBlue});
  Box->SetCheckedGlyph(Picture.get());
  Picture->SetPixel(5, 5, clRed);  // the box keeps its own copy
  Box->SetChecked(true);
  Paint();
  // Pixel 5,5 falls in the first 14 columns, the green frame; when disabled, the same spot shows
  // the second, blue frame.
  EXPECT_EQ(Box->Canvas()->Pixel(5, 5), clGreen);
  Box->SetEnabled(false);
  Paint();
  EXPECT_EQ(Box->Canvas()->Pixel(5, 5), clBlue);

  // Nil puts the built-in picture back, with one frame.
  Box->SetCheckedGlyph(nullptr);
  // Clearing the glyph brings back the 19-wide built-in checked glyph with one frame.
  EXPECT_EQ(Box->CheckedGlyph()->Width(), 19);
  EXPECT_EQ(Box->CheckedNumGlyphs(), 1);
}

TEST_F(BitCheckBoxTest, ADisabledOneFrameBoxDrawsTheSamePicture) {
  Paint();
  std::vector<TColor> Enabled;
  for (int X = 0; X < 19; ++X)
    for (int Y = 0; Y < 17; ++Y) Enabled.push_back(Box->Canvas()->Pixel(X, Y));
  Box->SetEnabled(false);
  Paint();
  std::vector<TColor> Disabled;
  for (int X = 0; X < 19; ++X)
    for (int Y = 0; Y < 17; ++Y) Disabled.push_back(Box->Canvas()->Pixel(X, Y));
  // With one frame, the disabled box paints the same 19 by 17 pixels as the enabled one.
  EXPECT_EQ(Disabled, Enabled);
}

TEST_F(BitCheckBoxTest, FrameCountsAreLimitedToOneOrTwo) {
  // A count below one becomes one, and a count above two becomes two.
  const std::pair<int, int> Cases[] = {{0, 1}, {-3, 1}, {1, 1}, {2, 2}, {7, 2}};
  for (auto [Given, Kept] : Cases) {
    Box->SetGrayedNumGlyphs(Given);
    EXPECT_EQ(Box->GrayedNumGlyphs(), Kept) << Given;
  }
  // Centred alignment is refused with EInvalidControlOperation.
  EXPECT_THROW(Box->SetAlignment(taCenter), EInvalidControlOperation);
}

}  // namespace
