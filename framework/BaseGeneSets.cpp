// The condition form's saved condition sets: the values text the condition
// controls are encoded into and restored from, and the list of the user's
// sets with its open, delete, rename and view operations.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "controls/SelectPanel.h"
#include "env/KestruneU.h"
#include "env/LibStrs.h"
#include "framework/BaseGene.h"
#include "framework/DateRules.h"
#include "language/CodeConverter.h"
#include "platform/core/Automation.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DerivedPictures.h"
#include "platform/graphics/ImageList.h"
#include "platform/rtti/Identifiers.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panels.h"
#include "platform/ui/ToolBar.h"
#include "suite/libs/tarnick/Tarnick.h"

namespace {

// FieldSep separates the parts of one value line, RowSep the rows of a discrete panel, ValueSep
// the values in a row (and the placeholder in date layouts), and LineEnd ends each entry's line in
// a values text.
constexpr char FieldSep[] = "\x03";
constexpr char RowSep[] = "\x04";
constexpr char ValueSep[] = "\x01";
constexpr char LineEnd[] = "\r\n";
// The phrase section used for every caption and message in the set list.
constexpr const char* SetsSection = "TfrmBaseGene";
// Set names are limited as the server's table keeps them.
constexpr int SetNameBytes = 20;
// The views ToolButton1 cycles through, by its Tag.
constexpr const char* ViewNames[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};

// "component.property": false for an entry without "." or with an empty part.
bool SplitFieldEntry(const std::string& Entry, std::string& Component, std::string& Property) {
  // Splits at the first dot; for example, "edName.Text" gives "edName" and "Text", while "a.b.c"
  // gives "a" and "b.c".
  const size_t Dot = Entry.find('.');
  if (Dot == std::string::npos) return false;
  Component = Trim(Entry.substr(0, Dot));
  Property = Trim(Entry.substr(Dot + 1));
  return !Component.empty() && !Property.empty();
}

// The comparison ignores case; any other text leaves Value unchanged and returns false.
bool ReadBoolean(const std::string& Text, bool& Value) {
  if (SameText(Text, "True")) Value = true;
  else if (SameText(Text, "False")) Value = false;
  else return false;
  return true;
}

void SetViewCursor(TCursor Cursor) { Screen().SetCursor(Cursor); }

}  // namespace

// --- values text ------------------------------------------------------------------------

std::string TfrmBaseGene::DateInLayout(double Date) {
  // The whole separator, as NormalizeDate cuts at it.
  return ReplaceAllStr(FormatDateLayout(static_cast<TDateType>(DateStyle()), ValueSep, Date), ValueSep,
                       DateSeparator(), false);
}

// Works like DateInLayout for a year and month: the layout is built with ValueSep, which is then
// replaced by the current date separator.
std::string TfrmBaseGene::MonthInLayout(double Date) {
  return ReplaceAllStr(FormatMonthLayout(static_cast<TDateType>(DateStyle()), ValueSep, Date), ValueSep,
                       DateSeparator(), false);
}

// The first rule that parses and names this control decides the value. Unparsable rules are logged
// and skipped. An empty result means no rule applied, and callers then fall back to the typed
// text.
std::string TfrmBaseGene::DateRuleValue(TControl* Control) {
  if (Control == nullptr || DateRules == nullptr) return std::string();
  for (int I = 0; I < DateRules->Count(); ++I) {
    std::string Error;
    const std::optional<TDateRule> Rule = ParseDateRule(DateRules->Strings(I), Error);
    if (!Rule) {
      WriteKestruneLog("Date rule skipped: " + Error);
      continue;
    }
    if (Rule->Control != Control->Name()) continue;
    // A rule without a range moves the control's normalized date by the rule's Begin offset.
    if (!Rule->Range) return MoveDate(NormalizeDate(Control->Text()), Rule->Begin);
    auto* Panel = dynamic_cast<TSelectPanel*>(Control);
    // A range rule on a control that is not a panel yields an empty value and ends the search.
    if (Panel == nullptr) return std::string();
    std::string Begin = NormalizeDate(Panel->edBegin->Text());
    std::string End = NormalizeDate(Panel->edFinal->Text());
    // Each end is moved by its own offset only when it is not blank, so an open end stays empty.
    if (!Trim(Begin).empty()) Begin = MoveDate(Begin, Rule->Begin);
    if (!Trim(End).empty()) End = MoveDate(End, Rule->End);
    return Begin + FieldSep + End;
  }
  return std::string();
}

