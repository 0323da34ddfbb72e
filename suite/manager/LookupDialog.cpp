/*
 * Builds two small modal forms in code, a searchable list and a month calendar, and registers
 * their control fields by name. Both lay out their controls through AddControl and AddButton and
 * take their captions from a three-language text table chosen by UI code page. Each closes with OK
 * or Cancel as its modal result. The list keeps every row in Rows_, and Visible_ holds the indexes
 * of the rows matching the search, which maps grid rows back to source rows. The calendar keeps a
 * single whole-day Date_ and redraws its grid from it.
 */
#include "suite/manager/LookupDialog.h"

#include <algorithm>

#include "platform/core/DateUtils.h"
#include "platform/core/Format.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"

TANDREL_PUBLISH(TfrmSuiteLookup) {
  Info.Field("edSearch", &TfrmSuiteLookup::edSearch);
  Info.Field("grRows", &TfrmSuiteLookup::grRows);
  Info.Field("btnOk", &TfrmSuiteLookup::btnOk);
  Info.Field("btnCancel", &TfrmSuiteLookup::btnCancel);
  Info.Field("lblSearch", &TfrmSuiteLookup::lblSearch);
}

TANDREL_PUBLISH(TfrmSuiteCalendar) {
  Info.Field("lblMonth", &TfrmSuiteCalendar::lblMonth);
  Info.Field("btnPrior", &TfrmSuiteCalendar::btnPrior);
  Info.Field("btnNext", &TfrmSuiteCalendar::btnNext);
  Info.Field("grDays", &TfrmSuiteCalendar::grDays);
  Info.Field("btnOk", &TfrmSuiteCalendar::btnOk);
  Info.Field("btnCancel", &TfrmSuiteCalendar::btnCancel);
}

namespace {

template <class T>
T* AddControl(TForm* Form, const char* Name, int Left, int Top, int Width, int Height) {
  // The form is passed as the new control's owner, and SetParent then places the control on the
  // form.
  T* Control = new T(Form);
  Control->SetName(Name);
  Control->SetParent(Form);
  Control->SetBounds(Left, Top, Width, Height);
  return Control;
}

TButton* AddButton(TForm* Form, const char* Name, const char* Caption, int Left, int Top, TModalResult Result) {
  TButton* Button = AddControl<TButton>(Form, Name, Left, Top, 75, 25);
  Button->SetCaption(Caption);
  Button->SetModalResult(Result);
  // The OK button becomes the default button and the Cancel button the cancel button, so Enter and
  // Escape close the form with those results.
  Button->SetDefault(Result == mrOk);
  Button->SetCancel(Result == mrCancel);
  return Button;
}

// The dialogs' own texts: Simplified, Traditional, English.
struct TDialogTexts {
  const char* Search;
  const char* Ok;
  const char* Cancel;
  const char* PickDate;
  const char* Weekdays[7];
};
const TDialogTexts Texts[] = {
    {"查找", "确定", "取消", "选择日期", {"日", "一", "二", "三", "四", "五", "六"}},
    {"查找", "確定", "取消", "選擇日期", {"日", "一", "二", "三", "四", "五", "六"}},
    {"Find", "OK", "Cancel", "Pick a date", {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}},
};
const TDialogTexts& TextsFor(const std::string& UICodePage) {
  // "437" gives English and "950" gives Traditional; "936" and every other value fall back to
  // Simplified.
  return UICodePage == "437" ? Texts[2] : UICodePage == "950" ? Texts[1] : Texts[0];
}

// A text's width in half-width units: one for an ASCII character, two for
// any other (the double-byte rule the forms measure by).
int TextUnits(const std::string& Text) {
  int Units = 0;
  for (size_t I = 0; I < Text.size();) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    // The lead byte's high bits give the UTF-8 sequence length, so "查找" is six bytes, two
    // characters and four units.
    const size_t Length = C < 0x80 ? 1 : C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : 2;
    Units += C < 0x80 ? 1 : 2;
    I += Length;
  }
  return Units;
}

}  // namespace

