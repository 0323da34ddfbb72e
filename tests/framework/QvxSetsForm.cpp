/*
 * Extends TfrmQvxCond with three more controls and records in Applied each value put into a
 * control while a saved condition set is applied. DefineJob keeps the base definition, adds
 * meMonth as a year-month field and fixes the saved field list to FieldList. The value hooks log
 * after the base hook runs, while the opened entry is logged before the base answers.
 */
#include "tests/framework/QvxSetsForm.h"

#include "controls/SelectPanel.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MaskEdit.h"

TANDREL_PUBLISH(TfrmQvxSets) {
  Info.Field("cboKind", &TfrmQvxSets::cboKind);
  Info.Field("spArea", &TfrmQvxSets::spArea);
  Info.Field("meMonth", &TfrmQvxSets::meMonth);
}

void TfrmQvxSets::DefineJob() {
  TfrmQvxCond::DefineJob();
  YearMonthFields = "meMonth";
  SavedFieldList = FieldList;
}

void TfrmQvxSets::BeforeApplyValue(TControl* Control, const std::string& Value) {
  TfrmQvxCond::BeforeApplyValue(Control, Value);
  // A null control is logged under the name ?.
  Applied.push_back("before " + (Control != nullptr ? Control->Name() : std::string("?")) + " " + Value);
}

void TfrmQvxSets::AfterApplyValue(TControl* Control, const std::string& Value) {
  TfrmQvxCond::AfterApplyValue(Control, Value);
  Applied.push_back("after " + (Control != nullptr ? Control->Name() : std::string("?")) + " " + Value);
}

bool TfrmQvxSets::AfterConditionSetOpened() {
  Applied.push_back("opened");
  return TfrmQvxCond::AfterConditionSetOpened();
}
