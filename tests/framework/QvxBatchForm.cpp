/*
 * A batch job form with one condition, the text of edDoc. DefineJob sets the program ID and a
 * count of one after the base has defined the job. The caption and value fill-ins write slot 1
 * after the base's fill-in and return the base's result. ApplyHostValues lets a host set an edit's
 * text by control name.
 */
#include "tests/framework/QvxBatchForm.h"

#include "platform/rtti/Publish.h"
#include "platform/ui/Edit.h"

TANDREL_PUBLISH(TfrmQvxBatch) { Info.Field("edDoc", &TfrmQvxBatch::edDoc); }

TfrmQvxBatch::~TfrmQvxBatch() {
  if (DestroyedFlag != nullptr) *DestroyedFlag = true;
}

void TfrmQvxBatch::DefineJob() {
  TfrmBaseBatch::DefineJob();
  SetProgramID("QVXT27");
  SetConditionCount(1);
}

bool TfrmQvxBatch::FillConditionCaptions(Variant& Captions, int Offset) {
  const bool Filled = TfrmBaseBatch::FillConditionCaptions(Captions, Offset);
  Captions.SetElement(1, VarArrayOf({Variant("单据"), Variant("edDoc")}));
  return Filled;
}

bool TfrmQvxBatch::FillConditionValues(Variant& Values, int Offset) {
  const bool Filled = TfrmBaseBatch::FillConditionValues(Values, Offset);
  Values.SetElement(1, Variant(edDoc->Text()));
  return Filled;
}

bool TfrmQvxBatch::ApplyHostValues(const Variant& Values) {
  auto* Edit = dynamic_cast<TEdit*>(FindComponent(Values.GetElement(0).AsString()));
  // A name that finds nothing, or that finds a control which is not a TEdit, is refused.
  if (Edit == nullptr) return false;
  Edit->SetText(Values.GetElement(1).AsString());
  return true;
}