// Returns an empty line for a malformed entry or an unknown component, so the values text still
// has one line per entry.
std::string TfrmBaseGene::EncodeConditionField(const std::string& Entry) {
  std::string ComponentName, PropertyName;
  if (!SplitFieldEntry(Entry, ComponentName, PropertyName)) return std::string();
  TComponent* Component = FindComponent(ComponentName);
  if (Component == nullptr) return std::string();
  // The name is searched for as a substring of the DateFields text.
  const bool DateField = DateFields.find(Component->Name()) != std::string::npos;
  // A date field is never also treated as a month field.
  const bool MonthField = !DateField && YearMonthFields.find(Component->Name()) != std::string::npos;
  std::string Line;
  const TPropInfo* Prop = GetPropInfo(Component, PropertyName);
  if (Prop == nullptr) {
    // Without that property, a combo box is stored by its item index; any other component gives an
    // empty line.
    if (auto* Combo = dynamic_cast<TCustomComboBox*>(Component)) Line = std::to_string(Combo->ItemIndex());
  } else {
    switch (Prop->Kind()) {
      case tkInteger:
      case tkChar:
      // Ordinal properties are stored as numbers, but enumerations are stored by name, which
      // ApplyConditionField reads back with GetEnumValue.
      case tkSet: Line = std::to_string(GetOrdProp(Component, *Prop)); break;
      case tkEnumeration: Line = GetEnumName(Prop->PropType(), GetOrdProp(Component, *Prop)); break;
      case tkFloat: Line = FloatToStr(GetFloatProp(Component, *Prop)); break;
      case tkString: {
        auto* Control = dynamic_cast<TControl*>(Component);
        if (DateField && Control != nullptr) {
          Line = DateRuleValue(Control);
          // A date field the rules do not cover keeps the date typed in it.
          if (Line.empty() && dynamic_cast<TSelectPanel*>(Control) == nullptr)
            Line = NormalizeDate(GetStrProp(Component, *Prop));
        } else if (MonthField) {
          Line = NormalizeYearMonth(GetStrProp(Component, *Prop));
        } else {
          Line = GetStrProp(Component, *Prop);
        }
        break;
      }
      // Property kinds not listed store an empty line.
      default: break;
    }
  }
  // For a panel, Line holds its property value (its mode name), which EncodePanelContent replaces
  // with the full encoding.
  if (auto* Panel = dynamic_cast<TSelectPanel*>(Component)) Line = EncodePanelContent(Panel, Line);
  return Line;
}

std::string TfrmBaseGene::EncodePanelContent(TSelectPanel* Panel, const std::string& Line) {
  // The range is built from the raw edit texts, without date normalization.
  const std::string Range = Panel->edBegin->Text() + FieldSep + Panel->edFinal->Text();
  if (Line == "sp_Range") {
    // A non-date panel gives "sp_Range", begin and end joined by FieldSep, which ApplyPanelValue
    // reads back as fields 2 and 3.
    if (DateFields.find(Panel->Name()) == std::string::npos) return Line + FieldSep + Range;
    std::string Dates = DateRuleValue(Panel);
    // A date panel the rules do not cover keeps the dates typed in it.
    if (Dates.empty())
      Dates = NormalizeDate(Panel->edBegin->Text()) + FieldSep + NormalizeDate(Panel->edFinal->Text());
    return Line + FieldSep + Dates;
  }
  if (Line == "sp_Discrete") return Line + FieldSep + Panel->RowsText();
  if (Line == "sp_UserChoice") {
    const std::string Choice = Panel->UserChoice() ? "True" : "False";
    // The encoding is the kind, then "True" or "False", then either the range (begin and end) or
    // the rows, matching fields 2 to 4 in ApplyPanelValue.
    return Line + FieldSep + Choice + FieldSep + (Panel->UserChoice() ? Range : Panel->RowsText());
  }
  // Any other mode is stored as its name alone.
  return Line;
}

