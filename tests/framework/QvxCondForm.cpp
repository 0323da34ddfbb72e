/*
 * A condition job form on the general base with four conditions: a date, a date range, a customer
 * list and a check box. DefineJob declares the date fields, the count and the required list. The
 * two fill-ins write slots 1 to 4 only when the base's fill-in succeeded. ConfigureConnection
 * names the application server after the base has set up the connection. F2 in either end of the
 * range panel opens the date picker, and the event handlers only append to Log.
 */
#include "tests/framework/QvxCondForm.h"

#include "controls/SelectPanel.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MaskEdit.h"

TANDREL_PUBLISH(TfrmQvxCond) {
  Info.Field("meDate", &TfrmQvxCond::meDate);
  Info.Field("spDate", &TfrmQvxCond::spDate);
  Info.Field("spCust", &TfrmQvxCond::spCust);
  Info.Field("chkAll", &TfrmQvxCond::chkAll);
  Info.Field("edNote", &TfrmQvxCond::edNote);
  Info.Method<&TfrmQvxCond::CondOkClick>("CondOkClick");
  Info.Method<&TfrmQvxCond::meDateExit>("meDateExit");
}

void TfrmQvxCond::DefineJob() {
  TfrmBaseGene::DefineJob();
  LookupFlags = 4;
  SetDateFields("meDate,spDate");
  SetConditionCount(4);
  SetRequiredFields(Required);
}

void TfrmQvxCond::ConfigureConnection(TSocketConnection* Connection) {
  TfrmBaseGene::ConfigureConnection(Connection);
  Connection->SetServerName(ServerName);
}

bool TfrmQvxCond::FillConditionCaptions(Variant& Captions, int Offset) {
  if (!TfrmBaseGene::FillConditionCaptions(Captions, Offset)) return false;
  const char* const Names[][2] = {
      {"订单日期", "meDate"}, {"交货日期", "spDate"}, {"客户", "spCust"}, {"全部", "chkAll"}};
  // With ShortCaptions the base's captions are discarded, and a fresh array with bounds 1 to 4
  // holds only these four pairs.
  if (ShortCaptions) Captions = VarArrayCreate({1, 4});
  for (int I = 0; I < 4; ++I) Captions.SetElement(I + 1, VarArrayOf({Variant(Names[I][0]), Variant(Names[I][1])}));
  return true;
}

bool TfrmQvxCond::FillConditionValues(Variant& Values, int Offset) {
  if (!TfrmBaseGene::FillConditionValues(Values, Offset)) return false;
  const Variant Own[] = {Variant(NormalizeDate(meDate->Text())),
                         VarArrayOf({Variant(NormalizeDate(spDate->edBegin->Text())),
                                     Variant(NormalizeDate(spDate->edFinal->Text()))}),
                         Variant(spCust->RowsText()), Variant(chkAll->Checked() ? "Y" : "N")};
  // SkipValue leaves one position as the base left it; for example, 3 leaves the customer list
  // untouched, while 0 matches no position.
  for (int I = 1; I <= 4; ++I)
    if (I != SkipValue) Values.SetElement(I, Own[I - 1]);
  return true;
}

void TfrmQvxCond::AfterRightsApplied() { Log.push_back("rights"); }

// F2 in the date panel picks a date as on the print date.
void TfrmQvxCond::F2Pressed(Word Key, TControl* Control) {
  TfrmBaseGene::F2Pressed(Key, Control);
  auto* Edit = dynamic_cast<TMaskEdit*>(Control);
  // F2 on any other control, including meDate, gets only the base's handling.
  if (Edit == nullptr || (Edit != spDate->edBegin && Edit != spDate->edFinal)) return;
  std::string Picked;
  PickDate(Edit->Text(), Picked);
  // When nothing is picked, the edit keeps its typed text.
  if (!Picked.empty()) Edit->SetText(Picked);
}

void TfrmQvxCond::CondOkClick(TObject* /*Sender*/) { Log.push_back("ok"); }

void TfrmQvxCond::meDateExit(TObject* /*Sender*/) { Log.push_back("meDate exit"); }
