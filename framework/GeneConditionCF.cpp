/*
 * Names a condition set and edits the rules that move its date conditions with the day the set is
 * used. Create binds the dialog to its owner and builds the rules, and Execute shows it modally
 * and returns what btnOkClick accepted. Every date handler goes through Editor(), which binds one
 * shared TDateRuleEditor to the form's controls, and StoreRule writes the edited rule into the
 * owner's DateRules. RuleEditing is the shared state that keeps control changes made while loading
 * a rule from being stored as the user's edits.
 */
#include "framework/GeneConditionCF.h"

#include "controls/BitCheckBox.h"
#include "controls/OvSpinEdit.h"
#include "framework/BaseGene.h"
#include "language/CodeConverter.h"
#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Button.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panels.h"

TANDREL_PUBLISH(TfrmGeneCondition) {
  Info.Field("gbDateFields", &TfrmGeneCondition::gbDateFields);
  Info.Field("lblDateCondition", &TfrmGeneCondition::lblDateCondition);
  Info.Field("cbodatecondition", &TfrmGeneCondition::cbodatecondition);
  Info.Field("pnEdit", &TfrmGeneCondition::pnEdit);
  Info.Field("edSetDate", &TfrmGeneCondition::edSetDate);
  Info.Field("seSetDay1", &TfrmGeneCondition::seSetDay1);
  Info.Field("cboSetDay1", &TfrmGeneCondition::cboSetDay1);
  Info.Field("cboSetDay2", &TfrmGeneCondition::cboSetDay2);
  Info.Field("seSetDay2", &TfrmGeneCondition::seSetDay2);
  Info.Field("pnSp", &TfrmGeneCondition::pnSp);
  Info.Field("spDate_B", &TfrmGeneCondition::spDate_B);
  Info.Field("seSetDay_B1", &TfrmGeneCondition::seSetDay_B1);
  Info.Field("cboSetDay_B1", &TfrmGeneCondition::cboSetDay_B1);
  Info.Field("cboSetDay_B2", &TfrmGeneCondition::cboSetDay_B2);
  Info.Field("seSetDay_B2", &TfrmGeneCondition::seSetDay_B2);
  Info.Field("spDate_E", &TfrmGeneCondition::spDate_E);
  Info.Field("seSetDay_E1", &TfrmGeneCondition::seSetDay_E1);
  Info.Field("cboSetDay_E1", &TfrmGeneCondition::cboSetDay_E1);
  Info.Field("cboSetDay_E2", &TfrmGeneCondition::cboSetDay_E2);
  Info.Field("seSetDay_E2", &TfrmGeneCondition::seSetDay_E2);
  Info.Field("lblCondition", &TfrmGeneCondition::lblCondition);
  Info.Field("edConName", &TfrmGeneCondition::edConName);
  Info.Field("btnOk", &TfrmGeneCondition::btnOk);
  Info.Field("btnCancel", &TfrmGeneCondition::btnCancel);
  Info.Method<&TfrmGeneCondition::btnOkClick>("btnOkClick");
  Info.Method<&TfrmGeneCondition::FormKeyPress>("FormKeyPress");
  Info.Method<&TfrmGeneCondition::SetDateEnv>("SetDateEnv");
  Info.Method<&TfrmGeneCondition::cbodateconditionChange>("cbodateconditionChange");
  Info.Method<&TfrmGeneCondition::spDate_BClick>("spDate_BClick");
  Info.Method<&TfrmGeneCondition::spDate_EClick>("spDate_EClick");
  Info.Method<&TfrmGeneCondition::edSetDateClick>("edSetDateClick");
  Info.Method<&TfrmGeneCondition::cboSetDay_B2Change>("cboSetDay_B2Change");
  Info.Method<&TfrmGeneCondition::cboSetDay_E2Change>("cboSetDay_E2Change");
  Info.Method<&TfrmGeneCondition::cboSetDay2Change>("cboSetDay2Change");
  Info.Method<&TfrmGeneCondition::seSetDay_B1Change>("seSetDay_B1Change");
  Info.Method<&TfrmGeneCondition::seSetDay_B1Enter>("seSetDay_B1Enter");
  Info.Method<&TfrmGeneCondition::seSetDay_B1Exit>("seSetDay_B1Exit");
  Info.Method<&TfrmGeneCondition::seSetDay1Change>("seSetDay1Change");
  Info.Method<&TfrmGeneCondition::seSetDay1Enter>("seSetDay1Enter");
  Info.Method<&TfrmGeneCondition::seSetDay1Exit>("seSetDay1Exit");
  Info.Method<&TfrmGeneCondition::cboSetDay1Change>("cboSetDay1Change");
}

