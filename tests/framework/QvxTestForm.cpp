/*
 * A general-base job form whose overrides mostly record in Log what the framework asks.
 * ApplyHostValues logs every call first and then refuses when AcceptHostValues is off. Otherwise
 * it looks up the control named in element 0, sets its text only if that control is a TEdit, and
 * reports success for any control found. ExecuteForHost only logs the mode and succeeds.
 * ConfigureConnection names the application server after the base's setup.
 */
#include "tests/framework/QvxTestForm.h"

#include "controls/SelectPanel.h"
#include "platform/net/SocketConnection.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"

TANDREL_PUBLISH(TfrmQvxTest) {
  Info.Field("edCode", &TfrmQvxTest::edCode);
  Info.Field("meNote", &TfrmQvxTest::meNote);
  Info.Field("grdLines", &TfrmQvxTest::grdLines);
  Info.Field("edLast", &TfrmQvxTest::edLast);
  Info.Field("spCode", &TfrmQvxTest::spCode);
  Info.Method<&TfrmQvxTest::TestOkClick>("TestOkClick");
}

TfrmQvxTest::~TfrmQvxTest() {
  if (DestroyedFlag != nullptr) *DestroyedFlag = true;
}

void TfrmQvxTest::ConfigureConnection(TSocketConnection* Connection) {
  TfrmBaseGene::ConfigureConnection(Connection);
  Connection->SetServerName(ServerName);
}

bool TfrmQvxTest::ApplyHostValues(const Variant& Values) {
  Log.push_back("apply " + Values.GetElement(0).AsString() + "=" + Values.GetElement(1).AsString());
  if (!AcceptHostValues) return false;
  TComponent* Control = FindComponent(Values.GetElement(0).AsString());
  if (auto* Edit = dynamic_cast<TEdit*>(Control)) Edit->SetText(Values.GetElement(1).AsString());
  // A found control that is not an edit still counts as accepted, though its text is left alone.
  return Control != nullptr;
}

bool TfrmQvxTest::ExecuteForHost(int Mode) {
  Log.push_back("execute " + std::to_string(Mode));
  return true;
}

void TfrmQvxTest::TestOkClick(TObject* /*Sender*/) { Log.push_back("ok"); }

void TfrmQvxTest::F2Pressed(Word Key, TControl* Control) {
  Log.push_back("F2 " + (Control != nullptr ? Control->Name() : std::string()));
  TfrmBaseGene::F2Pressed(Key, Control);
}