// --- the list ------------------------------------------------------------------

TfrmSuiteLookup::TfrmSuiteLookup(TComponent* AOwner) : TForm(AOwner) {
  SetBounds(0, 0, 520, 380);
  SetBorderStyle(bsSizeable);
  SetPosition(poScreenCenter);
  lblSearch = AddControl<TLabel>(this, "lblSearch", 8, 12, 40, 16);
  edSearch = AddControl<TEdit>(this, "edSearch", 52, 8, 300, 21);
  edSearch->OnChange = TNotifyEvent::Of<&TfrmSuiteLookup::SearchChange>(this);
  edSearch->OnKeyDown = TKeyEvent::Of<&TfrmSuiteLookup::SearchKeyDown>(this);
  grRows = AddControl<TStringGrid>(this, "grRows", 8, 36, 504, 270);
  grRows->SetFixedCols(0);
  grRows->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
  grRows->OnDblClick = TNotifyEvent::Of<&TfrmSuiteLookup::RowsDblClick>(this);
  btnOk = AddButton(this, "btnOk", "", 356, 316, mrOk);
  btnCancel = AddButton(this, "btnCancel", "", 437, 316, mrCancel);
  SetActiveControl(edSearch);
  // The captions start empty, and this fills them with the Simplified texts until the caller picks
  // another language.
  SetLanguage("936");
}

void TfrmSuiteLookup::SetLanguage(const std::string& UICodePage) {
  const TDialogTexts& T = TextsFor(UICodePage);
  lblSearch->SetCaption(T.Search);
  btnOk->SetCaption(T.Ok);
  btnCancel->SetCaption(T.Cancel);
}

void TfrmSuiteLookup::SetRows(const std::vector<std::string>& Captions, std::vector<std::vector<Variant>> Rows) {
  Rows_ = std::move(Rows);
  // The grid keeps at least one column even when there are no captions.
  grRows->SetColCount(std::max<int>(1, static_cast<int>(Captions.size())));
  for (size_t C = 0; C < Captions.size(); ++C) {
    // Wide enough for the caption and the first rows' texts.
    int Units = TextUnits(Captions[C]);
    // Only the first 50 rows are measured, so a long text further down can be clipped.
    for (size_t R = 0; R < Rows_.size() && R < 50; ++R)
      if (C < Rows_[R].size()) Units = std::max(Units, TextUnits(VarToStr(Rows_[R][C])));
    // Seven pixels a unit plus ten, held to 48..240: "Find" is 4 units, giving 38 and then 48,
    // while a 20-unit caption gives 150.
    grRows->SetColWidths(static_cast<int>(C), std::clamp(Units * 7 + 10, 48, 240));
    grRows->SetCells(static_cast<int>(C), 0, Captions[C]);
  }
  // Re-applies the current search text, so Visible_ and the cells match the new rows.
  Filter(edSearch->Text());
}

void TfrmSuiteLookup::Filter(const std::string& Text) {
  // Trimmed and upper-cased once here, and each cell is upper-cased the same way, so the match
  // ignores case; an empty search shows every row.
  const std::string Wanted = AnsiUpperCase(Trim(Text));
  Visible_.clear();
  for (size_t R = 0; R < Rows_.size(); ++R) {
    const bool Shown = Wanted.empty() || std::any_of(Rows_[R].begin(), Rows_[R].end(), [&](const Variant& V) {
                         return AnsiUpperCase(VarToStr(V)).find(Wanted) != std::string::npos;
                       });
    if (Shown) Visible_.push_back(static_cast<int>(R));
  }
  // The header row stays fixed, so the grid has one data row even when empty.
  grRows->SetRowCount(std::max<int>(2, static_cast<int>(Visible_.size()) + 1));
  // Set after the row count, when there are always at least two rows, so row 0 can stay the fixed
  // header.
  grRows->SetFixedRows(1);
  for (int Row = 1; Row < grRows->RowCount(); ++Row)
    for (int Col = 0; Col < grRows->ColCount(); ++Col) {
      // Grid row N shows source row Visible_[N - 1]. Cells past a short row's end, and the single
      // placeholder row shown when nothing matches, are blanked.
      const size_t Index = static_cast<size_t>(Row - 1);
      const bool Has = Index < Visible_.size() && static_cast<size_t>(Col) < Rows_[Visible_[Index]].size();
      grRows->SetCells(Col, Row, Has ? VarToStr(Rows_[Visible_[Index]][Col]) : "");
    }
  if (!Visible_.empty()) SelectRow(0);
}

