// The condition form's dates: the company's layout and separator, the edit
// masks and empty texts made of them, reading typed dates as 'yyyymmdd',
// the checks of date and year-month fields, and the date picker.

#include <cstdint>
#include <vector>

#include "controls/SelectPanel.h"
#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "platform/core/Automation.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MaskEdit.h"

namespace {

// Widths of the fields of a date (or year-month) as the layout orders them.
std::vector<int> FieldWidths(int Style, bool WithDay) {
  if (Style == 2 || Style == 3) return WithDay ? std::vector<int>{2, 2, 4} : std::vector<int>{2, 4};
  const int Year = Style == 1 ? 4 : Style == 4 ? 2 : Style == 5 ? 3 : 0;
  return WithDay ? std::vector<int>{Year, 2, 2} : std::vector<int>{Year, 2};
}

// The separator as literal mask characters: a character that is a mask
// code is escaped, except "/" where the process writes dates with "/", so
// the edit always shows the company's separator.
std::string MaskLiteral(const std::string& Sep) {
  std::string Result;
  for (char C : Sep) {
    const bool Code = std::string("LlAaCc09#:\\><!;_").find(C) != std::string::npos ||
                      (C == '/' && FormatSettings().DateSeparator != '/');
    if (Code) Result += '\\';
    Result += C;
  }
  return Result;
}

std::string JoinFields(const std::vector<int>& Widths, char Fill, const std::string& Sep) {
  std::string Result;
  for (size_t I = 0; I < Widths.size(); ++I) {
    if (I > 0) Result += Sep;
    Result.append(static_cast<size_t>(Widths[I]), Fill);
  }
  return Result;
}

// A field read as an integer; -1 when it is none.
int ReadField(const std::string& Text) {
  int Value = 0;
  return TryStrToInt(Trim(Text), Value) ? Value : -1;
}

std::string TwoDigits(int Value) { return Value < 10 ? "0" + std::to_string(Value) : std::to_string(Value); }

// What an edit holds: a masked edit's text keeps its literals.
std::string EditValue(const TControl* Edit) {
  if (const auto* Masked = dynamic_cast<const TCustomMaskEdit*>(Edit)) return Masked->Text();
  return Edit->Text();
}

bool IsPlainEdit(const TControl* Control) {
  return dynamic_cast<const TCustomEdit*>(Control) != nullptr && dynamic_cast<const TCustomMemo*>(Control) == nullptr;
}

}  // namespace

struct TfrmBaseGene::TDateKind {
  const char* PhraseKey;
  const char* PhraseDefault;
  std::string (TfrmBaseGene::*Mask)();
  std::string (TfrmBaseGene::*EmptyText)();
  // Whether an edit's text passes the check on leaving.
  bool (*Valid)(TfrmBaseGene& Form, const std::string& Text);
};

int TfrmBaseGene::DateStyle() {
  std::string Value;
  GetSystemSetting("Sys001", Value);
  int Style = 1;
  return TryStrToInt(Trim(Value), Style) ? Style : 1;
}

std::string TfrmBaseGene::DateSeparator() {
  std::string Value;
  GetSystemSetting("Sys002", Value);
  return Value.empty() ? "/" : Value;
}

std::string TfrmBaseGene::DateEditMask() {
  return JoinFields(FieldWidths(DateStyle(), true), '9', MaskLiteral(DateSeparator())) + ";1; ";
}

std::string TfrmBaseGene::YearMonthEditMask() {
  return JoinFields(FieldWidths(DateStyle(), false), '9', MaskLiteral(DateSeparator())) + ";1; ";
}

std::string TfrmBaseGene::EmptyDateText() { return JoinFields(FieldWidths(DateStyle(), true), ' ', DateSeparator()); }

std::string TfrmBaseGene::EmptyYearMonthText() {
  return JoinFields(FieldWidths(DateStyle(), false), ' ', DateSeparator());
}

std::string TfrmBaseGene::NormalizeDate(const std::string& Text) {
  const std::string T = Trim(Text);
  if (T.empty() || T == Trim(EmptyDateText())) return "";
  const std::string Sep = DateSeparator();
  const int A = ReadField(GetSepField(T, Sep, 1));
  const int B = ReadField(GetSepField(T, Sep, 2));
  const int C = ReadField(GetSepField(T, Sep, 3));
  if (A == -1 || B == -1 || C == -1) return T;
  // Read as the 16-bit numbers the date fields are.
  const int W1 = static_cast<uint16_t>(A), W2 = static_cast<uint16_t>(B), W3 = static_cast<uint16_t>(C);
  int Year, Month, Day;
  switch (DateStyle()) {
    case 1: Year = W1, Month = W2, Day = W3; break;
    case 2: Month = W1, Day = W2, Year = W3; break;
    case 3: Day = W1, Month = W2, Year = W3; break;
    case 4:
    case 5: Year = W1 + 1911, Month = W2, Day = W3; break;
    default: return "";
  }
  return std::to_string(Year) + TwoDigits(Month) + TwoDigits(Day);
}

