/*
 * Runs the program's message loop and keeps the list of forms. ProcessMessages first drains the
 * widget set's pending input, then delivers each posted message to the control found for its
 * handle. A std::exception thrown by a handler goes through HandleException, which passes it to
 * OnException or shows an error box. Run repeats this until Terminate, or until the main form is
 * gone or hidden, and blocks in the widget set between rounds. TScreen keeps forms in the order
 * they were added, and FormHidden walks that order backwards to pick the next active form.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/rtti/Publish.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WidgetSet.h"

// Both live to the end of the process: forms still open at exit must find
// them in their destructors, whatever the order of static destruction.
TApplication& Application() {
  static auto* Instance = new TApplication(nullptr);
  return *Instance;
}

TScreen& Screen() {
  static auto* Instance = new TScreen(nullptr);
  return *Instance;
}

TANDREL_PUBLISH(TApplication) {}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() = default;

void TApplication::AdoptMainForm(TCustomForm* Form) {
  // Only the first form adopted becomes main. Once FormDestroyed has cleared it, the next form
  // created through CreateForm takes its place.
  if (MainForm_ == nullptr) MainForm_ = Form;
}

void TApplication::FormDestroyed(TCustomForm* Form) {
  if (MainForm_ == Form) MainForm_ = nullptr;
}

void TApplication::ProcessMessages() {
  // The body is empty: ProcessEvents is called until it returns false.
  while (WidgetSet().ProcessEvents()) {
  }
  TPostedMessage Posted;
  // Messages are taken one at a time, so any that a handler posts during this loop are handled in
  // the same call.
  while (TakePostedMessage(Posted)) {
    TWinControl* Target = FindControl(Posted.Handle);
    if (Target == nullptr) continue;
    // The catch is inside the loop, so one failing handler does not keep the messages queued after
    // it from being delivered.
    try {
      Target->Perform(Posted.Message.Msg, Posted.Message.WParam, Posted.Message.LParam);
    } catch (const std::exception& E) {
      HandleException(E);
    }
  }
}

void TApplication::HandleMessage() {
  ProcessMessages();
  // It waits only when no posted message is left and Terminate was not called, so a message posted
  // during processing is not held until the next input event.
  if (PostedMessageCount() == 0 && !Terminated_) WidgetSet().WaitForEvents();
}

void TApplication::Run() {
  while (!Terminated_) {
    ProcessMessages();
    if (PostedMessageCount() > 0 || Terminated_) continue;
    // With no main form, or a hidden one, Run returns even though Terminate was never called.
    if (MainForm_ == nullptr || !MainForm_->Visible()) break;
    WidgetSet().WaitForEvents();
  }
}

void TApplication::HandleException(const std::exception& E) {
  if (dynamic_cast<const EAbort*>(&E) != nullptr) return;
  if (OnException.Assigned()) {
    OnException(this, E);
    return;
  }
  ShowException(E);
}

void TApplication::ShowException(const std::exception& E) {
  std::string Text = E.what();
  // For example, "Disk full" becomes "Disk full."; an empty message stays empty.
  if (!Text.empty() && Text.back() != '.') Text += '.';
  MessageBox(Text, Title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  return MessageBoxDialog(Text, Caption, Flags);
}

TANDREL_PUBLISH(TScreen) {}

TScreen::TScreen(TComponent* AOwner)
    : TComponent(AOwner),
      IconFont_(std::make_unique<TFont>()),
      HintFont_(std::make_unique<TFont>()),
      MenuFont_(std::make_unique<TFont>()) {
  for (TFont* F : {IconFont_.get(), HintFont_.get(), MenuFont_.get()}) {
    F->SetName("Tahoma");
    F->SetHeight(-11);
  }
  HintFont_->SetColor(clInfoText);
  MenuFont_->SetColor(clMenuText);
}

TScreen::~TScreen() = default;

TCustomForm* TScreen::Forms(int Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return Forms_[static_cast<size_t>(Index)];
}

TWinControl* TScreen::ActiveControl() const {
  return ActiveForm_ != nullptr ? ActiveForm_->ActiveControl() : nullptr;
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == Cursor_) return;
  Cursor_ = Value;
  OnCursorChanged(this);
}

int TScreen::Width() const { return WidgetSet().ScreenWidth(); }
int TScreen::Height() const { return WidgetSet().ScreenHeight(); }

void TScreen::AddForm(TCustomForm* Form) { Forms_.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // Erase-remove drops every entry equal to Form. Unlike FormHidden, removing the active form
  // leaves no active form at all.
  Forms_.erase(std::remove(Forms_.begin(), Forms_.end(), Form), Forms_.end());
  if (ActiveForm_ == Form) ActiveForm_ = nullptr;
}

// The focus goes back to the last shown form that is still visible.
void TScreen::FormHidden(TCustomForm* Form) {
  if (ActiveForm_ != Form) return;
  ActiveForm_ = nullptr;
  for (auto It = Forms_.rbegin(); It != Forms_.rend(); ++It)
    if (*It != Form && (*It)->Visible()) {
      ActiveForm_ = *It;
      break;
    }
}
