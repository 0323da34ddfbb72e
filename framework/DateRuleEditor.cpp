/*
 * Finds which date conditions of a job form can carry a relative-date rule, and drives the editor
 * that edits those rules as texts in a string list. FindDateConditions turns the form's date field
 * names into candidates, matching them against the captions the form fills in for its conditions.
 * Build then writes one neutral rule per candidate into Rules and into the Conditions combo in the
 * same order, so the combo's item index is also the rule's index. Load parses the selected rule
 * into the rows and then calls Store, which reads the rows back and rewrites that text; both do
 * nothing when no valid item is selected. EnableRow and ModeChanged keep each row's enabled
 * controls in step with its change box and mode.
 */
#include "framework/DateRuleEditor.h"

#include <algorithm>
#include <optional>

#include "controls/BitCheckBox.h"
#include "controls/DBLabel.h"
#include "controls/SelectPanel.h"
#include "env/KestruneU.h"
#include "framework/BaseGene.h"
#include "framework/DateRules.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Panels.h"
#include "platform/ui/SpinEdit.h"

namespace {

// Splits a comma list into trimmed names and drops empty ones, so "A, ,B," gives A and B; the loop
// ends after the piece that has no comma after it.
std::vector<std::string> SplitNames(const std::string& List) {
  std::vector<std::string> Names;
  size_t From = 0;
  while (From <= List.size()) {
    const size_t At = List.find(',', From);
    const std::string Name = Trim(List.substr(From, At == std::string::npos ? std::string::npos : At - From));
    if (!Name.empty()) Names.push_back(Name);
    if (At == std::string::npos) break;
    From = At + 1;
  }
  return Names;
}

// The caption of the job's condition shown by Control; '' when it is none.
std::string ConditionCaption(const Variant& Captions, int JobConditions, const std::string& Name) {
  if (!VarIsArray(Captions)) return std::string();
  // Only the first JobConditions entries are searched, so framework conditions after them never
  // match; with bounds 1..10 and 7 job conditions, entries 1 to 7 are searched.
  const int Last = std::min(VarArrayHighBound(Captions, 1), VarArrayLowBound(Captions, 1) + JobConditions - 1);
  for (int I = VarArrayLowBound(Captions, 1); I <= Last; ++I) {
    const Variant Pair = Captions.GetElement(I);
    // Each entry must be a pair with the caption at its low bound and the control name one above
    // it; shorter or non-array entries are skipped.
    if (!VarIsArray(Pair) || VarArrayHighBound(Pair, 1) <= VarArrayLowBound(Pair, 1)) continue;
    const int Low = VarArrayLowBound(Pair, 1);
    if (Pair.GetElement(Low + 1).AsString() == Name) return Pair.GetElement(Low).AsString();
  }
  return std::string();
}

// What names an edit that is no condition.
std::string EditCaption(TfrmBaseGene& Form, TControl* Edit) {
  // An edit's own non-empty Caption property comes first, then the caption of a TDBLabel whose
  // FocusControl is this edit, and finally the control's name.
  if (GetPropInfo(Edit, "Caption") != nullptr) {
    const std::string Own = GetStrProp(Edit, "Caption");
    if (!Own.empty()) return Own;
  }
  for (int I = 0; I < Form.ComponentCount(); ++I)
    if (auto* Label = dynamic_cast<TDBLabel*>(Form.Components(I)))
      if (Label->FocusControl() == Edit && !Label->Caption().empty()) return Label->Caption();
  return Edit->Name();
}

// A missing combo, or one with no selection (-1), reads as item 0.
int ItemOf(const TComboBox* Combo) { return Combo != nullptr ? std::max(Combo->ItemIndex(), 0) : 0; }

void SetItem(TComboBox* Combo, int Index) {
  if (Combo != nullptr) Combo->SetItemIndex(Index);
}

// Text that is no number reads as 0, and a number is clamped into -Limit..Limit, so 150 with a
// limit of 99 gives 99.
int NumberOf(const TSpinEdit* Edit, int Limit) {
  if (Edit == nullptr) return 0;
  return std::clamp(StrToIntDef(Trim(Edit->Text()), 0), -Limit, Limit);
}

void Enable(TControl* Control, bool Value) {
  if (Control != nullptr) Control->SetEnabled(Value);
}

bool Ticked(const TDateRuleRow& Row) { return Row.Change != nullptr && Row.Change->Checked(); }

void LogRule(const std::string& Why) { WriteKestruneLog("Date rule editor: " + Why); }

}  // namespace

