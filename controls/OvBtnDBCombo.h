#pragma once

#include "controls/LookupButton.h"
#include "platform/data/DBComboBox.h"

// A data-aware combo box with its own lookup button (LookupButton.h).
class TOvBtnDBCombo : public TLookupButtonHost<TDBComboBox> {
  TANDREL_CLASS(TOvBtnDBCombo, TLookupButtonHost<TDBComboBox>)

  explicit TOvBtnDBCombo(TComponent* AOwner);
};
