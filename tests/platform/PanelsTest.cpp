/*
 * Tests panels, group boxes and splitters on a shown 400 by 300 form driven by the headless widget
 * set. Layout is checked through an alClient child, whose bounds show how much room a panel's
 * bevels and border or a group box's caption take. Painting is checked through the canvas's pixels
 * and recorded text. Splitter tests drag with the mouse through the driver and read the
 * neighbour's new width or height. They include a handler that changes or refuses the size and a
 * neighbour freed in the middle of a drag.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Canvas.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Panels.h"
#include "platform/ui/Splitter.h"
#include "tests/platform/UiTestForms.h"

namespace {

class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    THeadlessDriver::Reset();
    Form = CreateForm<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Form->Show();
  }
  void TearDown() override { Form->Free(); }

  // Each control is owned by the form, so the form's Free in TearDown frees whatever a test
  // leaves. Parent may be the form or a container on it.
  template <class T>
  T* Add(TWinControl* Parent, TAlign Align = alNone) {
    T* C = new T(Form);
    C->SetParent(Parent);
    C->SetAlign(Align);
    return C;
  }

  // Drags the splitter by Delta along its axis.
  static void Drag(TSplitter* S, int Delta) {
    // Left and right splitters move along x, top and bottom ones along y. The press is at (1,1),
    // and the move and release are offset by Delta on that axis only.
    bool Across = S->Align() == alLeft || S->Align() == alRight;
    THeadlessDriver::MouseDown(S, mbLeft, 1, 1);
    THeadlessDriver::MouseMove(S, 1 + (Across ? Delta : 0), 1 + (Across ? 0 : Delta));
    THeadlessDriver::MouseUp(S, mbLeft, 1 + (Across ? Delta : 0), 1 + (Across ? 0 : Delta));
  }

  TForm* Form = nullptr;
};

}  // namespace

TEST_F(PanelsTest, BevelsAndBorderNarrowThePanelsClientArea) {
  struct TCase {
    TPanelBevel Outer, Inner;
    int BevelWidth, BorderWidth;
    TFormBorderStyle Style;
    int Inset;
  };
  // Inset adds each bevel's width, the border width and 1 for a single border style. For example,
  // lowered at 1 with border 3 and bsSingle gives 1+3+1=5, and raised plus lowered at width 2
  // gives 4.
  const TCase Cases[] = {
      {bvNone, bvNone, 1, 0, bsNone, 0},    {bvRaised, bvNone, 1, 0, bsNone, 1},
      {bvRaised, bvLowered, 2, 0, bsNone, 4}, {bvLowered, bvNone, 1, 3, bsSingle, 5},
  };
  auto* Panel = Add<TPanel>(Form);
  Panel->SetBounds(0, 0, 100, 60);
  auto* Child = Add<TUiTestPanel>(Panel, alClient);
  for (const TCase& Case : Cases) {
    Panel->SetBevelOuter(Case.Outer);
    Panel->SetBevelInner(Case.Inner);
    Panel->SetBevelWidth(Case.BevelWidth);
    Panel->SetBorderWidth(Case.BorderWidth);
    Panel->SetBorderStyle(Case.Style);
    int I = Case.Inset;
    EXPECT_EQ(Child->BoundsRect(), Rect(I, I, 100 - I, 60 - I)) << "inset " << I;
  }
  // bsDialog is not accepted for a panel; setting it throws.
  EXPECT_THROW(Panel->SetBorderStyle(bsDialog), EInvalidControlOperation);
}

TEST_F(PanelsTest, APanelPaintsItsBevelAndCaption) {
  auto* Panel = Add<TPanel>(Form);
  Panel->SetBounds(0, 0, 100, 40);
  Panel->SetCaption("周期性");
  Panel->Repaint();
  TCanvas* C = Panel->Canvas();
  // With the outer bevel the panel starts with, the top-left pixel is highlight and the
  // bottom-right pixel is shadow; making the bevel lowered turns the corner to shadow.
  EXPECT_EQ(C->Pixel(0, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(C->Pixel(99, 39), ColorToRGB(clBtnShadow));
  ASSERT_EQ(C->TextDrawn().size(), 1u);
  // Three 11-wide characters centred both ways.
  EXPECT_EQ(C->TextDrawn()[0].Rect, Bounds(33, 14, 33, 11));
  Panel->SetBevelOuter(bvLowered);
  Panel->Repaint();
  EXPECT_EQ(C->Pixel(0, 0), ColorToRGB(clBtnShadow));
}

TEST_F(PanelsTest, AGroupBoxKeepsItsChildrenBelowTheCaption) {
  auto* Group = Add<TGroupBox>(Form);
  Group->SetBounds(0, 0, 200, 100);
  auto* Child = Add<TUiTestPanel>(Group, alClient);
  // The caption's line is as high as the font's characters (11).
  EXPECT_EQ(Child->BoundsRect(), Rect(2, 13, 198, 98));
  Group->Font()->SetHeight(-15);
  // With 15-high characters the child's top becomes 2+15 = 17.
  EXPECT_EQ(Child->Top(), 17);
}

// The frame's top line stops where the caption stands.
TEST_F(PanelsTest, AGroupBoxsCaptionInterruptsTheFrame) {
  auto* Group = Add<TGroupBox>(Form);
  Group->SetBounds(0, 0, 200, 100);
  Group->SetCaption("WWWWWWWW");
  Group->Repaint();
  // Line is the frame's top line, half a character down. Right is where the caption ends, 8 pixels
  // in plus its width.
  const int Line = Group->Canvas()->TextExtent("0").cy / 2;
  const int Right = 8 + Group->Canvas()->TextExtent("WWWWWWWW").cx;
  EXPECT_NE(Group->Canvas()->Pixel(Right + 20, Line), ColorToRGB(Group->Color())) << "the frame outside the caption";
  for (int X = 8; X < Right; ++X)
    EXPECT_NE(Group->Canvas()->Pixel(X, Line), ColorToRGB(clBtnShadow)) << "the frame's line under the caption at " << X;
}

TEST_F(PanelsTest, AGroupBoxsAcceleratorFocusesItsFirstControl) {
  auto* Group = Add<TGroupBox>(Form);
  auto* Inside = Add<TUiTestEdit>(Group);
  Group->SetCaption("&Notify");
  THeadlessDriver::PressKey('N', {ssAlt});
  EXPECT_EQ(Form->ActiveControl(), Inside);
}

TEST_F(PanelsTest, ASplitterResizesTheControlItTouches) {
  struct TCase {
    TAlign Align;
    int Delta;
    int Expected;
  };
  // The neighbour is 100 in a 400 x 300 form; at least 30 must stay each side.
  const TCase Cases[] = {
      {alLeft, 40, 140}, {alLeft, -50, 50}, {alLeft, -90, 0}, {alLeft, -75, 30}, {alLeft, 500, 367},
      {alRight, 40, 60}, {alTop, 20, 120},  {alBottom, -20, 120},
  };
  // A left neighbour grows from 100 to 140 at +40. At -75 it would keep 25, which is under 30, so
  // it stays at 30; at -90 it collapses to 0. At +500 it stops at 367, which is 400 less the
  // 3-wide splitter less 30. Right and bottom neighbours shrink or grow the other way.
  for (const TCase& Case : Cases) {
    auto* Neighbour = Add<TUiTestPanel>(Form);
    bool Across = Case.Align == alLeft || Case.Align == alRight;
    Neighbour->SetBounds(0, 0, 100, 100);
    Neighbour->SetAlign(Case.Align);
    auto* Splitter = Add<TSplitter>(Form);
    // Placed after the neighbour, so the layout puts it next to it.
    Splitter->SetBounds(Case.Align == alLeft ? 100 : Case.Align == alRight ? 290 : 0,
                        Case.Align == alTop ? 100 : Case.Align == alBottom ? 190 : 0, 3, 3);
    Splitter->SetAlign(Case.Align);
    // FindControl must return this neighbour, or the drag would resize some other control.
    ASSERT_EQ(Splitter->FindControl(), Neighbour) << Case.Align;
    Drag(Splitter, Case.Delta);
    EXPECT_EQ(Across ? Neighbour->Width() : Neighbour->Height(), Case.Expected)
        << "align " << Case.Align << " by " << Case.Delta;
    // Both controls are freed at the end of each case, so the next case's neighbour is the only
    // aligned panel.
    Splitter->Free();
    Neighbour->Free();
  }
}

TEST_F(PanelsTest, OnCanResizeCanChangeOrRefuseTheSize) {
  struct THandler {
    int Asked = -1;
    bool Refuse = false;
    void CanResize(TObject*, int& NewSize, bool& Accept) {
      Asked = NewSize;
      if (Refuse) Accept = false;
      else NewSize = 77;
    }
  } Handler;
  auto* Neighbour = Add<TUiTestPanel>(Form);
  Neighbour->SetBounds(0, 0, 100, 100);
  Neighbour->SetAlign(alLeft);
  auto* Splitter = Add<TSplitter>(Form, alLeft);
  Splitter->OnCanResize = TCanResizeEvent::Of<&THandler::CanResize>(&Handler);
  Drag(Splitter, 20);
  // The drag proposes 120, and the handler's 77 is the width applied. When the handler refuses,
  // the next drag leaves the 77 in place.
  EXPECT_EQ(Handler.Asked, 120);
  EXPECT_EQ(Neighbour->Width(), 77);
  Handler.Refuse = true;
  Drag(Splitter, 20);
  EXPECT_EQ(Neighbour->Width(), 77);
}

// The neighbour may go while the mouse is down (a handler frees it); the
// release then resizes nothing and reports no move.
TEST_F(PanelsTest, ANeighbourFreedDuringADragEndsTheDrag) {
  struct TMoves {
    int Count = 0;
    void Moved(TObject*) { ++Count; }
  } Moves;
  auto* Neighbour = Add<TUiTestPanel>(Form);
  Neighbour->SetBounds(0, 0, 100, 100);
  Neighbour->SetAlign(alLeft);
  auto* Splitter = Add<TSplitter>(Form, alLeft);
  Splitter->OnMoved = TNotifyEvent::Of<&TMoves::Moved>(&Moves);
  THeadlessDriver::MouseDown(Splitter, mbLeft, 1, 1);
  // The neighbour is freed between the press and the release, which comes 20 pixels to the right.
  Neighbour->Free();
  THeadlessDriver::MouseUp(Splitter, mbLeft, 21, 1);
  EXPECT_EQ(Moves.Count, 0);
  // Left stays 0, so the release did not move the splitter by the 20 pixels dragged.
  EXPECT_EQ(Splitter->Left(), 0);
}