std::vector<TDateCondition> FindDateConditions(TfrmBaseGene& Form, const std::string& DateFieldList,
                                               int FrameworkDateFields, bool WithYearMonth, bool AnyEdit) {
  std::vector<TDateCondition> Found;
  Variant Captions;
  // The framework's conditions follow the job's, so this difference is how many of the captions
  // belong to the job.
  const int JobConditions = Form.ConditionCount - Form.FrameworkConditionCount;
  if (Form.ConditionCount > 0) {
    Captions = VarArrayCreate({1, Form.ConditionCount});
    // A failure while filling the captions is only logged; edits then get a caption only from
    // whatever the array holds, or from EditCaption when AnyEdit is set.
    try {
      Form.FillConditionCaptions(Captions, JobConditions);
    } catch (const std::exception& E) {
      LogRule(std::string("the condition captions failed: ") + E.what());
    }
  }
  auto Add = [&](const std::string& Name, bool YearMonth) {
    auto* Control = dynamic_cast<TControl*>(Form.FindComponent(Name));
    if (Control == nullptr) {
      LogRule("no control is named " + Name);
      return;
    }
    // A selection panel is taken with its own caption and a range rule, whether or not a condition
    // caption names it.
    if (auto* Panel = dynamic_cast<TSelectPanel*>(Control)) {
      Found.push_back({Panel->Caption(), Control, true, YearMonth});
      return;
    }
    // Controls that are neither panels nor edits are dropped without a log entry, unlike names
    // that match no control.
    if (dynamic_cast<TCustomEdit*>(Control) == nullptr) return;
    std::string Caption = ConditionCaption(Captions, JobConditions, Control->Name());
    if (Caption.empty() && AnyEdit) Caption = EditCaption(Form, Control);
    if (!Caption.empty()) Found.push_back({Caption, Control, false, YearMonth});
  };
  const std::vector<std::string> Dates = SplitNames(DateFieldList);
  // The last FrameworkDateFields names belong to the framework: with 5 names and 2 framework
  // fields only the first 3 are added, and a negative Own adds nothing.
  const int Own = static_cast<int>(Dates.size()) - FrameworkDateFields;
  for (int I = 0; I < Own; ++I) Add(Dates[I], false);
  if (WithYearMonth)
    for (const std::string& Name : SplitNames(Form.YearMonthFields)) Add(Name, true);
  return Found;
}

// --- the editor ---------------------------------------------------------------------

std::vector<TWinControl*> TDateRuleEditor::Controls() const {
  // Rows come in Single, Begin, End order, each giving its non-null controls from the change box
  // to N2.
  std::vector<TWinControl*> Result;
  for (const TDateRuleRow* Row : {&Single, &Begin, &End})
    for (TWinControl* C : std::initializer_list<TWinControl*>{Row->Change, Row->N1, Row->Unit, Row->Mode, Row->N2})
      if (C != nullptr) Result.push_back(C);
  return Result;
}

void TDateRuleEditor::Build(const std::vector<TDateCondition>& Candidates, TStringList& Rules) {
  // Every row is reset first so that ReadRow below turns the neutral state into each new rule's
  // moves.
  Rules.Clear();
  if (Conditions != nullptr) Conditions->Items()->Clear();
  for (TDateRuleRow* Row : {&Single, &Begin, &End}) {
    if (Row->Change != nullptr) Row->Change->SetChecked(false);
    if (Row->N1 != nullptr) Row->N1->SetText("0");
    if (Row->N2 != nullptr) Row->N2->SetText("0");
    SetItem(Row->Unit, 0);
    SetItem(Row->Mode, 0);
  }
  for (const TDateCondition& C : Candidates) {
    // A year-month candidate's rule is read with months as the unit of its first row.
    if (C.YearMonth) SetUnitToMonths();
    TDateRule Rule;
    Rule.Range = C.Range;
    Rule.Control = C.Control->Name();
    Rule.YearMonth = C.YearMonth;
    Rule.Begin = ReadRow(C.Range ? Begin : Single);
    if (C.Range) Rule.End = ReadRow(End);
    Rules.Add(DateRuleText(Rule));
    if (Conditions != nullptr) Conditions->Items()->Add(C.Caption);
  }
  // Load shows the first rule and also rewrites it through Store.
  if (Rules.Count() > 0 && Conditions != nullptr) {
    Conditions->SetItemIndex(0);
    Load(Rules);
  }
  Enable(Group, Rules.Count() > 0);
}

void TDateRuleEditor::SetUnitToMonths() {
  SetItem(Begin.Unit, 1);
  SetItem(Single.Unit, 1);
}

bool TDateRuleEditor::SelectedIsYearMonth(TStringList& Rules) const {
  // The granularity is found by parsing the selected text again, so an unreadable rule reports
  // false.
  const int Index = Conditions != nullptr ? Conditions->ItemIndex() : -1;
  if (Index < 0 || Index >= Rules.Count()) return false;
  std::string Error;
  const std::optional<TDateRule> Rule = ParseDateRule(Rules.Strings(Index), Error);
  return Rule && Rule->YearMonth;
}

