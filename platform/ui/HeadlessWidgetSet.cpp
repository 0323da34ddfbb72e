/*
 * Implements the screenless widgetset and the test driver that plays a user against it. The
 * widgetset counts peers, changes and repaints, and measures text with the headless renderer. In
 * RunModal it answers message dialogs from the Answers queue, recording each one in Dialogs, and
 * hands any other modal form to ModalHandler, with a limit on rounds per form. The driver makes
 * sure that widgetset is installed. It then sends key and character messages to the active form's
 * focused control, or to the form, and mouse messages only to a control whose whole parent chain
 * is enabled.
 */
#include "platform/ui/HeadlessWidgetSet.h"

#include "platform/core/SysUtilsInternal.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keys.h"

namespace {

// Past this many rounds of one modal form refusing to close, the headless
// user gives up instead of looping for ever.
constexpr int MaxModalRounds = 100;

// A disabled window (or one inside a disabled one) gets no mouse input.
bool TakesMouse(const TControl* Control) {
  // Walks up the parent chain; one disabled ancestor is enough to refuse the input.
  for (; Control != nullptr; Control = Control->Parent())
    if (!Control->Enabled()) return false;
  return true;
}

}  // namespace

void THeadlessWidgetSet::CreatePeer(TWinControl*, const TCreateParams&) { ++PeerCount; }

void THeadlessWidgetSet::DestroyPeer(TWinControl*) { --PeerCount; }

void THeadlessWidgetSet::ControlChanged(TControl*, TControlChange) { ++ChangeCount; }

void THeadlessWidgetSet::Repaint(TControl*) { ++RepaintCount; }

TSize THeadlessWidgetSet::TextExtent(const TFont& Font, const std::string& Text) {
  return THeadlessTextRenderer().TextExtent(Font, Text);
}

void THeadlessWidgetSet::RunModal(TCustomForm* Form) {
  // Each call with the same form as the last one counts as a round, and a different form restarts
  // the count at zero. The count is not reset when a form closes, so the same form shown again
  // later continues it unless another modal form came in between.
  if (Form != ModalForm_) {
    ModalForm_ = Form;
    ModalRounds_ = 0;
  }
  if (++ModalRounds_ > MaxModalRounds) {
    // Forgetting the form lets a later call with it start again from zero.
    ModalForm_ = nullptr;
    throw EInvalidOperation("The modal form " + Form->Name() + " does not close");
  }
  // Message dialogs never reach ModalHandler. A non-dialog form with no handler set is left as it
  // is.
  if (auto* Dialog = dynamic_cast<TMessageForm*>(Form)) return AnswerDialog(*Dialog);
  if (ModalHandler) ModalHandler(*Form);
}

void THeadlessWidgetSet::AnswerDialog(TMessageForm& Dialog) {
  TRecordedDialog Record;
  Record.Caption = Dialog.Caption();
  Record.Text = Dialog.Message();
  Record.Type = Dialog.DlgType();
  for (TButton* B : Dialog.Buttons()) {
    Record.ButtonNames.push_back(B->Name());
    Record.ButtonCaptions.push_back(B->Caption());
  }
  Record.FontName = Dialog.Font()->Name();
  Record.FontHeight = Dialog.Font()->Height();
  Record.FontCharset = Dialog.Font()->Charset();
  // Queued answers are used in order, one per dialog. With the queue empty, the first button's
  // modal result is taken; with no buttons either, Result stays 0.
  if (!Answers.empty()) {
    Record.Result = Answers.front();
    Answers.pop_front();
  } else if (!Dialog.Buttons().empty()) {
    Record.Result = Dialog.Buttons().front()->ModalResult();
  }
  Dialogs.push_back(Record);
  Dialog.SetModalResult(Record.Result);
}

// --- driver --------------------------------------------------------------------------

THeadlessWidgetSet& THeadlessDriver::Headless() {
  // Any other installed widgetset is replaced through SetWidgetSet(nullptr), after which the cast
  // is done again.
  auto* Headless = dynamic_cast<THeadlessWidgetSet*>(&WidgetSet());
  if (Headless == nullptr) {
    SetWidgetSet(nullptr);
    Headless = dynamic_cast<THeadlessWidgetSet*>(&WidgetSet());
  }
  return *Headless;
}