void TfrmSuiteLookup::SelectRow(int Index) {
  // An out-of-range index is ignored, so Down on the last row and Up on the first leave the cursor
  // where it is.
  if (Index >= 0 && Index < VisibleRowCount()) grRows->SetRow(Index + 1);
}

int TfrmSuiteLookup::PickedRow() const {
  const int Index = grRows->Row() - 1;
  // With nothing shown, the grid still has its blank row 1, but index 0 is not below a count of 0,
  // so the result is -1; otherwise the result is an index for Row().
  return Index >= 0 && Index < VisibleRowCount() ? Visible_[Index] : -1;
}

void TfrmSuiteLookup::SearchChange(TObject*) { Filter(edSearch->Text()); }

void TfrmSuiteLookup::RowsDblClick(TObject*) {
  // A double click closes with OK only when a real row is current, not the blank placeholder.
  if (PickedRow() >= 0) SetModalResult(mrOk);
}

// Up and down in the search box walk the rows, so the hands stay on the keys.
void TfrmSuiteLookup::SearchKeyDown(TObject*, Word& Key, TShiftState) {
  const int Current = grRows->Row() - 1;
  if (Key == VK_DOWN) {
    SelectRow(Current + 1);
    // Setting Key to 0 marks the arrow as handled, so the box does not act on it as well.
    Key = 0;
  } else if (Key == VK_UP) {
    SelectRow(Current - 1);
    Key = 0;
  }
}

// --- the calendar --------------------------------------------------------------

TfrmSuiteCalendar::TfrmSuiteCalendar(TComponent* AOwner) : TForm(AOwner) {
  SetBounds(0, 0, 260, 260);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  btnPrior = AddControl<TButton>(this, "btnPrior", 8, 8, 30, 23);
  btnPrior->SetCaption("<");
  btnPrior->OnClick = TNotifyEvent::Of<&TfrmSuiteCalendar::PriorClick>(this);
  lblMonth = AddControl<TLabel>(this, "lblMonth", 90, 12, 80, 16);
  btnNext = AddControl<TButton>(this, "btnNext", 222, 8, 30, 23);
  btnNext->SetCaption(">");
  btnNext->OnClick = TNotifyEvent::Of<&TfrmSuiteCalendar::NextClick>(this);
  grDays = AddControl<TStringGrid>(this, "grDays", 8, 38, 244, 150);
  // One column per weekday; row 0 is the fixed weekday header, and six rows below it are always
  // enough for a month.
  grDays->SetColCount(7);
  grDays->SetRowCount(7);
  grDays->SetFixedCols(0);
  grDays->SetFixedRows(1);
  grDays->SetDefaultColWidth(34);
  grDays->SetDefaultRowHeight(20);
  grDays->OnSelectCell = TSelectCellEvent::Of<&TfrmSuiteCalendar::DaysSelectCell>(this);
  grDays->OnDblClick = TNotifyEvent::Of<&TfrmSuiteCalendar::DaysDblClick>(this);
  btnOk = AddButton(this, "btnOk", "", 96, 200, mrOk);
  btnCancel = AddButton(this, "btnCancel", "", 177, 200, mrCancel);
  SetActiveControl(grDays);
  SetLanguage("936");
  // Sets the language before the date, so the weekday header and captions are in place when the
  // first month is drawn.
  SetDate(::Date());
}

