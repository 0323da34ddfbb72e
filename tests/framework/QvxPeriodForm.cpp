/*
 * A run-options job form with four conditions: a date, a date range, a year-month and a plain
 * note. DefineJob marks meDate and spDate as date fields and meMonth as a year-month field, and
 * requires only meDate. The value fill-in normalizes each date and the month before storing them.
 * It sends the range as a two-element array of begin and end, and stores the note exactly as
 * typed.
 */
#include "tests/framework/QvxPeriodForm.h"

#include "controls/SelectPanel.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MaskEdit.h"

TANDREL_PUBLISH(TfrmQvxPeriod) {
  Info.Field("meDate", &TfrmQvxPeriod::meDate);
  Info.Field("spDate", &TfrmQvxPeriod::spDate);
  Info.Field("meMonth", &TfrmQvxPeriod::meMonth);
  Info.Field("edNote", &TfrmQvxPeriod::edNote);
}

void TfrmQvxPeriod::DefineJob() {
  TfrmBaseOpt::DefineJob();
  SetDateFields("meDate,spDate");
  YearMonthFields = "meMonth";
  SetConditionCount(4);
  SetRequiredFields("meDate");
}

bool TfrmQvxPeriod::FillConditionCaptions(Variant& Captions, int Offset) {
  if (!TfrmBaseOpt::FillConditionCaptions(Captions, Offset)) return false;
  Captions.SetElement(1, VarArrayOf({Variant("订单日期"), Variant("meDate")}));
  Captions.SetElement(2, VarArrayOf({Variant("交货日期"), Variant("spDate")}));
  Captions.SetElement(3, VarArrayOf({Variant("月份"), Variant("meMonth")}));
  Captions.SetElement(4, VarArrayOf({Variant("备注"), Variant("edNote")}));
  return true;
}

bool TfrmQvxPeriod::FillConditionValues(Variant& Values, int Offset) {
  if (!TfrmBaseOpt::FillConditionValues(Values, Offset)) return false;
  Values.SetElement(1, Variant(NormalizeDate(meDate->Text())));
  // Both ends of the range are normalized on their own, so an empty end stays separate from the
  // other.
  Values.SetElement(2, VarArrayOf({Variant(NormalizeDate(spDate->edBegin->Text())),
                                   Variant(NormalizeDate(spDate->edFinal->Text()))}));
  Values.SetElement(3, Variant(NormalizeYearMonth(meMonth->Text())));
  Values.SetElement(4, Variant(edNote->Text()));
  return true;
}
