/*
 * Builds and shows message dialogs. CreateMessageDialog fills a TMessageForm with the text and
 * type, and adds one button per requested kind in enum order. It then calls Arrange to size the
 * form around them. MessageDlg and MessageBoxDialog show the result modally and free it through
 * ShowAndFree; MessageBoxDialog first turns MB_ flags into a button set and a type.
 */
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <memory>

#include "platform/graphics/Canvas.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"

TANDREL_ENUM_NAMES(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom")
TANDREL_ENUM_NAMES(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore",
                   "mbAll", "mbNoToAll", "mbYesToAll", "mbHelp")

namespace {

struct TButtonKind {
  const char* Name;
  const char* Caption;
  int Result;
};

// Indexed by TMsgDlgBtn, so the entries must stay in enum order; Help carries mrNone as its
// result.
constexpr TButtonKind ButtonKinds[] = {
    {"Yes", "&Yes", mrYes},          {"No", "&No", mrNo},           {"OK", "OK", mrOk},
    {"Cancel", "Cancel", mrCancel},  {"Abort", "&Abort", mrAbort},  {"Retry", "&Retry", mrRetry},
    {"Ignore", "&Ignore", mrIgnore}, {"All", "&All", mrAll},        {"NoToAll", "N&o to All", mrNoToAll},
    {"YesToAll", "Yes to &All", mrYesToAll}, {"Help", "&Help", mrNone}};

// Indexed by TMsgDlgType; the mtCustom slot is never read, since such dialogs take the application
// title instead.
const char* const TypeCaptions[] = {"Warning", "Error", "Information", "Confirm", ""};

constexpr int ButtonWidth = 75, ButtonHeight = 25, ButtonSpacing = 8, Margin = 16, IconSize = 32;

// Frees the dialog whether ShowModal returns or throws, and rethrows in the latter case.
int ShowAndFree(TMessageForm* Dialog) {
  try {
    int Result = Dialog->ShowModal();
    Dialog->Free();
    return Result;
  } catch (...) {
    Dialog->Free();
    throw;
  }
}

}  // namespace

TANDREL_PUBLISH(TMessageForm) {}

TMessageForm::TMessageForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  Font()->Assign(Screen().IconFont());
}

void TMessageForm::AddButton(TMsgDlgBtn Kind, bool IsDefault, bool IsCancel) {
  const TButtonKind& K = ButtonKinds[Kind];
  auto* B = new TButton(this);
  B->SetName(K.Name);
  B->SetCaption(K.Caption);
  B->SetModalResult(K.Result);
  B->SetDefault(IsDefault);
  B->SetCancel(IsCancel);
  // Buttons_ keeps creation order, which Arrange lays out left to right.
  B->SetParent(this);
  Buttons_.push_back(B);
}

// The kind's icon and the text on top, buttons centred in a row below,
// measured with the form's font.
void TMessageForm::Arrange() {
  TCanvas Measure;
  Measure.SetFont(Font());
  TSize Text = Measure.TextExtent(Message_);
  // Example: a 200x15 message with an icon and two buttons gives IconRoom 48 and RowWidth 2*75+8 =
  // 158. Inner is max(248, 158) = 248, so the client is 280 wide and 16+32+16+25+16 = 105 high,
  // and the first button starts at X = 16+(248-158)/2 = 61.
  const int IconRoom = DlgType_ == mtCustom ? 0 : IconSize + Margin;
  IconBox_ = IconRoom == 0 ? TRect{} : Bounds(Margin, Margin, IconSize, IconSize);
  TextBox_ = Bounds(Margin + IconRoom, Margin, Text.cx, Text.cy);
  const int TopHeight = std::max(Text.cy, IconRoom == 0 ? 0 : IconSize);
  int Count = static_cast<int>(Buttons_.size());
  int RowWidth = Count * ButtonWidth + (Count - 1) * ButtonSpacing;
  int Inner = std::max(IconRoom + Text.cx, RowWidth);
  SetClientWidth(Inner + 2 * Margin);
  SetClientHeight(Margin + TopHeight + Margin + ButtonHeight + Margin);
  int X = Margin + (Inner - RowWidth) / 2, Y = Margin + TopHeight + Margin;
  for (TButton* B : Buttons_) {
    B->SetBounds(X, Y, ButtonWidth, ButtonHeight);
    X += ButtonWidth + ButtonSpacing;
  }
}

TMessageForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  // An empty set becomes a lone OK, so Buttons_ is never empty below.
  if (Buttons.Empty()) Buttons = {mbOK};
  auto Form = std::make_unique<TMessageForm>(&Application());
  Form->Message_ = Msg;
  Form->DlgType_ = DlgType;
  Form->SetCaption(DlgType == mtCustom ? Application().Title() : TypeCaptions[DlgType]);
  TMsgDlgBtn DefaultButton = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbHelp;
  // When Cancel, No and OK are all absent, no button is the cancel button.
  TMsgDlgBtn CancelButton = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
  for (int K = mbYes; K <= mbHelp; ++K) {
    auto Kind = static_cast<TMsgDlgBtn>(K);
    if (Buttons.Contains(Kind)) Form->AddButton(Kind, Kind == DefaultButton, Kind == CancelButton);
  }
  if (DefaultButton == mbHelp) Form->Buttons_.front()->SetDefault(true);
  Form->Arrange();
  // The caller takes ownership; until here the unique_ptr frees the form if a step throws.
  return Form.release();
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int /*HelpContext*/) {
  TMessageForm* Dialog = CreateMessageDialog(Msg, DlgType, Buttons);
  return ShowAndFree(Dialog);
}

void ShowMessage(const std::string& Msg) { MessageDlg(Msg, mtCustom, {mbOK}); }

int MessageBoxDialog(const std::string& Text, const std::string& Caption, unsigned Flags) {
  static const TMsgDlgButtons Sets[] = {{mbOK},      {mbOK, mbCancel}, mbAbortRetryIgnore,
                                        mbYesNoCancel, mbYesNo,        {mbRetry, mbCancel}};
  // The low four bits pick the button set, so flags with 4 there give mbYesNo; values past the
  // table fall back to OK.
  unsigned Set = Flags & 0xF;
  TMsgDlgButtons Buttons = Set < std::size(Sets) ? Sets[Set] : TMsgDlgButtons{mbOK};
  TMsgDlgType Type = mtCustom;
  switch (Flags & 0xF0) {
    case MB_ICONERROR: Type = mtError; break;
    case MB_ICONQUESTION: Type = mtConfirmation; break;
    case MB_ICONWARNING: Type = mtWarning; break;
    case MB_ICONINFORMATION: Type = mtInformation; break;
    default: break;
  }
  TMessageForm* Dialog = CreateMessageDialog(Text, Type, Buttons);
  // Replaces the type-based caption CreateMessageDialog set.
  Dialog->SetCaption(Caption);
  return ShowAndFree(Dialog);
}
