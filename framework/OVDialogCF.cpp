/*
 * Base setup for the framework's small dialogs. FormCreate runs TOVForm's setup, converts the
 * texts and takes the owner's caption. FormKeyDown hands F2, F3 and F4 with the active control to
 * the virtual key operations. The three lookup messages reach the same operations with the control
 * the message names.
 */
#include "framework/OVDialogCF.h"

#include "controls/F2Lookup.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keys.h"

TANDREL_PUBLISH(TfrmOVDialog) {
  Info.Method<&TfrmOVDialog::FormCreate>("FormCreate");
  Info.Method<&TfrmOVDialog::FormKeyDown>("FormKeyDown");
}

// The three consecutive message numbers stand for F2, F3 and F4, in that order.
TANDREL_BEGIN_MESSAGE_MAP(TfrmOVDialog)
  TANDREL_MESSAGE_HANDLER(WM_F2LOOKUP, WMF2Key)
  TANDREL_MESSAGE_HANDLER(WM_F2LOOKUP + 1, WMF3Key)
  TANDREL_MESSAGE_HANDLER(WM_F2LOOKUP + 2, WMF4Key)
TANDREL_END_MESSAGE_MAP

TfrmOVDialog::TfrmOVDialog(TComponent* AOwner) : TOVForm(AOwner) {}

TfrmOVDialog::~TfrmOVDialog() = default;

void TfrmOVDialog::FormCreate(TObject* Sender) {
  TOVForm::FormCreate(Sender);
  // This must follow the base FormCreate, which sets TextsConverted back to false; called earlier,
  // it would be followed by a second conversion.
  ConvertTexts();
  if (auto* OwnerControl = dynamic_cast<TControl*>(Owner())) SetCaption(OwnerControl->Caption());
}

void TfrmOVDialog::FormKeyDown(TObject* /*Sender*/, Word& Key, TShiftState /*Shift*/) {
  switch (Key) {
    case VK_F2: F2Key(Key, ActiveControl()); return;
    case VK_F3: F3Key(Key, ActiveControl()); return;
    case VK_F4: F4Key(Key, ActiveControl()); return;
    case VK_RETURN: {
      TWinControl* Active = ActiveControl();
      // A grid's in-place editor stands for its grid, so Enter in a cell is left to the grid.
      if (auto* Editor = dynamic_cast<TInplaceEdit*>(Active)) Active = Editor->Parent();
      // A memo takes new lines and a grid its own Enter; a focused button
      // is pressed.
      if (Active == nullptr || dynamic_cast<TCustomMemo*>(Active) != nullptr ||
          dynamic_cast<TCustomGrid*>(Active) != nullptr || dynamic_cast<TButton*>(Active) != nullptr)
        return;
      Key = 0;
      SelectNext(Active, true, true);
      return;
    }
    default: return;
  }
}

void TfrmOVDialog::FocusIfPossible(TControl* Control) {
  auto* Windowed = dynamic_cast<TWinControl*>(Control);
  if (Windowed != nullptr && Windowed->CanFocus()) Windowed->SetFocus();
}

void TfrmOVDialog::F2Key(Word /*Key*/, TControl* Control) { FocusIfPossible(Control); }
void TfrmOVDialog::F3Key(Word /*Key*/, TControl* Control) { FocusIfPossible(Control); }
void TfrmOVDialog::F4Key(Word /*Key*/, TControl* Control) { FocusIfPossible(Control); }

// The control comes from the message, not from the focus.
void TfrmOVDialog::WMF2Key(TMessage& Message) { F2Key(VK_F2, F2LookupControl(Message)); }
void TfrmOVDialog::WMF3Key(TMessage& Message) { F3Key(VK_F3, F2LookupControl(Message)); }
void TfrmOVDialog::WMF4Key(TMessage& Message) { F4Key(VK_F4, F2LookupControl(Message)); }
