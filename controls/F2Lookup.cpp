/*
 * Finds the form that answers an F2 lookup, searching the owner chain before the parent form.
 * SendF2Lookup delivers the control's pointer in LParam and waits for the form to handle it.
 */
#include "controls/F2Lookup.h"

#include "platform/ui/Forms.h"

TCustomForm* OwnerFormOf(const TControl* Control) {
  if (Control == nullptr) return nullptr;
  for (TComponent* Owner = Control->Owner(); Owner != nullptr; Owner = Owner->Owner())
    if (auto* Form = dynamic_cast<TCustomForm*>(Owner)) return Form;
  return Control->ParentForm();
}

bool SendF2Lookup(TControl* Control) {
  TCustomForm* Form = OwnerFormOf(Control);
  if (Form == nullptr) return false;
  SendMessage(Form->Handle(), WM_F2LOOKUP, 0, reinterpret_cast<LPARAM>(Control));
  return true;
}
