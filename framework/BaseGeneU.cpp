// The condition form's message codes: recording, looking up and showing the
// suite's coded messages.

#include <vector>

#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "language/CodeConverter.h"
#include "platform/core/Automation.h"
#include "platform/core/Format.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"

namespace {

// Messages take at most this many arguments.
constexpr size_t MessageArgCount = 10;

struct TKindStyle {
  TMsgDlgType Type;
  TMsgDlgButtons Buttons;  // those of ShowMessageCode
};

TKindStyle StyleOfKind(const std::string& Kind) {
  const std::string K = UpperCase(Kind);
  if (K == "C" || K == "W") return {mtWarning, mbOKCancel};
  if (K == "D") return {mtWarning, mbYesNoCancel};
  if (K == "E") return {mtError, TMsgDlgButtons{mbOK}};
  if (K == "I") return {mtInformation, TMsgDlgButtons{mbOK}};
  if (K == "Q") return {mtConfirmation, mbOKCancel};
  return {mtCustom, TMsgDlgButtons{mbOK}};
}

int ButtonsNumber(TMsgDlgButtons Buttons) { return static_cast<int>(Buttons.Bits()); }

// The message formatted with its arguments; when they do not fit its
// placeholders, the bare text and the arguments each followed by ";".
std::string FormatMessage(const std::string& Text, const std::vector<Variant>& Args) {
  try {
    return Format(Text, Args);
  } catch (const std::exception&) {
    std::string Result = Text + "\r";
    for (const Variant& A : Args) Result += A.AsString() + ";";
    return Result;
  }
}

}  // namespace

void TfrmBaseGene::ShowMessageCodes(const std::string& Codes) {
  // The user is cancelling: no message stops that.
  if (btnCancel != nullptr && ActiveControl() == btnCancel) return;
  if (Codes.empty()) {
    PendingMessages.clear();
    PendingErrorTexts.clear();
    return;
  }
  PendingMessages += Codes + "; ";
  std::string Rest = Codes;
  const std::string Kind = CutSepField(Rest, ";");
  std::string Number = CutSepField(Rest, ";");
  int Value = 0;
  const bool Show = TryStrToInt(Number, Value) && Value > 0;
  if (!Show && !Number.empty()) Number.erase(0, 1);
  // A code with more arguments than a message takes keeps the first ten
  // rather than losing the whole message.
  std::vector<Variant> Args(MessageArgCount);
  for (size_t I = 0; !Rest.empty(); ++I) {
    std::string Arg = CutSepField(Rest, ";");
    if (I < MessageArgCount) Args[I] = Variant(Arg);
  }
  std::string Message;
  GetMessageText(Kind, Number, Message);
  const std::string Text = FormatMessage(Message, Args);
  if (PendingErrorTexts.find(Text) == std::string::npos) PendingErrorTexts += Text + "; ";
  if (Show) ShowMessageDialog(Text, StyleOfKind(Kind).Type, ButtonsNumber(TMsgDlgButtons{mbOK}));
}

void TfrmBaseGene::AddErrorText(const std::string& Text) {
  if (btnCancel != nullptr && ActiveControl() == btnCancel) return;
  const std::string T = Trim(Text);
  if (T.empty()) {
    PendingMessages.clear();
    PendingErrorTexts.clear();
    return;
  }
  PendingMessages += "E;-1; ";
  if (PendingErrorTexts.find(T) == std::string::npos) PendingErrorTexts += T + "; ";
}

void TfrmBaseGene::GetMessageText(const std::string& Kind, const std::string& Number, std::string& Text) {
  const std::string Missing = Format("Can not Get Message\rType= %s, ID= %s ", {Variant(Kind), Variant(Number)});
  if (!VarIsDispatch(Manager)) {
    Text = Missing;
  } else {
    // A manager that fails to answer must not turn the message into a
    // second failure.
    try {
      Text = VarCall(Manager, "GetMessage", {Kind, Number}).AsString();
    } catch (const Exception&) {
      Text = Missing;
    }
  }
  if (OvConverter != nullptr) Text = OvConverter->DBToUI(Variant(Text)).AsString();
}

int TfrmBaseGene::ShowMessageDialog(const std::string& Text, int DlgType, int Buttons) {
  const auto Type = static_cast<TMsgDlgType>(DlgType);
  if (PageChanging && Type != mtError) return 0;
  TMessageForm* Dialog =
      CreateMessageDialog(Text, Type, TMsgDlgButtons::FromBits(static_cast<uint64_t>(Buttons)));
  int Result = 0;
  try {
    Dialog->SetCaption(Caption());
    if (GetUICodePage() != "437")
      for (TButton* Button : Dialog->Buttons())
        Button->SetCaption(OvConverter->DesignToUI(Variant(LocalButtonCaption(Button->Name()))).AsString());
    TCodeConverter::ApplyFontCharset(GetUIConvertMode(), Dialog->Font());
    Result = Dialog->ShowModal();
  } catch (...) {
    Dialog->Free();
    throw;
  }
  Dialog->Free();
  // Ends a press the dialog interrupted: released off the control, so the
  // button the user was pressing when a field check failed is not clicked.
  if (TWinControl* Active = ActiveControl()) PostMessage(Active->Handle(), WM_LBUTTONUP, MakeWParam(-1, -1), 0);
  if (Type == mtError && LastFocused != nullptr && LastFocused != this && LastFocused->CanFocus())
    LastFocused->SetFocus();
  return Result;
}

int TfrmBaseGene::ShowMessageCode(const std::string& Kind, const std::string& Number, int Buttons,
                                  const std::vector<Variant>& Args) {
  std::string Message;
  GetMessageText(Kind, Number, Message);
  const TKindStyle Style = StyleOfKind(Kind);
  return ShowMessageDialog(FormatMessage(Message, Args), Style.Type,
                           Buttons != 0 ? Buttons : ButtonsNumber(Style.Buttons));
}