namespace {

// The section of the language file that GetPhrase reads this dialog's phrases from.
constexpr const char* Section = "TfrmGeneCondition";
// Set names are limited as the server's table keeps them.
constexpr int SetNameBytes = 20;

}  // namespace

TfrmGeneCondition::TfrmGeneCondition(TComponent* AOwner) : TOVForm(AOwner) {}

TfrmGeneCondition* TfrmGeneCondition::Create(TfrmBaseGene* Owner, const std::string& DateFieldList,
                                             int FrameworkDateFields) {
  auto* Dialog = CreateForm<TfrmGeneCondition>(Owner);
  // If any setup step throws, the half-built form is freed before the exception goes on, so the
  // caller never receives a partial dialog.
  try {
    Dialog->OwnerForm = Owner;
    Dialog->DateFieldList = DateFieldList;
    Dialog->FrameworkDateFields = FrameworkDateFields;
    if (Owner != nullptr && Owner->OvConverter != nullptr) {
      Owner->OvConverter->ConvertForm(Dialog, true);
      // Setting this flag makes a later ConvertTexts on this form do nothing, so the texts are not
      // converted a second time.
      Dialog->TextsConverted = true;
    }
    if (Owner != nullptr) Dialog->SetCaption(Owner->Caption());
    // This runs last because it reads OwnerForm, DateFieldList and FrameworkDateFields, which are
    // all set above.
    Dialog->SetDateEnv();
  } catch (...) {
    Dialog->Free();
    throw;
  }
  return Dialog;
}

Variant TfrmGeneCondition::Execute() {
  // The flag is cleared first so that a value from an earlier showing cannot reach the result when
  // the user cancels.
  ReplaceSet = false;
  if (ShowModal() != mrOk) return VarArrayOf({Variant(""), Variant(""), Variant("")});
  return VarArrayOf({Variant(Trim(edConName->Text())), Variant(DateFieldList), Variant(ReplaceSet)});
}

// The control pointers are assigned again on every call, so the editor always works on the form's
// current controls, whatever they were when Editor_ was constructed.
TDateRuleEditor& TfrmGeneCondition::Editor() {
  Editor_.Conditions = cbodatecondition;
  Editor_.Group = gbDateFields;
  Editor_.EditPanel = pnEdit;
  Editor_.RangePanel = pnSp;
  Editor_.Single = {edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2};
  Editor_.Begin = {spDate_B, seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2};
  Editor_.End = {spDate_E, seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2};
  return Editor_;
}

// --- the rules ----------------------------------------------------------------------

void TfrmGeneCondition::SetDateEnv() {
  // The rules live in the owner, so without an owner or its DateRules there is nothing to build.
  if (OwnerForm == nullptr || OwnerForm->DateRules == nullptr) return;
  RuleEditing = false;
  std::vector<TDateCondition> Candidates;
  // If the search fails, Candidates stays empty and the editor is built with no conditions rather
  // than stopping the dialog.
  try {
    // A set keeps day dates only.
    Candidates = FindDateConditions(*OwnerForm, DateFieldList, FrameworkDateFields, false, true);
  } catch (const std::exception&) {
  }
  Editor().Build(Candidates, *OwnerForm->DateRules);
  // RuleEditing is false both before and after the build, so change events raised while the
  // controls are filled store nothing, and editing starts only from a later Enter.
  RuleEditing = false;
}

void TfrmGeneCondition::StoreRule() {
  if (OwnerForm != nullptr && OwnerForm->DateRules != nullptr) Editor().Store(*OwnerForm->DateRules);
}

void TfrmGeneCondition::cbodateconditionChange(TObject* /*Sender*/) {
  // The same guard as in SetDateEnv applies, so loading the chosen condition's rule cannot write
  // back into DateRules.
  RuleEditing = false;
  try {
    if (OwnerForm != nullptr && OwnerForm->DateRules != nullptr) Editor().Load(*OwnerForm->DateRules);
  } catch (const std::exception&) {
  }
  RuleEditing = false;
}

void TfrmGeneCondition::spDate_BClick(TObject* /*Sender*/) {
  Editor().EnableRow(Editor().Begin, false);
  // A click on the switch always stores the rule, unlike the number and mode changes, which store
  // only during user editing.
  StoreRule();
}

void TfrmGeneCondition::spDate_EClick(TObject* /*Sender*/) {
  Editor().EnableRow(Editor().End, false);
  StoreRule();
}