bool TfrmBaseGene::SaveConditionSet(const std::string& FieldList, const std::string& SetName, bool Replace) {
  try {
    std::string List = FieldList;
    // Each ";"-separated entry adds one line ended by LineEnd; for example, "a.Text;b.Checked"
    // gives two lines, and an entry that cannot be encoded gives an empty line.
    std::string Values;
    while (!List.empty()) Values += EncodeConditionField(Trim(CutSepField(List, ";"))) + LineEnd;
    // The record holds name, user, today in YYYYMMDD, program, field list, values and the replace
    // flag; name and values are converted to database text.
    const Variant Record = VarArrayOf({Variant(ToDatabase(SetName)), Variant(UserCode),
                                       Variant(FormatDateLayout(dt_YYYYMMDD, "", Date())), Variant(ProgramID),
                                       Variant(FieldList), Variant(ToDatabase(Values)), Variant(Replace)});
    // An empty answer from the server means the set was saved; any exception gives false.
    return VarCall(AppServer, "InsertConTable", {Record}).AsString().empty();
  } catch (const std::exception&) {
    return false;
  }
}

// --- restoring ----------------------------------------------------------------------------

bool TfrmBaseGene::ApplyConditionSet(const std::string& FieldList, const std::string& Values) {
  // The field list and the values text are consumed in step, one entry and one line at a time.
  std::string List = FieldList;
  std::string Rest = Values;
  try {
    while (!List.empty()) {
      const std::string Entry = Trim(CutSepField(List, ";"));
      // Every entry has its line; a text that ran out of lines is not the
      // one saved with this list.
      if (Rest.find(LineEnd) == std::string::npos) return false;
      // CutSepField removes the line from Rest, so the next entry gets the next line.
      const std::string Value = CutSepField(Rest, LineEnd);
      // A Stop ends the restore early but still counts as success; the entries after it keep their
      // current values.
      if (ApplyConditionField(Entry, Value) == TApplyStep::Stop) return true;
    }
  } catch (const std::exception&) {
    // Any exception, such as a value that does not convert, fails the restore; fields applied
    // before it keep their new values.
    return false;
  }
  return true;
}

TfrmBaseGene::TApplyStep TfrmBaseGene::ApplyConditionField(const std::string& Entry, const std::string& Value) {
  std::string ComponentName, PropertyName;
  // Malformed entries and unknown components return Next, so their line is consumed and skipped.
  if (!SplitFieldEntry(Entry, ComponentName, PropertyName)) return TApplyStep::Next;
  TComponent* Component = FindComponent(ComponentName);
  if (Component == nullptr) return TApplyStep::Next;
  auto* Control = dynamic_cast<TControl*>(Component);
  // BeforeApplyValue sees the stored value, while AfterApplyValue sees Applied, which for a month
  // field is the laid-out text.
  BeforeApplyValue(Control, Value);
  if (auto* Panel = dynamic_cast<TSelectPanel*>(Component)) {
    // Panels are handled entirely by ApplyPanelValue and skip the after-hook.
    ApplyPanelValue(Panel, Value);
    return TApplyStep::Next;
  }
  std::string Applied = Value;
  const TPropInfo* Prop = GetPropInfo(Component, PropertyName);
  if (Prop != nullptr) {
    switch (Prop->Kind()) {
      case tkInteger:
      case tkChar:
      case tkSet: SetOrdProp(Component, *Prop, StrToInt(Value)); break;
      case tkEnumeration: {
        const int64_t Ordinal = GetEnumValue(Prop->PropType(), Value);
        // An unknown enumeration name throws EConvertError, which ApplyConditionSet turns into
        // false.
        if (Ordinal < 0) throw EConvertError("'" + Value + "' is not a value of " + Prop->TypeName());
        SetOrdProp(Component, *Prop, Ordinal);
        break;
      }
      case tkFloat: SetFloatProp(Component, *Prop, StrToFloat(Value)); break;
      case tkString: {
        auto* Masked = dynamic_cast<TCustomMaskEdit*>(Component);
        if (DateFields.find(Component->Name()) != std::string::npos) {
          if (Masked != nullptr) Masked->SetEditMask(DateEditMask());
          // The date edit mask is set before the stored date is laid out in the current date
          // style.
          SetStrProp(Component, *Prop, DateInLayout(YmdToDate(Value)));
        } else if (YearMonthFields.find(Component->Name()) != std::string::npos) {
          if (Masked != nullptr) Masked->SetEditMask(YearMonthEditMask());
          // Month values are stored without a day, so "01" is appended to make them the first day
          // of that month before laying out.
          Applied = MonthInLayout(YmdToDate(Value + "01"));
          SetStrProp(Component, *Prop, Applied);
        } else {
          SetStrProp(Component, *Prop, Value);
        }
        break;
      }
      // An unsupported property kind stops the restore of the remaining entries.
      default: return TApplyStep::Stop;
    }
  } else if (auto* Combo = dynamic_cast<TCustomComboBox*>(Component)) {
    Combo->SetItemIndex(StrToInt(Value));
  }
  AfterApplyValue(Control, Applied);
  return TApplyStep::Next;
}

