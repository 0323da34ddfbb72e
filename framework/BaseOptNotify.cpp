// The completion notification of the run-options form. Until recipients can
// be chosen, the switch only enables its button.

#include "framework/BaseOpt.h"

#include "controls/BitCheckBox.h"
#include "controls/F2Button.h"

void TfrmBaseOpt::chkNotifyClick(TObject* /*Sender*/) { btnNotify->SetEnabled(chkNotify->Checked()); }

void TfrmBaseOpt::btnNotifyClick(TObject* /*Sender*/) {}
