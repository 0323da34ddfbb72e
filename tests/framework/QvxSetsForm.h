#pragma once

// A job form whose conditions cover every kind a saved condition set
// keeps: the conditions of TfrmQvxCond, a combo box, a panel that lets the
// user choose between range and list, and a year-month field. It logs the
// values put into its controls.

#include <string>
#include <vector>

#include "tests/framework/QvxCondForm.h"

class TComboBox;

class TfrmQvxSets : public TfrmQvxCond {
  TANDREL_CLASS(TfrmQvxSets, TfrmQvxCond)

  using TfrmQvxCond::TfrmQvxCond;

  static constexpr const char* FieldList =
      "meDate.text;spDate.style;spCust.style;chkAll.checked;cboKind.itemindex;edNote.text;spArea.style;"
      "meMonth.text;";

  TComboBox* cboKind = nullptr;
  TSelectPanel* spArea = nullptr;
  TMaskEdit* meMonth = nullptr;

  // "before meDate 20240205", "after chkAll True", "opened".
  std::vector<std::string> Applied;

  void DefineJob() override;
  void BeforeApplyValue(TControl* Control, const std::string& Value) override;
  void AfterApplyValue(TControl* Control, const std::string& Value) override;
  bool AfterConditionSetOpened() override;
};