void TfrmBaseGene::ApplyPanelValue(TSelectPanel* Panel, const std::string& Value) {
  // Field 1 is the panel's kind; an unknown kind leaves the panel unchanged.
  const std::string Kind = GetSepField(Value, FieldSep, 1);
  if (Kind == "sp_Range") {
    if (DateFields.find(Panel->Name()) != std::string::npos) {
      Panel->SetEditMask(DateEditMask());
      Panel->edBegin->SetText(DateInLayout(YmdToDate(GetSepField(Value, FieldSep, 2))));
      Panel->edFinal->SetText(DateInLayout(YmdToDate(GetSepField(Value, FieldSep, 3))));
    } else {
      Panel->edBegin->SetText(GetSepField(Value, FieldSep, 2));
      Panel->edFinal->SetText(GetSepField(Value, FieldSep, 3));
    }
  } else if (Kind == "sp_Discrete") {
    // A failed row parse throws, which fails the whole restore.
    if (!FillPanelRows(Panel, GetSepField(Value, FieldSep, 2))) throw Exception("parse spSaveValue error");
  } else if (Kind == "sp_UserChoice") {
    bool Range = false;
    if (!ReadBoolean(GetSepField(Value, FieldSep, 2), Range))
      throw EConvertError("'" + GetSepField(Value, FieldSep, 2) + "' is not a valid boolean value");
    // The mode is set before the content, so the rows or range fill the part the mode shows.
    Panel->SetUserChoice(Range);
    if (!Range) {
      FillPanelRows(Panel, GetSepField(Value, FieldSep, 3));
    } else {
      Panel->edBegin->SetText(GetSepField(Value, FieldSep, 3));
      Panel->edFinal->SetText(GetSepField(Value, FieldSep, 4));
    }
  }
}

