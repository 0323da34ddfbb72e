#pragma once

// A small job form on the run-options form, as a job's own form is: a date,
// a customer panel, a kind list, a check box, two notes and a memo on its
// first page, and an inner panel holding one more edit. It names its own
// required fields and hands its values to the job parameters.

#include <string>

#include "framework/BaseOpt.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TMaskEdit;
class TMemo;
class TSelectPanel;

class TfrmQvxOpt : public TfrmBaseOpt {
  TANDREL_CLASS(TfrmQvxOpt, TfrmBaseOpt)

  using TfrmBaseOpt::TfrmBaseOpt;
  ~TfrmQvxOpt() override;

  static constexpr const char* Required = "meDate,spCust;;1,chkAll;N";

  TMaskEdit* meDate = nullptr;
  TSelectPanel* spCust = nullptr;
  TComboBox* cboKind = nullptr;
  TCheckBox* chkAll = nullptr;
  TEdit* edNote = nullptr;
  TEdit* edNote2 = nullptr;
  TMemo* mmRemark = nullptr;
  TPanel* pnlMore = nullptr;
  TEdit* edInner = nullptr;

  // Set to true when the form is destroyed.
  bool* DestroyedFlag = nullptr;
  // The schedule pattern the form takes whatever its page shows (unset: the page's).
  Variant ForcedCycleStyle;

  void DefineJob() override;
  void BuildCycleStyle() override;
  bool FillConditionCaptions(Variant& Captions, int Offset) override;
  bool FillConditionValues(Variant& Values, int Offset) override;
};

// A job form with nothing of its own to keep.
class TfrmQvxBare : public TfrmBaseOpt {
  TANDREL_CLASS(TfrmQvxBare, TfrmBaseOpt)

  using TfrmBaseOpt::TfrmBaseOpt;
};
