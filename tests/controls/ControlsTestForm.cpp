/*
 * Publishes the form's controls and two handlers under the names the form resource uses, so
 * reading the resource fills each field and binds the customer edit's dialog event and the spin
 * edit's change event. Both handlers only append a line to Events, which lets tests see which
 * event fired and with what text.
 */
#include "tests/controls/ControlsTestForm.h"

#include "controls/DBLabel.h"
#include "controls/ExtPageControl.h"
#include "controls/F2Button.h"
#include "controls/GSpeedButton.h"
#include "controls/OvEdit.h"
#include "controls/OvSpinEdit.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/MaskEdit.h"

TANDREL_PUBLISH(TControlsTestForm) {
  Info.Field("pgOption", &TControlsTestForm::pgOption);
  Info.Field("tsOption1", &TControlsTestForm::tsOption1);
  Info.Field("tsHidden", &TControlsTestForm::tsHidden);
  Info.Field("tsOption2", &TControlsTestForm::tsOption2);
  Info.Field("lblToday", &TControlsTestForm::lblToday);
  Info.Field("btnPrintDate", &TControlsTestForm::btnPrintDate);
  Info.Field("edPrintDate", &TControlsTestForm::edPrintDate);
  Info.Field("edCode", &TControlsTestForm::edCode);
  Info.Field("edCustomer", &TControlsTestForm::edCustomer);
  Info.Field("seCount", &TControlsTestForm::seCount);
  Info.Field("btnClear", &TControlsTestForm::btnClear);
  Info.Method<&TControlsTestForm::edCustomerDialog>("edCustomerDialog");
  Info.Method<&TControlsTestForm::seCountChange>("seCountChange");
}

void TControlsTestForm::edCustomerDialog(TObject* Sender) {
  Events.push_back("dialog " + static_cast<TComponent*>(Sender)->Name());
}

// Reads Text through TControl, so the line holds the spin edit's text as it stands after the
// change.
void TControlsTestForm::seCountChange(TObject* Sender) {
  Events.push_back("change " + static_cast<TControl*>(Sender)->Text());
}
