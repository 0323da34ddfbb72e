/*
 * Publishes the lookup-button properties for the data-aware combo box and builds it on the button
 * host.
 */
#include "controls/OvBtnDBCombo.h"

#include "controls/PublishLookupButton.h"

TANDREL_PUBLISH(TOvBtnDBCombo) { PublishLookupButtonProperties(Info); }

TOvBtnDBCombo::TOvBtnDBCombo(TComponent* AOwner) : TLookupButtonHost<TDBComboBox>(AOwner) {}