void TfrmSuiteCalendar::SetLanguage(const std::string& UICodePage) {
  const TDialogTexts& T = TextsFor(UICodePage);
  SetCaption(T.PickDate);
  btnOk->SetCaption(T.Ok);
  btnCancel->SetCaption(T.Cancel);
  for (int C = 0; C < 7; ++C) grDays->SetCells(C, 0, T.Weekdays[C]);
}

void TfrmSuiteCalendar::SetRocYears(bool Value) {
  // Redraws so the month label switches year counting at once.
  RocYears_ = Value;
  ShowMonth();
}

void TfrmSuiteCalendar::SetDate(TDateTime Date) {
  // Drops the time of day, so Date_ is a whole day: 45000.75 becomes 45000.
  Date_ = static_cast<double>(static_cast<long long>(Date));
  ShowMonth();
}

void TfrmSuiteCalendar::SelectDay(int Day) {
  int Year, Month, Current;
  DecodeDate(Date_, Year, Month, Current);
  // Days outside the month shown are ignored and leave the date unchanged.
  if (Day < 1 || Day > DaysInAMonth(Year, Month)) return;
  SetDate(EncodeDate(Year, Month, Day));
}

void TfrmSuiteCalendar::MoveMonths(int Count) { SetDate(IncMonth(Date_, Count)); }

// Lays the month out week by week, Sunday first, and puts the cursor on the
// chosen day.
void TfrmSuiteCalendar::ShowMonth() {
  int Year, Month, Day;
  DecodeDate(Date_, Year, Month, Day);
  // The ROC year is Year - 1911, so 2024 shows as 113; the month is always printed with two
  // digits.
  lblMonth->SetCaption(Format("%d/%.2d", {Variant(RocYears_ ? Year - 1911 : Year), Variant(Month)}));
  // DayOfWeek counts from 1 starting on Sunday, so First is the column of the month's 1st in the
  // Sunday-first header.
  const int First = DayOfWeek(EncodeDate(Year, Month, 1)) - 1;
  for (int Row = 1; Row < 7; ++Row)
    for (int Col = 0; Col < 7; ++Col) {
      // For a month whose 1st falls on Wednesday (First 3), row 1 column 3 gives 0 + 3 - 3 + 1 =
      // 1; cells below 1 or past the month's length are blank.
      const int Number = (Row - 1) * 7 + Col - First + 1;
      grDays->SetCells(Col, Row, Number >= 1 && Number <= DaysInAMonth(Year, Month) ? IntToStr(Number) : "");
    }
  // Day 10 in that month gives Cell 12, which is column 5 of row 2.
  const int Cell = First + Day - 1;
  // The flag makes DaysSelectCell ignore the moves that follow; otherwise the in-between cell (new
  // column, old row) could be refused or could overwrite Date_.
  LayingOut_ = true;
  grDays->SetCol(Cell % 7);
  grDays->SetRow(Cell / 7 + 1);
  LayingOut_ = false;
}

// The grid's cursor is the chosen day, however the user moves it (mouse or
// arrow keys); the blank cells around the month cannot be chosen.
void TfrmSuiteCalendar::DaysSelectCell(TObject*, int ACol, int ARow, bool& CanSelect) {
  if (LayingOut_) return;
  // Header cells hold weekday names and blank cells hold nothing; both read as 0, so only numbered
  // cells can be chosen.
  const int Day = StrToIntDef(grDays->Cells(ACol, ARow), 0);
  CanSelect = Day > 0;
  if (!CanSelect) return;
  int Year, Month, Current;
  DecodeDate(Date_, Year, Month, Current);
  // Only Date_ changes here; the grid already shows this month and the cursor is moving to the
  // cell, so no redraw is needed.
  Date_ = EncodeDate(Year, Month, Day);
}

// Closes with OK and whatever day Date_ already holds, since a click on a blank cell never changed
// it.
void TfrmSuiteCalendar::DaysDblClick(TObject*) { SetModalResult(mrOk); }
