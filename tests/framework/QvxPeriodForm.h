#pragma once

// A job form on the run-options form whose conditions move with the run
// date: a single date, a date range panel and a year-month field, beside a
// note that is no date.

#include <string>

#include "framework/BaseOpt.h"

class TEdit;
class TMaskEdit;
class TSelectPanel;

class TfrmQvxPeriod : public TfrmBaseOpt {
  TANDREL_CLASS(TfrmQvxPeriod, TfrmBaseOpt)

  using TfrmBaseOpt::TfrmBaseOpt;

  TMaskEdit* meDate = nullptr;
  TSelectPanel* spDate = nullptr;
  TMaskEdit* meMonth = nullptr;
  TEdit* edNote = nullptr;

  void DefineJob() override;
  bool FillConditionCaptions(Variant& Captions, int Offset) override;
  bool FillConditionValues(Variant& Values, int Offset) override;
};