std::string TfrmBaseGene::NormalizeYearMonth(const std::string& Text) {
  const std::string T = Trim(Text);
  try {
    if (T.empty() || T == Trim(EmptyYearMonthText())) return "";
    const std::string Sep = DateSeparator();
    // A missing field reads -1, which as a 16-bit number is 65535.
    const int A = static_cast<uint16_t>(ReadField(GetSepField(T, Sep, 1)));
    const int B = static_cast<uint16_t>(ReadField(GetSepField(T, Sep, 2)));
    if (A == 0 || B == 0) return T;
    switch (DateStyle()) {
      case 1: return std::to_string(A) + TwoDigits(B);
      case 2:
      case 3: return std::to_string(B) + TwoDigits(A);
      case 4:
      case 5: return std::to_string(A + 1911) + TwoDigits(B);
      default: return "";
    }
  } catch (const std::exception&) {
    return T;
  }
}

namespace {

bool ValidDate(TfrmBaseGene& Form, const std::string& Text) {
  const std::string Ymd = Form.NormalizeDate(Text);
  return Ymd.empty() || IsValidYmd(Ymd);
}

// A year-month that reads as nothing is no error: the field was left empty.
bool ValidYearMonth(TfrmBaseGene& Form, const std::string& Text) {
  if (Trim(Text) == Form.DateSeparator()) return true;
  const std::string Ym = Form.NormalizeYearMonth(Text);
  return Ym.empty() || IsValidYmd(Ym + "01");
}

}  // namespace

bool TfrmBaseGene::CheckDateField(TControl* Control, bool Entering) {
  static const TDateKind Kind{"sDatePramError", "判断日期的函数第一个参数错误, 只能传下列三种物件:",
                              &TfrmBaseGene::DateEditMask, &TfrmBaseGene::EmptyDateText, &ValidDate};
  return CheckDateKind(Kind, Control, Entering);
}

bool TfrmBaseGene::CheckYearMonthField(TControl* Control, bool Entering) {
  static const TDateKind Kind{"sYMPramError", "判断年月的函数第一个参数错误, 只能传下列三种物件:",
                              &TfrmBaseGene::YearMonthEditMask, &TfrmBaseGene::EmptyYearMonthText,
                              &ValidYearMonth};
  return CheckDateKind(Kind, Control, Entering);
}

bool TfrmBaseGene::CheckDateKind(const TDateKind& Kind, TControl* Control, bool Entering) {
  auto* Panel = dynamic_cast<TSelectPanel*>(Control);
  auto* Masked = dynamic_cast<TCustomMaskEdit*>(Control);
  if (Panel == nullptr && Masked == nullptr && !IsPlainEdit(Control)) {
    std::string Phrase;
    GetPhrase("TfrmBaseGene", Kind.PhraseKey, Phrase, true, Kind.PhraseDefault);
    MessageBox(Phrase + "\r" + "TSelectPanel, TMaskedit, TEdit", mtCustom,
               static_cast<int>(TMsgDlgButtons{mbOK}.Bits()));
    ShowMessageCodes("");
    return false;
  }
  if (Entering) {
    const std::string Mask = (this->*Kind.Mask)();
    // The text typed or set before goes on under the mask.
    if (Panel != nullptr && Panel->EditMask() != Mask) {
      const std::string Begin = Panel->edBegin->Text(), End = Panel->edFinal->Text();
      Panel->SetEditMask(Mask);
      Panel->edBegin->SetText(Begin);
      Panel->edFinal->SetText(End);
    } else if (Masked != nullptr && Masked->EditMask() != Mask) {
      const std::string Text = Masked->Text();
      Masked->SetEditMask(Mask);
      Masked->SetText(Text);
    } else if (Panel == nullptr && Masked == nullptr && Trim(Control->Text()).empty()) {
      // What the user typed stays; only an empty edit shows the layout.
      Control->SetText((this->*Kind.EmptyText)());
    }
    return ShowDateCheck(true);
  }
  std::vector<TWinControl*> Edits;
  if (Panel != nullptr)
    Edits = {Panel->edBegin, Panel->edFinal};
  else
    Edits = {static_cast<TWinControl*>(Control)};
  TWinControl* Invalid = nullptr;
  for (TWinControl* Edit : Edits)
    if (Invalid == nullptr && !Kind.Valid(*this, EditValue(Edit))) Invalid = Edit;
  ShowDateCheck(Invalid == nullptr);
  if (Invalid != nullptr && Invalid->CanFocus()) Invalid->SetFocus();
  return Invalid == nullptr;
}

// Every check reports through the message list, so a passed one clears it.
bool TfrmBaseGene::ShowDateCheck(bool Valid) {
  ShowMessageCodes(Valid ? "" : "E;000005");
  return Valid;
}

void TfrmBaseGene::PickDate(const std::string& Text, std::string& Picked) {
  Picked.clear();
  if (!VarIsDispatch(LookupWindow)) return;
  Picked = Text;
  // The calendar opens on the field's date when it holds one as 'yyyymmdd'.
  const std::string Start = Text.size() == 8 && YmdToDate(Text) != 0 ? Text : FormatDateTime("yyyymmdd", Date());
  const int Style = DateStyle();
  std::string Answer;
  try {
    Answer = Trim(VarCall(LookupWindow, "ShowInputDay",
                          {VarArrayOf({Variant(Style > 3), Variant(Start), Variant(DatabaseCode)})})
                      .AsString());
  } catch (const Exception& E) {
    AddErrorText(E.Message());
    return;
  }
  const TDateTime Day = YmdToDate(Answer);
  if (Answer.empty() || Day == 0 || Style < 1 || Style > 5) return;
  // Written with the whole separator, however many characters it has.
  Picked = ReplaceAllStr(FormatDateLayout(static_cast<TDateType>(Style), "\x01", Day), "\x01", DateSeparator(), false);
}