THeadlessWidgetSet& THeadlessDriver::Reset() {
  // PeerCount, ChangeCount, RepaintCount and the modal round state are kept; only the records, the
  // queued answers and the handler are cleared.
  THeadlessWidgetSet& H = Headless();
  H.Dialogs.clear();
  H.Popups.clear();
  H.ShellRequests.clear();
  H.Answers.clear();
  H.ModalHandler = nullptr;
  return H;
}

TWinControl* THeadlessDriver::KeyTarget() {
  TCustomForm* Form = Screen().ActiveForm();
  if (Form == nullptr) return nullptr;
  return Form->ActiveControl() != nullptr ? Form->ActiveControl() : Form;
}

void THeadlessDriver::PressKey(Word Key, TShiftState Shift) {
  TWinControl* Target = KeyTarget();
  if (Target == nullptr) return;
  // The shift state bits travel in lParam of every key message.
  auto Bits = static_cast<LPARAM>(Shift.Bits());
  HWND Handle = Target->Handle();
  // The character goes where the key went down, as the window system sends it.
  if (SendMessage(Handle, WM_KEYDOWN, Key, Bits) == 0)
    if (char32_t Char = KeyToChar(Key, Shift)) SendMessage(Handle, WM_CHAR, Char, Bits);
  // The key up is sent to whatever is the key target after the key down and the character, which
  // differs from Handle if they moved the focus.
  if (TWinControl* Up = KeyTarget()) SendMessage(Up->Handle(), WM_KEYUP, Key, Bits);
}

// One character message per UTF-8 character, as a keyboard sends them.
void THeadlessDriver::TypeText(const std::string& Text) {
  for (size_t I = 0; I < Text.size();) {
    uint32_t Char = 0;
    I += static_cast<size_t>(tandrel::detail::Utf8Decode(Text.data() + I, Text.size() - I, Char));
    if (Char == tandrel::detail::kInvalidCp) continue;
    // The target is looked up per character, so a character that moves the focus sends the
    // following ones to the new control. With no active form, the rest of the text is dropped.
    TWinControl* Target = KeyTarget();
    if (Target == nullptr) return;
    SendMessage(Target->Handle(), WM_CHAR, Char, 0);
  }
}

void THeadlessDriver::MouseDown(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Shift) {
  if (!TakesMouse(Control)) return;
  // Any button other than mbLeft is sent as a right-button message. X and Y are packed into wParam
  // and the shift bits into lParam.
  Control->Perform(Button == mbLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, MakeWParam(X, Y),
                   static_cast<LPARAM>(Shift.Bits()));
}

void THeadlessDriver::MouseMove(TControl* Control, int X, int Y, TShiftState Shift) {
  if (!TakesMouse(Control)) return;
  Control->Perform(WM_MOUSEMOVE, MakeWParam(X, Y), static_cast<LPARAM>(Shift.Bits()));
}

void THeadlessDriver::MouseUp(TControl* Control, TMouseButton Button, int X, int Y, TShiftState Shift) {
  if (!TakesMouse(Control)) return;
  Control->Perform(Button == mbLeft ? WM_LBUTTONUP : WM_RBUTTONUP, MakeWParam(X, Y),
                   static_cast<LPARAM>(Shift.Bits()));
}

void THeadlessDriver::Click(TControl* Control) {
  // The middle, by integer division: a 75 by 25 control is clicked at 37, 12.
  int X = Control->Width() / 2, Y = Control->Height() / 2;
  // A click on a control that takes the focus gives it the focus first.
  if (auto* Windowed = dynamic_cast<TWinControl*>(Control); Windowed != nullptr && Windowed->TabStop() &&
                                                           Windowed->CanFocus())
    Windowed->SetFocus();
  MouseDown(Control, mbLeft, X, Y);
  MouseUp(Control, mbLeft, X, Y);
}

void THeadlessDriver::DoubleClick(TControl* Control) {
  // Checked here too, because the double-click message below goes by Perform, which has no such
  // check. A disabled control therefore gets neither the focus nor any of the messages.
  if (!TakesMouse(Control)) return;
  Click(Control);
  // The order of a system double click: the first click, then the double-click message in place of
  // the second button down, then the second button up.
  Control->Perform(WM_LBUTTONDBLCLK, MakeWParam(Control->Width() / 2, Control->Height() / 2), 0);
  MouseUp(Control, mbLeft, Control->Width() / 2, Control->Height() / 2);
}
