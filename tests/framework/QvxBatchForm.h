#pragma once

// A small batch job form, as a job's own form is: one condition, the test
// job QVXT27, the document text telling the test job library what to do.

#include "framework/BaseBatchCF.h"

class TEdit;

class TfrmQvxBatch : public TfrmBaseBatch {
  TANDREL_CLASS(TfrmQvxBatch, TfrmBaseBatch)

  using TfrmBaseBatch::TfrmBaseBatch;
  ~TfrmQvxBatch() override;

  TEdit* edDoc = nullptr;
  // Set to true when the form is destroyed.
  bool* DestroyedFlag = nullptr;

  void DefineJob() override;
  bool FillConditionCaptions(Variant& Captions, int Offset) override;
  bool FillConditionValues(Variant& Values, int Offset) override;
  // [control name, text]
  bool ApplyHostValues(const Variant& Values) override;
};
