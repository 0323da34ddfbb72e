#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/ui/Forms.h"

class TEdit;
class TStringGrid;
class TButton;
class TLabel;

// The lookup window's list: a search box above a grid of the matching rows.
// Typing in the box keeps the rows holding the text in any column; OK (or a
// double click, or Enter) picks the grid's current row.
class TfrmSuiteLookup : public TForm {
  TANDREL_CLASS(TfrmSuiteLookup, TForm)

  explicit TfrmSuiteLookup(TComponent* AOwner);

  // Captions of the dialog's own controls in the UI's language ("936", "950", "437").
  void SetLanguage(const std::string& UICodePage);
  void SetRows(const std::vector<std::string>& Captions, std::vector<std::vector<Variant>> Rows);
  // Shows only the rows with Text in a column (case ignored); the first
  // shown row becomes current.
  void Filter(const std::string& Text);
  int VisibleRowCount() const { return static_cast<int>(Visible_.size()); }
  // Makes shown row Index (from 0) current.
  void SelectRow(int Index);
  // The row the user picked: the current shown row, or none (-1).
  int PickedRow() const;
  const std::vector<Variant>& Row(int Index) const { return Rows_.at(Index); }

  TEdit* edSearch = nullptr;
  TStringGrid* grRows = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;
  TLabel* lblSearch = nullptr;

 private:
  void SearchChange(TObject* Sender);
  void RowsDblClick(TObject* Sender);
  void SearchKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  std::vector<std::vector<Variant>> Rows_;
  std::vector<int> Visible_;
};

// The lookup window's calendar: a month of days in a grid under the month's
// name, with buttons for the month before and after. With the ROC flag the
// years are counted from 1912.
class TfrmSuiteCalendar : public TForm {
  TANDREL_CLASS(TfrmSuiteCalendar, TForm)

  explicit TfrmSuiteCalendar(TComponent* AOwner);

  void SetLanguage(const std::string& UICodePage);
  void SetRocYears(bool Value);
  // Shows Date's month with Date chosen.
  void SetDate(TDateTime Date);
  TDateTime Date() const { return Date_; }
  // Chooses day Day of the month shown (1..days of the month).
  void SelectDay(int Day);
  void MoveMonths(int Count);

  TLabel* lblMonth = nullptr;
  TButton* btnPrior = nullptr;
  TButton* btnNext = nullptr;
  TStringGrid* grDays = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;

 private:
  void ShowMonth();
  void PriorClick(TObject*) { MoveMonths(-1); }
  void NextClick(TObject*) { MoveMonths(1); }
  void DaysSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void DaysDblClick(TObject* Sender);

  TDateTime Date_ = 0;
  bool RocYears_ = false;
  bool LayingOut_ = false;
};
