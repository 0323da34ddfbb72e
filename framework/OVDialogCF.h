#pragma once

#include "framework/OVForm.h"

class TControl;

// The base of the framework's small dialogs: a fixed dialog border, its
// texts converted once when made, its owner's caption, F2, F3 and F4 (and
// their lookup messages) handed to overridable operations, and Enter
// moving on through the controls.
class TfrmOVDialog : public TOVForm {
  TANDREL_CLASS(TfrmOVDialog, TOVForm)

  explicit TfrmOVDialog(TComponent* AOwner);
  ~TfrmOVDialog() override;

  // Each focuses Control when it can take the focus.
  virtual void F2Key(Word Key, TControl* Control);
  virtual void F3Key(Word Key, TControl* Control);
  virtual void F4Key(Word Key, TControl* Control);

  // Bound in the form resource; derived dialogs call them first.
  void FormCreate(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

 protected:
  TANDREL_MESSAGE_MAP

 private:
  void WMF2Key(TMessage& Message);
  void WMF3Key(TMessage& Message);
  void WMF4Key(TMessage& Message);
  static void FocusIfPossible(TControl* Control);
};