void TDateRuleEditor::Load(TStringList& Rules) {
  // The combo's item index is the rule's index in Rules because Build adds both in the same order.
  const int Index = Conditions != nullptr ? Conditions->ItemIndex() : -1;
  if (Index < 0 || Index >= Rules.Count()) return;
  std::string Error;
  const std::optional<TDateRule> Rule = ParseDateRule(Rules.Strings(Index), Error);
  if (!Rule) {
    LogRule("rule " + std::to_string(Index + 1) + " not loaded: " + Error);
    return;
  }
  // The range panel shows for a range rule and the edit panel for a single one; Store sets the
  // edit panel again from the range panel's visibility.
  if (RangePanel != nullptr) RangePanel->SetVisible(Rule->Range);
  if (Rule->Range) {
    LoadRow(Begin, Rule->Begin, Rule->YearMonth);
    LoadRow(End, Rule->End, Rule->YearMonth);
  } else {
    LoadRow(Single, Rule->Begin, Rule->YearMonth);
  }
  if (EditPanel != nullptr) EditPanel->SetVisible(!Rule->Range);
  // Storing at once rewrites the text the way the editor reads it, which also drops any position.
  Store(Rules);
}

void TDateRuleEditor::LoadRow(TDateRuleRow& Row, const TDateMove& Move, bool YearMonth) {
  if (Row.Change != nullptr) Row.Change->SetChecked(Move.Changes);
  // EnableRow runs once the change box is set but before the values, so for a year-month rule it
  // can set End's unit to months, which the step below then keeps.
  EnableRow(Row, YearMonth);
  if (Row.N1 != nullptr) Row.N1->SetText(std::to_string(Move.N1));
  // The end row of a year and month counts in months once switched on.
  if (!(YearMonth && &Row == &End && Move.Changes)) SetItem(Row.Unit, Move.Unit);
  SetItem(Row.Mode, Move.Mode);
  if (Row.N2 != nullptr) Row.N2->SetText(std::to_string(Move.N2));
  // ModeChanged runs again once Mode holds the loaded value, since EnableRow saw the previous
  // mode.
  ModeChanged(Row);
}

TDateMove TDateRuleEditor::ReadRow(const TDateRuleRow& Row) const {
  TDateMove Move;
  Move.Changes = Ticked(Row);
  Move.N1 = NumberOf(Row.N1, DateRuleMaxN1);
  // Unit and mode are capped at 1 and 2, so a combo with extra items still gives values
  // ParseDateRule accepts.
  Move.Unit = std::min(ItemOf(Row.Unit), 1);
  Move.Mode = std::min(ItemOf(Row.Mode), 2);
  Move.N2 = NumberOf(Row.N2, DateRuleMaxN2);
  return Move;
}

void TDateRuleEditor::Store(TStringList& Rules) {
  const int Index = Conditions != nullptr ? Conditions->ItemIndex() : -1;
  if (Index < 0 || Index >= Rules.Count()) return;
  std::string Error;
  // The kind, control and granularity come from the parsed text; only the moves are taken from the
  // rows.
  std::optional<TDateRule> Rule = ParseDateRule(Rules.Strings(Index), Error);
  if (!Rule) {
    LogRule("rule " + std::to_string(Index + 1) + " not stored: " + Error);
    return;
  }
  if (Rule->Range) {
    Rule->Begin = ReadRow(Begin);
    Rule->End = ReadRow(End);
  } else {
    Rule->Begin = ReadRow(Single);
  }
  // Position 0 makes DateRuleText leave the position field out.
  Rule->Position = 0;
  Rules.SetStrings(Index, DateRuleText(*Rule));
  if (EditPanel != nullptr && RangePanel != nullptr) EditPanel->SetVisible(!RangePanel->Visible());
}

void TDateRuleEditor::EnableRow(TDateRuleRow& Row, bool YearMonth) {
  const bool On = Ticked(Row);
  Enable(Row.N1, On);
  // For a year-month rule only N1 follows the change box; unit and mode stay disabled.
  Enable(Row.Unit, On && !YearMonth);
  Enable(Row.Mode, On && !YearMonth);
  if (YearMonth && &Row == &End && On) SetItem(Row.Unit, 1);
  ModeChanged(Row);
  // Disabling N2 last overrides ModeChanged, which enables it for a ticked row that has no mode
  // combo.
  if (YearMonth) Enable(Row.N2, false);
}

void TDateRuleEditor::ModeChanged(TDateRuleRow& Row) {
  // No mode combo, or no selection, counts as mode 0, the only mode in which RelativeDate adds N2
  // days.
  const bool DaysCount = Row.Mode == nullptr || Row.Mode->ItemIndex() <= 0;
  Enable(Row.N2, Ticked(Row) && (Row.Mode == nullptr || Row.Mode->Enabled()) && DaysCount);
}

void TDateRuleEditor::LeaveNumber(TSpinEdit* Edit) {
  if (Edit == nullptr) return;
  int Value = 0;
  // Text that is no whole number, or is zero, is rewritten as "0"; any other number is left
  // exactly as typed.
  if (!TryStrToInt(Trim(Edit->Text()), Value) || Value == 0) Edit->SetText("0");
}
