#pragma once

#include "platform/ui/SpinEdit.h"

// A spin edit that takes a sign only as its first character, and reports a
// change only while it holds more than blanks.
class TOvSpinEdit : public TSpinEdit {
  TANDREL_CLASS(TOvSpinEdit, TSpinEdit)

  explicit TOvSpinEdit(TComponent* AOwner);

 protected:
  void Change() override;
};
