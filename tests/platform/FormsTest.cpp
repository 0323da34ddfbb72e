/*
 * Exercises forms and controls under the headless driver: focus and tab order, key routing through
 * key preview, Esc/Enter/accelerator buttons, closing, message dispatch, modal loops, message
 * dialogs, alignment, inherited fonts and Ctl3D, coordinate conversion and canvas drawing. The
 * fixture resets the driver, creates and shows a TUiSampleForm, then clears its Log, so every log
 * expectation holds only what the test itself caused. Modal tests replace the user with a driver
 * callback or queued answers. Dialogs are recorded by the driver and read back after they are
 * freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/components/FormReader.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HeadlessWidgetSet.h"
#include "platform/ui/Keys.h"
#include "tests/platform/UiTestForms.h"

namespace {

using Strings = std::vector<std::string>;

class FormsTest : public ::testing::Test {
 protected:
  // Log is cleared after Show, so events raised by showing the form never appear in a test's
  // expected log.
  void SetUp() override {
    THeadlessDriver::Reset();
    Form = CreateForm<TUiSampleForm>(nullptr);
    Form->Show();
    Form->Log.clear();
  }
  // The close test frees the form through a posted message and nulls Form, so the check keeps that
  // form from being freed twice; ProcessMessages then drains whatever is still queued.
  void TearDown() override {
    if (Form != nullptr) Form->Free();
    Application().ProcessMessages();
  }

  // Returns "-" when nothing is focused, so focus checks stay plain string comparisons.
  std::string Focused() const { return Form->ActiveControl() ? Form->ActiveControl()->Name() : "-"; }

  TUiSampleForm* Form = nullptr;
};

TEST_F(FormsTest, ShowingFocusesTheFirstControlInTabOrder) { EXPECT_EQ(Focused(), "edFirst"); }

// From edFirst, five Tabs visit the controls inside the panels and wrap back to edFirst; five
// Shift+Tabs must give the same cycle reversed.
TEST_F(FormsTest, TabWalksTheTabOrderThroughNestedPanelsBothWays) {
  Strings Forward, Backward;
  for (int I = 0; I < 5; ++I) {
    THeadlessDriver::PressKey(VK_TAB);
    Forward.push_back(Focused());
  }
  for (int I = 0; I < 5; ++I) {
    THeadlessDriver::PressKey(VK_TAB, {ssShift});
    Backward.push_back(Focused());
  }
  EXPECT_EQ(Forward, (Strings{"edA", "edB", "edC", "btnCancel", "edFirst"}));
  EXPECT_EQ(Backward, (Strings{"btnCancel", "edC", "edB", "edA", "edFirst"}));
}

// edC sits in pnlBottom, so hiding the panel removes edC too: from edFirst, Tab skips disabled edA
// to reach edB, then skips edC to reach btnCancel.
TEST_F(FormsTest, TabSkipsControlsThatCannotTakeTheFocus) {
  Form->edA->SetEnabled(false);
  Form->pnlBottom->SetVisible(false);
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Focused(), "edB");
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Focused(), "btnCancel");
}

// The tab orders a resource gives are applied once it is read, the lowest
// first; panels without one keep their place among the rest.
TEST(TabOrderResourceTest, ReadTabOrdersArrangeTheSiblings) {
  // Orders holds one entry per panel p0, p1, ...: its TabOrder, or -1 to write none. Expected
  // lists the panel indices in the order GetTabOrderList returns them.
  struct TCase {
    const char* What;
    std::vector<int> Orders;  // a panel each, -1 for none
    std::vector<int> Expected;
  };
  std::vector<int> Descending, EvensFirst;
  for (int I = 0; I < 40; ++I) {
    Descending.push_back(39 - I);
    EvensFirst.push_back(I % 2 == 0 ? I / 2 : 20 + I / 2);
  }
  std::vector<int> Evens, Odds;
  // Builds 0, 2, ..., 38 followed by 1, 3, ..., 39: the expected order for EvensFirst.
  for (int I = 0; I < 40; ++I) (I % 2 == 0 ? Evens : Odds).push_back(I);
  Evens.insert(Evens.end(), Odds.begin(), Odds.end());
  // In "one tied", p2 (order 0) comes first, and of the two panels given 1 the later one, p1,
  // comes before p0. In "one missing", p0 without an order ends after p1 and p2.
  const TCase Cases[] = {
      {"none given", {-1, -1, -1}, {0, 1, 2}},
      {"all given", {2, 0, 1}, {1, 2, 0}},
      {"one tied", {1, 1, 0}, {2, 1, 0}},
      {"one missing", {-1, 0, 1}, {1, 2, 0}},
      {"many, last first", Descending, Descending},
      {"many interleaved", EvensFirst, Evens},
  };
  // One reset serves all cases because each case builds and frees a form of its own.
  THeadlessDriver::Reset();
  for (const TCase& C : Cases) {
    std::string Text = "object frmTabs: TForm\n";
    for (size_t I = 0; I < C.Orders.size(); ++I) {
      Text += "  object p" + std::to_string(I) + ": TPanel\n";
      if (C.Orders[I] >= 0) Text += "    TabOrder = " + std::to_string(C.Orders[I]) + "\n";
      Text += "  end\n";
    }
    Text += "end\n";
    auto* Form = CreateForm<TForm>(nullptr);
    ReadComponentText(Form, Text, "tabs");
    std::vector<TWinControl*> Order;
    Form->GetTabOrderList(Order);
    std::vector<int> Got;
    // Panels are named "p" plus their index, so dropping the first character gives the index back.
    for (TWinControl* W : Order) Got.push_back(std::stoi(W->Name().substr(1)));
    EXPECT_EQ(Got, C.Expected) << C.What;
    Form->Free();
  }
}

// Moving btnCancel to 0 shifts the siblings it passes up by one; an order past the end puts it
// last, which is 3 here.
TEST_F(FormsTest, TabOrderRenumbersTheSiblings) {
  Form->btnCancel->SetTabOrder(0);
  EXPECT_EQ(Form->btnCancel->TabOrder(), 0);
  EXPECT_EQ(Form->edFirst->TabOrder(), 1);
  EXPECT_EQ(Form->pnlTop->TabOrder(), 2);
  Form->btnCancel->SetTabOrder(99);
  EXPECT_EQ(Form->btnCancel->TabOrder(), 3);
}

// Log shows the focus path: leaving edFirst for edC enters pnlBottom before edC, and leaving edC
// for edA exits edC and then pnlBottom before entering edA.
TEST_F(FormsTest, ExitAndEnterRunUpToTheCommonParentThenDown) {
  Form->edC->SetFocus();
  Form->edA->SetFocus();
  EXPECT_EQ(Form->Log, (Strings{"exit edFirst", "enter pnlBottom", "enter edC", "exit edC", "exit pnlBottom",
                                "enter edA"}));
}

// With Refusing set, edC's exit handler refuses. Tab is still seen by the form's key preview (code
// 9), edC's exit runs, and no enter follows because the focus stays.
TEST_F(FormsTest, AnExitHandlerThatRefusesKeepsTheFocusAndStopsTheMove) {
  Form->edC->SetFocus();
  Form->Log.clear();
  Form->Refusing = Form->edC;
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Focused(), "edC");
  EXPECT_EQ(Form->Log, (Strings{"form key 9", "exit edC"}));
  EXPECT_TRUE(Form->edC->Focused());
}

// Probe reads the form's ActiveControl from inside edFirst's OnExit; it must already be the new
// target, btnCancel, while FocusChangedFrom records edFirst as the control left.
TEST_F(FormsTest, DuringExitTheFormsActiveControlIsTheTarget) {
  TWinControl* SeenInExit = nullptr;
  struct TProbe {
    TUiSampleForm* Form;
    TWinControl** Seen;
    void Exit(TObject*) { *Seen = Form->ActiveControl(); }
  } Probe{Form, &SeenInExit};
  Form->edFirst->OnExit = TNotifyEvent::Of<&TProbe::Exit>(&Probe);
  Form->btnCancel->SetFocus();
  EXPECT_EQ(SeenInExit, Form->btnCancel);
  ASSERT_FALSE(Form->FocusChangedFrom.empty());
  EXPECT_EQ(Form->FocusChangedFrom.back(), Form->edFirst);
}

TEST_F(FormsTest, SetFocusOnADisabledOrHiddenControlRaises) {
  Form->edA->SetEnabled(false);
  Form->pnlBottom->SetVisible(false);
  // Both are cast so the initializer list has a single element type. edA is disabled, and edC is
  // hidden with its panel.
  for (TWinControl* C : {static_cast<TWinControl*>(Form->edA), static_cast<TWinControl*>(Form->edC)}) {
    EXPECT_FALSE(C->CanFocus());
    try {
      C->SetFocus();
      FAIL() << C->Name();
    } catch (const EInvalidOperation& E) {
      EXPECT_STREQ(E.what(), "Cannot focus a disabled or invisible window");
    }
  }
  EXPECT_EQ(Focused(), "edFirst");
}

// Freeing the focused control, or the panel holding it, must clear ActiveControl. A key pressed
// with nothing focused is then delivered without effect, and Tab starts again at edFirst.
TEST_F(FormsTest, FreeingTheFocusedControlOrItsPanelLeavesNoFocusBehind) {
  Form->edB->SetFocus();
  Form->edB->Free();
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Focused(), "edFirst");

  Form->edC->SetFocus();
  Form->pnlBottom->Free();
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  THeadlessDriver::PressKey('X');
  THeadlessDriver::PressKey(VK_TAB);
  EXPECT_EQ(Focused(), "edFirst");
}

// The sample form has key preview on, so each key is logged by the form first ("form key 88" for
// 'X'). The unshifted 'X' reaches edFirst as "x". SwallowKey makes the form consume 'Y'. Once
// preview is off, 'Z' reaches the edit and the log stays at two entries.
TEST_F(FormsTest, KeyPreviewSeesKeysFirstAndCanConsumeThem) {
  THeadlessDriver::PressKey('X');
  EXPECT_EQ(Form->edFirst->Typed, "x");
  Form->SwallowKey = 'Y';
  THeadlessDriver::PressKey('Y');
  EXPECT_EQ(Form->edFirst->Typed, "x");
  EXPECT_EQ(Form->Log, (Strings{"form key 88", "form key 89"}));
  Form->SetKeyPreview(false);
  THeadlessDriver::PressKey('Z');
  EXPECT_EQ(Form->edFirst->Typed, "xz");
  EXPECT_EQ(Form->Log.size(), 2u);
}

// Esc is first seen by the preview (27), then clicks btnCancel, whose click leaves the form's
// ModalResult at mrCancel.
TEST_F(FormsTest, EscReachesTheCancelButton) {
  THeadlessDriver::PressKey(VK_ESCAPE);
  EXPECT_EQ(Form->Log, (Strings{"form key 27", "cancel clicked"}));
  EXPECT_EQ(Form->ModalResult(), mrCancel);
}

// Ok is the default button, so Enter clicks it while an edit is focused. Once btnCancel holds the
// focus, Enter clicks btnCancel instead.
TEST_F(FormsTest, EnterClicksTheDefaultButtonUnlessAnotherButtonIsFocused) {
  auto* Ok = new TButton(Form);
  Ok->SetParent(Form);
  Ok->SetDefault(true);
  Ok->SetModalResult(mrOk);
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  Form->btnCancel->SetFocus();
  THeadlessDriver::PressKey(VK_RETURN);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
}

// The "&" in the caption makes Q the accelerator, so Alt+Q clicks the button.
TEST_F(FormsTest, AnAcceleratorClicksItsButton) {
  Form->btnCancel->SetCaption("&Quit");
  Form->btnCancel->SetFocus();
  THeadlessDriver::PressKey('Q', {ssAlt});
  EXPECT_EQ(Form->Log.back(), "cancel clicked");
}

// OnClose sets caFree, so a processed WM_CLOSE destroys the form. The posted message does nothing
// until ProcessMessages runs; afterwards the handle is no longer a window and posting to it fails.
// Form is nulled so TearDown does not free it again.
TEST_F(FormsTest, APostedCloseRequestFreesTheFormOnlyWhenMessagesAreProcessed) {
  bool Destroyed = false;
  struct TWatch {
    bool* Flag;
    void Close(TObject*, TCloseAction& Action) { Action = caFree; }
    void Destroy(TObject*) { *Flag = true; }
  } Watch{&Destroyed};
  Form->OnClose = TCloseEvent::Of<&TWatch::Close>(&Watch);
  Form->OnDestroy = TNotifyEvent::Of<&TWatch::Destroy>(&Watch);
  HWND Handle = Form->Handle();
  ASSERT_TRUE(PostMessage(Handle, WM_CLOSE, 0, 0));
  EXPECT_FALSE(Destroyed);
  EXPECT_TRUE(IsWindow(Handle));
  Application().ProcessMessages();
  EXPECT_TRUE(Destroyed);
  EXPECT_FALSE(IsWindow(Handle));
  EXPECT_FALSE(PostMessage(Handle, WM_CLOSE, 0, 0));
  Form = nullptr;
}

// A refusing OnCloseQuery keeps the form shown; once it allows, the default close action only
// hides the form.
TEST_F(FormsTest, CloseQueryCanRefuseAndTheDefaultActionHides) {
  struct TQuery {
    bool Allow = false;
    void Query(TObject*, bool& CanClose) { CanClose = Allow; }
  } Query;
  Form->OnCloseQuery = TCloseQueryEvent::Of<&TQuery::Query>(&Query);
  Form->Close();
  EXPECT_TRUE(Form->Visible());
  Query.Allow = true;
  Form->Close();
  EXPECT_FALSE(Form->Visible());
}

// SendMessage reaches the handler at once, while the posted message arrives only after
// ProcessMessages. Lookups records each message's LPARAM.
TEST_F(FormsTest, MessagesReachTheHandlerDeclaredForTheirNumber) {
  EXPECT_EQ(WM_USER + 10, 1034u);
  SendMessage(Form->Handle(), WM_USER + 10, 0, reinterpret_cast<LPARAM>(Form->edA));
  PostMessage(Form->Handle(), WM_USER + 10, 0, 7);
  EXPECT_EQ(Form->Lookups, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(Form->edA)}));
  Application().ProcessMessages();
  EXPECT_EQ(Form->Lookups.back(), 7);
}

// The driver clicks at the centre of the 40 x 20 bounds, hence "down 20,10", followed by OnClick,
// and the click also focuses edB.
TEST_F(FormsTest, AClickRunsOnClickAndMouseHandlersGetCoordinates) {
  struct TMouse {
    Strings Log;
    void Down(TObject*, TMouseButton, TShiftState, int X, int Y) {
      Log.push_back("down " + std::to_string(X) + "," + std::to_string(Y));
    }
    void Click(TObject*) { Log.push_back("click"); }
  } Mouse;
  Form->edB->OnMouseDown = TMouseEvent::Of<&TMouse::Down>(&Mouse);
  Form->edB->OnClick = TNotifyEvent::Of<&TMouse::Click>(&Mouse);
  Form->edB->SetBounds(0, 0, 40, 20);
  THeadlessDriver::Click(Form->edB);
  EXPECT_EQ(Mouse.Log, (Strings{"down 20,10", "click"}));
  EXPECT_EQ(Focused(), "edB");
  // A bare button-up (as posted after a dialog) is no click.
  Form->edB->Perform(WM_LBUTTONUP, MakeWParam(1, 1), 0);
  EXPECT_EQ(Mouse.Log.size(), 2u);
}

// The modal handler runs while the dialog is shown modally: it sees focus on edFirst, and the
// result it sets becomes ShowModal's result. After returning, the dialog is hidden.
TEST(ModalTest, ShowModalGivesTheResultTheDriversCallbackSet) {
  THeadlessDriver::Reset();
  TUiSampleForm* Dialog = CreateForm<TUiSampleForm>(nullptr);
  std::string SeenFocus;
  THeadlessDriver::SetModalHandler([&](TCustomForm& Form) {
    SeenFocus = Form.ActiveControl()->Name();
    Form.SetModalResult(mrRetry);
  });
  EXPECT_EQ(Dialog->ShowModal(), mrRetry);
  EXPECT_EQ(SeenFocus, "edFirst");
  EXPECT_FALSE(Dialog->Visible());
  // Without a user the window is closed: cancel.
  THeadlessDriver::SetModalHandler(nullptr);
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  Dialog->Free();
}

// Keys pressed inside the callback are routed like a user's, so Esc clicks the cancel button and
// ends the modal loop with mrCancel.
TEST(ModalTest, TheCallbackCanPressKeysLikeAUser) {
  THeadlessDriver::Reset();
  TUiSampleForm* Dialog = CreateForm<TUiSampleForm>(nullptr);
  THeadlessDriver::SetModalHandler([](TCustomForm&) { THeadlessDriver::PressKey(VK_ESCAPE); });
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
  EXPECT_EQ(Dialog->Log.back(), "cancel clicked");
  Dialog->Free();
}

// The driver records the caption, font and buttons as they are when the dialog is shown, and the
// record stays readable after the dialog is freed. The queued answer becomes the result.
TEST(DialogTest, ARelabelledButtonIsRecordedWithItsNewCaption) {
  THeadlessDriver::Reset();
  TMessageForm* Dialog = CreateMessageDialog("Delete?", mtConfirmation, mbYesNo);
  ASSERT_NE(Dialog->FindComponent("Yes"), nullptr);
  static_cast<TButton*>(Dialog->FindComponent("Yes"))->SetCaption("是(&Y)");
  Dialog->Font()->SetName("SimSun");
  THeadlessDriver::QueueAnswer(mrNo);
  EXPECT_EQ(Dialog->ShowModal(), mrNo);
  Dialog->Free();
  ASSERT_EQ(THeadlessDriver::Dialogs().size(), 1u);
  const TRecordedDialog& D = THeadlessDriver::Dialogs()[0];
  EXPECT_EQ(D.Text, "Delete?");
  EXPECT_EQ(D.Type, mtConfirmation);
  EXPECT_EQ(D.Caption, "Confirm");
  EXPECT_EQ(D.ButtonNames, (Strings{"Yes", "No"}));
  EXPECT_EQ(D.ButtonCaptions, (Strings{"是(&Y)", "&No"}));
  EXPECT_EQ(D.FontName, "SimSun");
}

// A dialog of a kind keeps room for its icon left of the text; the buttons
// stand below both, and the dialog is wide enough for all of them.
TEST(DialogTest, ADialogsIconTextAndButtonsDoNotOverlap) {
  THeadlessDriver::Reset();
  struct TCase {
    TMsgDlgType Type;
    bool Icon;
  } Cases[] = {{mtConfirmation, true}, {mtWarning, true}, {mtError, true}, {mtInformation, true}, {mtCustom, false}};
  for (const TCase& C : Cases) {
    // The deleter calls Free, so each case's dialog is freed when its loop iteration ends.
    SCOPED_TRACE(C.Type);
    std::unique_ptr<TMessageForm, void (*)(TMessageForm*)> Dialog(
        CreateMessageDialog("Document R001 was transferred. Go on?", C.Type, mbYesNo),
        [](TMessageForm* F) { F->Free(); });
    const TRect Icon = Dialog->IconBox(), Text = Dialog->TextBox();
    EXPECT_EQ(!Icon.IsEmpty(), C.Icon);
    TCanvas Measure;
    Measure.SetFont(Dialog->Font());
    // The text box is exactly as wide as the message measured in the dialog's own font.
    EXPECT_EQ(Text.Width(), Measure.TextWidth(Dialog->Message()));
    if (C.Icon) {
      EXPECT_GT(Text.Left, Icon.Right);
    }
    EXPECT_LE(Text.Right, Dialog->ClientWidth());
    for (const TButton* B : Dialog->Buttons()) {
      // Every button must sit below both the text and the icon, and end within the client width.
      EXPECT_GE(B->Top(), std::max(Text.Bottom, Icon.Bottom)) << B->Name();
      EXPECT_LE(B->Left() + B->Width(), Dialog->ClientWidth()) << B->Name();
    }
  }
}

// With nothing queued, a dialog answers with its first button's result; a queued answer wins
// instead. An empty button set (0) still answers mrOk.
TEST(DialogTest, DialogsAnswerFromTheQueueElseWithTheFirstButton) {
  THeadlessDriver::Reset();
  struct TCase {
    int Buttons;
    std::vector<int> Queued;
    int Expected;
  };
  const TCase Cases[] = {{3, {}, mrYes}, {4, {}, mrOk}, {3, {mrNo}, mrNo}, {0, {}, mrOk},
                         {static_cast<int>(mbAbortRetryIgnore.Bits()), {}, mrAbort}};
  for (const TCase& C : Cases) {
    for (int A : C.Queued) THeadlessDriver::QueueAnswer(A);
    EXPECT_EQ(MessageDlg("x", mtWarning, TMsgDlgButtons::FromBits(static_cast<uint64_t>(C.Buttons))), C.Expected)
        << C.Buttons;
  }
  // The MessageBox path is recorded as well: its title becomes the caption and the question icon
  // maps to mtConfirmation. ShowMessage offers a single OK button.
  EXPECT_EQ(Application().MessageBox("Sure?", "Title", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(THeadlessDriver::Dialogs().back().Caption, "Title");
  EXPECT_EQ(THeadlessDriver::Dialogs().back().Type, mtConfirmation);
  ShowMessage("Done");
  EXPECT_EQ(THeadlessDriver::Dialogs().back().ButtonNames, (Strings{"OK"}));
}

// On a 400 x 300 form, Bottom (40 high) takes rows 260 to 300, Left (80 wide) takes the rest of
// the height, and Pages, although added first, fills what is left: x 80 to 400, y 0 to 260. At 500
// x 200, Pages becomes 80 to 500 by 0 to 160. Hiding Bottom gives Left the full height.
TEST(AlignTest, BottomLeftAndClientShareTheClientArea) {
  auto* Form = new TForm(nullptr);
  Form->SetBounds(0, 0, 400, 300);
  auto Add = [&](TAlign Align, int W, int H) {
    auto* C = new TUiTestPanel(Form);
    C->SetBounds(0, 0, W, H);
    C->SetParent(Form);
    C->SetAlign(Align);
    return C;
  };
  TControl* Pages = Add(alClient, 10, 10);
  TControl* Left = Add(alLeft, 80, 10);
  TControl* Bottom = Add(alBottom, 10, 40);
  EXPECT_EQ(Bottom->BoundsRect(), Rect(0, 260, 400, 300));
  EXPECT_EQ(Left->BoundsRect(), Rect(0, 0, 80, 260));
  EXPECT_EQ(Pages->BoundsRect(), Rect(80, 0, 400, 260));
  Form->SetBounds(0, 0, 500, 200);
  EXPECT_EQ(Pages->BoundsRect(), Rect(80, 0, 500, 160));
  Bottom->SetVisible(false);
  EXPECT_EQ(Left->BoundsRect(), Rect(0, 0, 80, 200));
  Form->Free();
}

// Setting the panel's own font height turns ParentFont off, so the form's later font change is not
// followed. Turning ParentFont back on takes the whole parent font, including its size 8, so the
// height set earlier is lost.
TEST(ControlTest, ParentFontAndColourFollowTheParentUntilSetOwn) {
  auto* Form = new TForm(nullptr);
  auto* Panel = new TUiTestPanel(Form);
  Panel->SetParent(Form);
  Form->Font()->SetName("Tahoma");
  Form->SetColor(clRed);
  EXPECT_EQ(Panel->Font()->Name(), "Tahoma");
  EXPECT_EQ(Panel->Color(), clRed);
  Panel->Font()->SetHeight(-20);
  EXPECT_FALSE(Panel->ParentFont());
  Form->Font()->SetName("Arial");
  EXPECT_EQ(Panel->Font()->Name(), "Tahoma");
  Panel->SetParentFont(true);
  EXPECT_EQ(Panel->Font()->Name(), "Arial");
  EXPECT_EQ(Panel->Font()->Size(), 8);
  Form->Free();
}

// Inner follows Outer, which follows the form until Outer sets its own Ctl3D. Outer then ignores
// later form changes until ParentCtl3D is restored, and at that point both Outer and Inner take
// the form's false.
TEST(ControlTest, Ctl3DFollowsTheParentUntilSetOwn) {
  auto* Form = new TForm(nullptr);
  auto* Outer = new TUiTestPanel(Form);
  Outer->SetParent(Form);
  auto* Inner = new TUiTestPanel(Form);
  Inner->SetParent(Outer);
  EXPECT_TRUE(Inner->Ctl3D());
  Form->SetCtl3D(false);
  EXPECT_FALSE(Inner->Ctl3D());
  EXPECT_TRUE(Inner->ParentCtl3D());
  Outer->SetCtl3D(true);
  EXPECT_FALSE(Outer->ParentCtl3D());
  EXPECT_TRUE(Inner->Ctl3D());
  Form->SetCtl3D(true);
  Form->SetCtl3D(false);
  EXPECT_TRUE(Outer->Ctl3D());
  Outer->SetParentCtl3D(true);
  EXPECT_FALSE(Inner->Ctl3D());
  Form->Free();
}

// The panel's (1, 2) plus its offset (10, 20) plus the form's origin (100, 50) gives (111, 72),
// and the conversion back must give (1, 2).
TEST(ControlTest, ClientAndScreenCoordinatesConvert) {
  auto* Form = new TForm(nullptr);
  Form->SetBounds(100, 50, 300, 200);
  auto* Panel = new TUiTestPanel(Form);
  Panel->SetParent(Form);
  Panel->SetBounds(10, 20, 50, 50);
  EXPECT_EQ(Panel->ClientToScreen({1, 2}), (TPoint{111, 72}));
  EXPECT_EQ(Panel->ScreenToClient({111, 72}), (TPoint{1, 2}));
  Form->Free();
}

// Headless metrics at font height -13: "Ab" measures 14 x 13 and the two CJK characters 13 each.
// DrawText strips the "&". Centring puts the 14-wide text at (100 - 14) / 2 = 43, and vertical
// centring at (40 - 13) / 2 = 13, but only with DT_SINGLELINE; plain DT_VCENTER stays at the top.
TEST(CanvasTest, HeadlessTextMetricsAndLayouts) {
  TBitmap Picture(100, 40);
  TCanvas* Canvas = Picture.Canvas();
  Canvas->Font()->SetHeight(-13);
  EXPECT_EQ(Canvas->TextExtent("Ab"), (TSize{14, 13}));
  EXPECT_EQ(Canvas->TextWidth("确定"), 26);
  struct TCase {
    unsigned Format;
    TRect Expected;
  };
  const TCase Cases[] = {{DT_LEFT, Rect(0, 0, 14, 13)},
                         {DT_CENTER | DT_SINGLELINE, Rect(43, 0, 57, 13)},
                         {DT_CENTER | DT_VCENTER | DT_SINGLELINE, Rect(43, 13, 57, 26)},
                         {DT_VCENTER, Rect(0, 0, 14, 13)}};
  for (const TCase& C : Cases) {
    Canvas->ClearTextDrawn();
    TRect R = Rect(0, 0, 100, 40);
    Canvas->DrawText("&Ab", R, C.Format);
    ASSERT_EQ(Canvas->TextDrawn().size(), 1u);
    EXPECT_EQ(Canvas->TextDrawn()[0].Text, "Ab");
    EXPECT_EQ(Canvas->TextDrawn()[0].Rect, C.Expected) << C.Format;
  }
}

// Rectangle outlines with the pen and fills with the brush. Glyph pixel (0, 1) drawn at (4, 4)
// lands on (4, 5) and is skipped as transparent, while (1, 0) lands on (5, 4) in blue. Drawing the
// same focus rectangle twice must restore the pixel.
TEST(CanvasTest, ShapesAndTransparentBitmapsDrawPixels) {
  TBitmap Picture(10, 10);
  TCanvas* Canvas = Picture.Canvas();
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Pen()->SetColor(clRed);
  Canvas->Rectangle(0, 0, 10, 10);
  EXPECT_EQ(Picture.Pixel(0, 0), clRed);
  EXPECT_EQ(Picture.Pixel(9, 9), clRed);
  EXPECT_EQ(Picture.Pixel(5, 5), ColorToRGB(clBtnFace));

  TBitmap Glyph(2, 2);
  Glyph.SetPixel(0, 1, clLime);  // bottom-left: the transparent colour
  Glyph.SetPixel(1, 0, clBlue);
  EXPECT_EQ(Glyph.TransparentColor(), clLime);
  Glyph.SetTransparent(true);
  Canvas->Draw(4, 4, &Glyph);
  EXPECT_EQ(Picture.Pixel(4, 5), ColorToRGB(clBtnFace));
  EXPECT_EQ(Picture.Pixel(5, 4), clBlue);

  TColor Before = Picture.Pixel(2, 2);
  Canvas->FocusRect(Rect(2, 2, 8, 8));
  EXPECT_NE(Picture.Pixel(2, 2), Before);
  Canvas->FocusRect(Rect(2, 2, 8, 8));
  EXPECT_EQ(Picture.Pixel(2, 2), Before);
}

}  // namespace