void TfrmGeneCondition::edSetDateClick(TObject* /*Sender*/) {
  Editor().EnableRow(Editor().Single, false);
  StoreRule();
}

void TfrmGeneCondition::cboSetDay_B2Change(TObject* /*Sender*/) {
  // The row follows its new mode even while a rule is loading; only the storing step waits for
  // user editing.
  Editor().ModeChanged(Editor().Begin);
  if (RuleEditing) StoreRule();
}

void TfrmGeneCondition::cboSetDay_E2Change(TObject* /*Sender*/) {
  Editor().ModeChanged(Editor().End);
  if (RuleEditing) StoreRule();
}

void TfrmGeneCondition::cboSetDay2Change(TObject* /*Sender*/) {
  Editor().ModeChanged(Editor().Single);
  if (RuleEditing) StoreRule();
}

void TfrmGeneCondition::seSetDay_B1Change(TObject* /*Sender*/) {
  if (RuleEditing) StoreRule();
}

void TfrmGeneCondition::seSetDay1Change(TObject* /*Sender*/) {
  if (RuleEditing) StoreRule();
}

void TfrmGeneCondition::cboSetDay1Change(TObject* /*Sender*/) {
  if (RuleEditing) StoreRule();
}

// Entering the number edit marks user editing, and from then on changes are stored until the next
// rule is loaded.
void TfrmGeneCondition::seSetDay_B1Enter(TObject* /*Sender*/) { RuleEditing = true; }

void TfrmGeneCondition::seSetDay1Enter(TObject* /*Sender*/) { RuleEditing = true; }

void TfrmGeneCondition::seSetDay_B1Exit(TObject* Sender) {
  TDateRuleEditor::LeaveNumber(dynamic_cast<TSpinEdit*>(Sender));
}

void TfrmGeneCondition::seSetDay1Exit(TObject* Sender) { TDateRuleEditor::LeaveNumber(dynamic_cast<TSpinEdit*>(Sender)); }

// --- naming the set -------------------------------------------------------------------

void TfrmGeneCondition::ShowPhrase(const std::string& Key, const std::string& DefaultText) {
  // The phrase falls back to DefaultText, converted from the design code page, and is shown as an
  // error box with OK only.
  std::string Text;
  GetPhrase(Section, Key, Text, true, DefaultText);
  MessageBox(Text, mtError, static_cast<int>(TMsgDlgButtons{mbOK}.Bits()));
}

void TfrmGeneCondition::btnOkClick(TObject* /*Sender*/) {
  const std::string Name = Trim(edConName->Text());
  if (Name.empty()) {
    ShowPhrase("sEmptyProjName", "方案名不可空白!");
    edConName->SetFocus();
    return;
  }
  // The length is measured with DoubleByteLength rather than in characters, and is checked against
  // SetNameBytes.
  if (DoubleByteLength(Name) > SetNameBytes) {
    ShowPhrase("sProjNameError", "方案名长度不可大于20!");
    edConName->SetFocus();
    return;
  }
  // The flag is reset on each press, so it is true only when the replacement was confirmed in this
  // press.
  ReplaceSet = false;
  Variant Found;
  // With no owner there is no lookup, and the name counts as new. The lookup uses the name
  // together with the user code and program ID.
  const bool Exists =
      OwnerForm != nullptr &&
      OwnerForm->QueryValidator("GENES", "01", false, Found,
                                VarArrayOf({Variant(Name), Variant(OwnerForm->UserCode), Variant(OwnerForm->ProgramID)}));
  if (Exists) {
    std::string Question;
    GetPhrase(Section, "sReplaceProj", Question, true, "此方案名已存在！是否将原来的方案替换为此方案?");
    // Any answer other than OK keeps the dialog open and puts the focus back on the name.
    if (MessageBox(Question, mtConfirmation, static_cast<int>(TMsgDlgButtons{mbOK, mbCancel}.Bits())) != mrOk) {
      edConName->SetFocus();
      return;
    }
    ReplaceSet = true;
  }
  // The OK modal result closes the dialog, and Execute then returns the checked name.
  SetModalResult(mrOk);
}

// Enter moves on as Tab does; on a button it presses it.
void TfrmGeneCondition::FormKeyPress(TObject* /*Sender*/, char32_t& Key) {
  if (Key != CharEnter) return;
  TWinControl* Active = ActiveControl();
  // On a button, Enter is left alone so the button takes it.
  if (Active == nullptr || dynamic_cast<TButton*>(Active) != nullptr) return;
  // Setting Key to 0 consumes the Enter so the active control does not receive it.
  Key = 0;
  SelectNext(Active, true, true);
}
