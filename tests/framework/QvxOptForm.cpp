/*
 * A job form on the run-options base with two conditions, a date and a customer list, plus other
 * published controls that tests read back in the saved field list. DefineJob declares the date
 * field, the count and the required list. BuildCycleStyle lets a test force the schedule pattern
 * after the base has built it from the page. The fill-ins write slots 1 and 2 once the base's
 * fill-in has succeeded. TfrmQvxBare publishes no fields.
 */
#include "tests/framework/QvxOptForm.h"

#include "controls/SelectPanel.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Panels.h"

TANDREL_PUBLISH(TfrmQvxOpt) {
  Info.Field("meDate", &TfrmQvxOpt::meDate);
  Info.Field("spCust", &TfrmQvxOpt::spCust);
  Info.Field("cboKind", &TfrmQvxOpt::cboKind);
  Info.Field("chkAll", &TfrmQvxOpt::chkAll);
  Info.Field("edNote", &TfrmQvxOpt::edNote);
  Info.Field("edNote2", &TfrmQvxOpt::edNote2);
  Info.Field("mmRemark", &TfrmQvxOpt::mmRemark);
  Info.Field("pnlMore", &TfrmQvxOpt::pnlMore);
  Info.Field("edInner", &TfrmQvxOpt::edInner);
}

TANDREL_PUBLISH(TfrmQvxBare) {}

TfrmQvxOpt::~TfrmQvxOpt() {
  if (DestroyedFlag != nullptr) *DestroyedFlag = true;
}

void TfrmQvxOpt::DefineJob() {
  TfrmBaseOpt::DefineJob();
  SetDateFields("meDate");
  SetConditionCount(2);
  SetRequiredFields(Required);
}

void TfrmQvxOpt::BuildCycleStyle() {
  TfrmBaseOpt::BuildCycleStyle();
  // An empty ForcedCycleStyle keeps whatever the base built from the page.
  if (!VarIsEmpty(ForcedCycleStyle)) CycleStyle = ForcedCycleStyle;
}

bool TfrmQvxOpt::FillConditionCaptions(Variant& Captions, int Offset) {
  if (!TfrmBaseOpt::FillConditionCaptions(Captions, Offset)) return false;
  Captions.SetElement(1, VarArrayOf({Variant("退货日期"), Variant("meDate")}));
  Captions.SetElement(2, VarArrayOf({Variant("客户"), Variant("spCust")}));
  return true;
}

bool TfrmQvxOpt::FillConditionValues(Variant& Values, int Offset) {
  if (!TfrmBaseOpt::FillConditionValues(Values, Offset)) return false;
  Values.SetElement(1, Variant(NormalizeDate(meDate->Text())));
  Values.SetElement(2, Variant(spCust->RowsText()));
  return true;
}
