#pragma once

#include <string>

#include "framework/DateRuleEditor.h"
#include "framework/OVForm.h"
#include "platform/core/Variant.h"

class TBitBtn;
class TBitCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TOvSpinEdit;
class TPanel;
class TfrmBaseGene;

// The dialog that names a condition set before it is saved, and sets how
// the set's date conditions move with the day the set is used: the rules
// go into the owner's DateRules, which saving the set encodes.
class TfrmGeneCondition : public TOVForm {
  TANDREL_CLASS(TfrmGeneCondition, TOVForm)

  explicit TfrmGeneCondition(TComponent* AOwner);

  // The dialog of Owner for its date fields, the last FrameworkDateFields of
  // which are the framework's own: resources read, texts converted, the
  // owner's caption taken and the rules built.
  static TfrmGeneCondition* Create(TfrmBaseGene* Owner, const std::string& DateFieldList, int FrameworkDateFields);
  // Shows it modally: [set name, date field list, replace] once the user
  // named a set; three empty values when cancelled.
  Variant Execute();

  TGroupBox* gbDateFields = nullptr;
  TLabel* lblDateCondition = nullptr;
  TComboBox* cbodatecondition = nullptr;
  TPanel* pnEdit = nullptr;
  TBitCheckBox* edSetDate = nullptr;
  TOvSpinEdit* seSetDay1 = nullptr;
  TComboBox* cboSetDay1 = nullptr;
  TComboBox* cboSetDay2 = nullptr;
  TOvSpinEdit* seSetDay2 = nullptr;
  TPanel* pnSp = nullptr;
  TBitCheckBox* spDate_B = nullptr;
  TOvSpinEdit* seSetDay_B1 = nullptr;
  TComboBox* cboSetDay_B1 = nullptr;
  TComboBox* cboSetDay_B2 = nullptr;
  TOvSpinEdit* seSetDay_B2 = nullptr;
  TBitCheckBox* spDate_E = nullptr;
  TOvSpinEdit* seSetDay_E1 = nullptr;
  TComboBox* cboSetDay_E1 = nullptr;
  TComboBox* cboSetDay_E2 = nullptr;
  TOvSpinEdit* seSetDay_E2 = nullptr;
  TLabel* lblCondition = nullptr;
  TEdit* edConName = nullptr;
  TBitBtn* btnOk = nullptr;
  TBitBtn* btnCancel = nullptr;

  TfrmBaseGene* OwnerForm = nullptr;
  std::string DateFieldList;
  int FrameworkDateFields = 0;
  bool ReplaceSet = false;
  // True once the user entered an editor control since a rule was loaded.
  bool RuleEditing = false;

  // Builds the owner's DateRules anew from the editor's neutral state.
  void SetDateEnv();

  void btnOkClick(TObject* Sender);
  void FormKeyPress(TObject* Sender, char32_t& Key);
  void cbodateconditionChange(TObject* Sender);
  void spDate_BClick(TObject* Sender);
  void spDate_EClick(TObject* Sender);
  void edSetDateClick(TObject* Sender);
  void cboSetDay_B2Change(TObject* Sender);
  void cboSetDay_E2Change(TObject* Sender);
  void cboSetDay2Change(TObject* Sender);
  void seSetDay_B1Change(TObject* Sender);
  void seSetDay_B1Enter(TObject* Sender);
  void seSetDay_B1Exit(TObject* Sender);
  void seSetDay1Change(TObject* Sender);
  void seSetDay1Enter(TObject* Sender);
  void seSetDay1Exit(TObject* Sender);
  void cboSetDay1Change(TObject* Sender);

 private:
  TDateRuleEditor& Editor();
  void StoreRule();
  void ShowPhrase(const std::string& Key, const std::string& DefaultText);

  TDateRuleEditor Editor_;
};
