#pragma once

#include <string>
#include <vector>

class TBitCheckBox;
class TComboBox;
class TControl;
class TPanel;
class TSpinEdit;
class TStringList;
class TWinControl;
class TfrmBaseGene;
struct TDateMove;
struct TDateRule;

// The date conditions of a job form that can carry a rule, in the order of
// its date fields.
struct TDateCondition {
  std::string Caption;
  TControl* Control = nullptr;
  bool Range = false;      // a selection panel
  bool YearMonth = false;  // one of the year-month fields
};

// The job's own date fields (DateFieldList without the last
// FrameworkDateFields names, which are the framework's): a selection panel
// gives a range rule,
// an edit that is one of the conditions a single-date rule. On the periodic
// page (WithYearMonth) the year-month fields follow; in the condition-set
// dialog (AnyEdit) an edit that is no condition also counts, captioned by
// its Caption, the label that focuses it, or its name. A name that no
// longer names a control is left out and logged.
std::vector<TDateCondition> FindDateConditions(TfrmBaseGene& Form, const std::string& DateFieldList,
                                               int FrameworkDateFields, bool WithYearMonth, bool AnyEdit);

// One row of the rule editor: the change box and the move of one date.
struct TDateRuleRow {
  TBitCheckBox* Change = nullptr;
  TSpinEdit* N1 = nullptr;
  TComboBox* Unit = nullptr;  // "周", "月"
  TComboBox* Mode = nullptr;  // "加/减", "第一天", "最后一天"
  TSpinEdit* N2 = nullptr;
};

// The rule editor shared by the periodic page and the condition-set
// dialog: a list of the date conditions, a panel for a single-date rule and
// one for a range rule; the rules themselves live in a string list of the
// form, in the order of the list's items.
class TDateRuleEditor {
 public:
  TComboBox* Conditions = nullptr;
  TWinControl* Group = nullptr;
  TPanel* EditPanel = nullptr;
  TPanel* RangePanel = nullptr;
  TDateRuleRow Single, Begin, End;

  // Empties Rules and the list, then adds a rule for every condition from
  // the editor's neutral state (nothing switched on, zeros, weeks; months
  // for a year-month condition); selects and loads the first one, or
  // disables the group when there is none.
  void Build(const std::vector<TDateCondition>& Candidates, TStringList& Rules);
  // Shows the selected rule in the editor and writes it back as the editor
  // reads it. A rule that cannot be read is logged and left alone.
  void Load(TStringList& Rules);
  // Rewrites the selected rule from the editor; its kind, control and
  // granularity stay, and a position appended earlier is dropped.
  void Store(TStringList& Rules);
  // Enables a row's controls by its change box (only N1 counts for a year
  // and month; the end row then counts in months).
  void EnableRow(TDateRuleRow& Row, bool YearMonth);
  // N2 counts only while the row is on and adds days.
  void ModeChanged(TDateRuleRow& Row);
  // The granularity of the selected rule; false when none can be read.
  bool SelectedIsYearMonth(TStringList& Rules) const;
  // A spin edit left with no non-zero whole number shows "0".
  static void LeaveNumber(TSpinEdit* Edit);
  // Every editor control, for binding the shared enter handler.
  std::vector<TWinControl*> Controls() const;

 private:
  void LoadRow(TDateRuleRow& Row, const TDateMove& Move, bool YearMonth);
  TDateMove ReadRow(const TDateRuleRow& Row) const;
  void SetUnitToMonths();
};