// Clears the list first, so an empty Rows string leaves the panel with no rows and returns true.
bool TfrmBaseGene::FillPanelRows(TSelectPanel* Panel, const std::string& Rows) {
  try {
    Panel->ClearList();
    if (Rows.empty()) return true;
    size_t Start = 0;
    while (Start <= Rows.size()) {
      size_t End = Rows.find(RowSep, Start);
      if (End == std::string::npos) End = Rows.size();
      const std::string Row = Rows.substr(Start, End - Start);
      // RowSep is one character, so End + 1 steps over it; after the last row Start becomes size +
      // 1 and the loop ends.
      Start = End + 1;
      // Empty rows, as from two adjacent separators, are skipped.
      if (Row.empty()) continue;
      std::vector<std::string> Values;
      std::string Rest = Row;
      while (!Rest.empty()) Values.push_back(CutSepField(Rest, ValueSep));
      // A row ending in ValueSep gets an empty last value that CutSepField would drop; for
      // example, a row "a", ValueSep, "b", ValueSep yields "a", "b", "".
      if (Row.back() == ValueSep[0]) Values.emplace_back();
      // A row that AddRow refuses returns false, and the rows added before it stay.
      if (!Panel->ListBox->AddRow(Values)) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// --- the list of sets ------------------------------------------------------------------------

std::string TfrmBaseGene::ToDatabase(const std::string& Text) const {
  // Without a converter the text passes through unchanged; ToDisplay works the same way in
  // reverse.
  return OvConverter != nullptr ? OvConverter->UIToDB(Variant(Text)).AsString() : Text;
}

std::string TfrmBaseGene::ToDisplay(const std::string& Text) const {
  return OvConverter != nullptr ? OvConverter->DBToUI(Variant(Text)).AsString() : Text;
}

// The key order of name in database text, user, then program is the order FindKey receives and
// DeleteConTable and ChangeConName are sent.
Variant TfrmBaseGene::ConditionSetKey(const std::string& SetName) const {
  return VarArrayOf({Variant(ToDatabase(SetName)), Variant(UserCode), Variant(ProgramID)});
}

void TfrmBaseGene::SetUpConditionColumns() {
  struct TColumnText {
    const char* Key;
    const char* Default;
    TAlignment Alignment;
  };
  // The name column is right-justified and the date column left-justified; the default text is
  // used when no phrase is found.
  static const TColumnText Columns[] = {{"sProjectName", "方案名称", taRightJustify},
                                        {"sCreateTime", "创建时间", taLeftJustify}};
  lstCondition->Columns()->Clear();
  for (const TColumnText& C : Columns) {
    std::string Caption;
    GetPhrase(SetsSection, C.Key, Caption, true, C.Default);
    TListColumn* Column = lstCondition->Columns()->Add();
    Column->SetCaption(Caption);
    Column->SetAlignment(C.Alignment);
    Column->SetWidth(ColumnAutoSizeUseHeader);
  }
}

bool TfrmBaseGene::LoadConditionSets() {
  // Without an application server the list is left as it is and false is returned.
  if (!VarIsDispatch(AppServer)) return false;
  TListItems* Items = lstCondition->Items();
  // BeginUpdate and the hourglass cursor are undone on both the normal and the exception paths.
  Items->BeginUpdate();
  SetViewCursor(crHourGlass);
  try {
    const TViewStyle Style = lstCondition->ViewStyle();
    // Items are added in list view and the caller's view style is restored afterwards.
    lstCondition->SetViewStyle(vsList);
    Items->Clear();
    // LoadTable prepares the user's sets for this program; reopening ClientDataSet1 fetches them.
    VarCall(AppServer, "LoadTable", {VarArrayOf({Variant(UserCode), Variant(ProgramID)})});
    ClientDataSet1->Close();
    ClientDataSet1->Open();
    ClientDataSet1->First();
    for (int I = 0, Count = ClientDataSet1->RecordCount(); I < Count; ++I) {
      TListItem* Item = Items->Add();
      Item->SetCaption(ToDisplay(ClientDataSet1->FieldByName("NCONDITION")->AsString()));
      Item->SetImageIndex(0);
      const TDateTime Created = YmdToDate(ClientDataSet1->FieldByName("CREATE_DATE")->AsString());
      // A creation date that YmdToDate turns into 0 shows as an empty subitem.
      Item->SubItems()->Add(Created != 0 ? DateToStr(Created) : std::string());
      ClientDataSet1->Next();
    }
    lstCondition->SetViewStyle(Style);
  } catch (const std::exception& E) {
    Items->EndUpdate();
    SetViewCursor(crDefault);
    // The error is rethrown as an Exception with the same text, after the list and cursor are
    // restored.
    throw Exception(E.what());
  }
  Items->EndUpdate();
  SetViewCursor(crDefault);
  return true;
}

// --- operations on the list -------------------------------------------------------------------

void TfrmBaseGene::btnInsertClick(TObject* /*Sender*/) {
  ValidationFailed = false;
  if (pnlCondition != nullptr && pnlCondition->CanFocus()) pnlCondition->SetFocus();
}

void TfrmBaseGene::btnOpenClick(TObject* /*Sender*/) {
  TListItem* Item = lstCondition->Selected();
  // Opening needs a selected set and an open data set.
  if (Item == nullptr || !ClientDataSet1->Active()) return;
  std::string Fields, Values;
  try {
    const Variant Key = ConditionSetKey(Item->Caption());
    // A set missing from the cached records is silently ignored.
    if (!ClientDataSet1->FindKey({Key.GetElement(0), Key.GetElement(1), Key.GetElement(2)})) return;
    Fields = ClientDataSet1->FieldByName("SCONDITION")->AsString();
    Values = ClientDataSet1->FieldByName("VCONDITION")->AsString();
  } catch (const std::exception& E) {
    Application().HandleException(E);
    return;
  }
  SetViewCursor(crHourGlass);
  bool Applied = false;
  try {
    // The values are converted to UI text before applying; the field list is used as stored.
    Applied = ApplyConditionSet(Fields, ToDisplay(Values));
  } catch (const std::exception&) {
    Applied = false;
  }
  // A false result and an exception both give the same single message; AfterConditionSetOpened
  // runs either way.
  if (!Applied) ShowMessageCode("R", "200235", 0, {});
  try {
    AfterConditionSetOpened();
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
  SetViewCursor(crDefault);
}

void TfrmBaseGene::btnDeleteClick(TObject* /*Sender*/) {
  TListItem* Item = lstCondition->Selected();
  if (Item == nullptr) return;
  std::string Question;
  GetPhrase(SetsSection, "sDeleteProj", Question, true, "确实要删除此方案吗？");
  // The confirmation shows the question followed by the set's name.
  if (MessageBox(Question + Item->Caption(), mtConfirmation, static_cast<int>(mbYesNo.Bits())) != mrYes) return;
  try {
    const std::string Answer = VarCall(AppServer, "DeleteConTable", {ConditionSetKey(Item->Caption())}).AsString();
    // A non-empty answer is the server's error text; the list is reloaded only after a successful
    // delete.
    if (!Answer.empty()) throw Exception(Answer);
    LoadConditionSets();
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
}

void TfrmBaseGene::ShowSetPhrase(const std::string& Key, const std::string& DefaultText) {
  std::string Text;
  GetPhrase(SetsSection, Key, Text, true, DefaultText);
  MessageBox(Text, mtError, static_cast<int>(TMsgDlgButtons{mbOK}.Bits()));
}

// S is the new caption; setting it back to Current rejects the edit. Blank names, names longer
// than SetNameBytes (as DoubleByteLength counts them) and names held by another item are refused
// with a message.
void TfrmBaseGene::lstConditionEdited(TObject* /*Sender*/, TListItem* Item, std::string& S) {
  if (Item == nullptr) return;
  const std::string Current = Item->Caption();
  if (Trim(S).empty()) {
    ShowSetPhrase("sProjNameEmpty", "方案名不可空白!");
    S = Current;
    return;
  }
  if (DoubleByteLength(S) > SetNameBytes) {
    ShowSetPhrase("sProjNameError", "方案名长度不可大于20!");
    S = Current;
    return;
  }
  for (int I = 0; I < lstCondition->Items()->Count(); ++I) {
    TListItem* Other = lstCondition->Items()->Item(I);
    // The comparison with the other names is exact and case-sensitive.
    if (Other != Item && Other->Caption() == S) {
      ShowSetPhrase("sProjNameExist", "此方案名称已经存在！");
      S = Current;
      return;
    }
  }
  // An unchanged name sends nothing to the server.
  if (S == Current) return;
  std::string Answer;
  try {
    // The server gets both the old and the new key.
    Answer = VarCall(AppServer, "ChangeConName", {ConditionSetKey(Current), ConditionSetKey(S)}).AsString();
  } catch (const std::exception& E) {
    Answer = E.what();
  }
  if (!Answer.empty()) {
    ShowSetPhrase("sFailedRename", "更改方案名失败!");
    S = Current;
    // The failure phrase is followed by the server's text through the application's exception
    // handler.
    Application().HandleException(Exception(Answer));
    return;
  }
  // The cached record follows, so the set opens under its new name.
  try {
    // The cached record is found by its old key and given the new name, so FindKey in btnOpenClick
    // finds it under the new caption.
    const Variant Key = ConditionSetKey(Current);
    if (ClientDataSet1->Active() &&
        ClientDataSet1->FindKey({Key.GetElement(0), Key.GetElement(1), Key.GetElement(2)})) {
      ClientDataSet1->Edit();
      ClientDataSet1->FieldByName("NCONDITION")->SetAsString(ToDatabase(S));
      ClientDataSet1->Post();
    }
  } catch (const std::exception& E) {
    Application().HandleException(E);
  }
}

void TfrmBaseGene::lstConditionKeyDown(TObject* /*Sender*/, Word& /*Key*/, TShiftState /*Shift*/) {}

// --- views ---------------------------------------------------------------------------------------

void TfrmBaseGene::SwitchConditionView(int ViewStyle, TMenuItem* Item) {
  // The style change is bracketed by an update, and the matching menu item is checked.
  lstCondition->Items()->BeginUpdate();
  lstCondition->SetViewStyle(static_cast<TViewStyle>(ViewStyle));
  lstCondition->Items()->EndUpdate();
  if (Item != nullptr) Item->SetChecked(true);
}

void TfrmBaseGene::ViewIconExecute(TObject* /*Sender*/) { SwitchConditionView(vsIcon, N7); }

void TfrmBaseGene::ViewSmallIconExecute(TObject* /*Sender*/) { SwitchConditionView(vsSmallIcon, N8); }

void TfrmBaseGene::ViewListExecute(TObject* /*Sender*/) { SwitchConditionView(vsList, N9); }

void TfrmBaseGene::ViewReportExecute(TObject* /*Sender*/) {
  // Report view needs the two columns, which are set up on first use.
  if (lstCondition->Columns()->Count() < 2) SetUpConditionColumns();
  SwitchConditionView(vsReport, N10);
}

void TfrmBaseGene::ToolButton1Click(TObject* Sender) {
  // The Tag cycles 0 to 3 as an index into ViewNames; for example, Tag 3 wraps to 0 and runs
  // ViewIconExecute.
  ToolButton1->SetTag((ToolButton1->Tag() + 1) % 4);
  // The handler is found by name through the class's method table; if no method has that name,
  // nothing happens.
  const TMethodInfo* Method = ClassInfo()->FindMethod(std::string(ViewNames[ToolButton1->Tag()]) + "Execute");
  if (Method != nullptr) TNotifyEvent(Method->Bind(this))(Sender);
}

// --- pictures ------------------------------------------------------------------------------------

namespace {

// A picture smaller than its image list's places stands in the middle of its
// place, as a large icon over its caption should.
void CentrePicture(const TBitmap& Picture, int Width, int Height, TBitmap& Centred) {
  Centred.SetSize(Width, Height);
  // For example, a 16 by 16 picture in a 32 by 32 place gets Dx and Dy of 8, so rows 8 to 23 take
  // 16 pixels starting at column 8; a larger picture is clamped to offset 0 and cut to the place.
  const int Dx = std::max(0, (Width - Picture.Width()) / 2);
  const int Dy = std::max(0, (Height - Picture.Height()) / 2);
  const int Across = std::min(Picture.Width(), Centred.Width() - Dx);
  for (int Y = 0; Y < Centred.Height(); ++Y) {
    TColor* Row = Centred.ScanLine(Y);
    // Every row is first filled with fuchsia, the colour AddMasked is given as transparent, so
    // only the picture shows.
    std::fill_n(Row, Centred.Width(), ColorToRGB(clFuchsia));
    if (Y >= Dy && Y - Dy < Picture.Height()) std::copy_n(Picture.ScanLine(Y - Dy), Across, Row + Dx);
  }
}

// The same pictures are centred in lists of the same size every time a form opens.
TDerivedPictures& CentredPictures() {
  // A single cache serves the whole process and is built on first use.
  static TDerivedPictures Pictures;
  return Pictures;
}

}  // namespace

void TfrmBaseGene::LoadConditionSetPictures() {
  const auto Add = [](TImageList* List, int Number) {
    // A missing list or a bitmap that does not load adds nothing.
    if (List == nullptr) return;
    TBitmap Picture;
    if (!LoadBmp(&Picture, Number)) return;
    // A picture at least as large as the list's place is added unchanged.
    if (Picture.Width() >= List->Width() && Picture.Height() >= List->Height())
      return static_cast<void>(List->AddMasked(&Picture, clFuchsia));
    const int Width = List->Width();
    const int Height = List->Height();
    TBitmap Centred;
    // The key packs the width into the upper 32 bits and the height into the lower, so lists of
    // different sizes get separate centred copies; for example, 32 by 32 gives (32 << 32) | 32.
    CentredPictures().Load(Picture,
                           static_cast<std::uint64_t>(static_cast<std::uint32_t>(Width)) << 32 |
                               static_cast<std::uint32_t>(Height),
                           Centred, [Width, Height](const TBitmap& Source, TBitmap& Result) {
                             CentrePicture(Source, Width, Height, Result);
                           });
    List->AddMasked(&Centred, clFuchsia);
  };
  // Only empty lists are filled, so calling this again adds no duplicates; index 0 of ImageList1
  // holds the condition-set picture.
  if (ImageList1 != nullptr && ImageList1->Count() == 0)
    for (int Number : {BmpConditionSet, BmpSave, BmpOpen, BmpDelete, BmpViewStyle}) Add(ImageList1, Number);
  if (ImageList2 != nullptr && ImageList2->Count() == 0) Add(ImageList2, BmpConditionSet);
}
