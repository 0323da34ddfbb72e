// The completion notification of the run-options form: the switch with the
// default list that names the user, and the recipients dialog with the
// company's portal settings read anew on every press.

#include "framework/BaseOpt.h"

#include "controls/BitCheckBox.h"
#include "controls/F2Button.h"
#include "framework/OvNotify.h"
#include "platform/core/Automation.h"

namespace {

// The integration setting Name of the company (table ORVINTMA) through the
// counter; Value stays as it was when the setting is not there.
void ReadIntegrationSetting(TfrmBaseOpt& Form, const std::string& Name, std::string& Value) {
  Variant Rows;
  Form.GetCounterValue("SimpleSQL",
                       VarArrayOf({Variant("SELECT MA003 FROM ORVINTMA WHERE MA001='" + Name + "' "), Variant("MA003")}),
                       Rows);
  if (!VarIsArray(Rows) || VarArrayHighBound(Rows, 1) < VarArrayLowBound(Rows, 1)) return;
  const Variant Row = Rows.GetElement(VarArrayLowBound(Rows, 1));
  if (!VarIsArray(Row) || VarArrayHighBound(Row, 1) < VarArrayLowBound(Row, 1)) return;
  Value = VarToStr(Row.GetElement(VarArrayLowBound(Row, 1)));
}

}  // namespace

void TfrmBaseOpt::chkNotifyClick(TObject* /*Sender*/) {
  btnNotify->SetEnabled(chkNotify->Checked());
  if (chkNotify->Checked() && NotifyRecipients.empty()) NotifyRecipients = DefaultRecipients(UserCode);
}

void TfrmBaseOpt::btnNotifyClick(TObject* /*Sender*/) {
  ReadIntegrationSetting(*this, "StartupPortal", PortalEnabled);
  ReadIntegrationSetting(*this, "Portal WS", PortalServiceAddress);
  NotifyRecipients = PickRecipients(this, NotifyRecipients, PortalEnabled, PortalServiceAddress);
}
