/*
 * Binds a combo box to one field through a field data link: the link's data-change event shows the
 * field's text, and its update-data event writes the box's text into the field. ShowingField_
 * marks text the box sets itself, so the Change or Select that SetText may raise is not taken as
 * the user's edit.
 */
#include "platform/data/DBComboBox.h"

#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/Application.h"

TANDREL_PUBLISH(TDBComboBox) {
  Info.Property("DataSource", &TDBComboBox::DataSource, &TDBComboBox::SetDataSource);
  Info.Property("DataField", &TDBComboBox::DataField, &TDBComboBox::SetDataField);
}

TDBComboBox::TDBComboBox(TComponent* AOwner) : TComboBox(AOwner) {
  Link_.SetControl(this);
  Link_.OnDataChange = TNotifyEvent::Of<&TDBComboBox::DataChange>(this);
  Link_.OnUpdateData = TNotifyEvent::Of<&TDBComboBox::UpdateData>(this);
}

// Free notification on the new source lets Notification clear the link when that source is
// destroyed.
void TDBComboBox::SetDataSource(TDataSource* Value) {
  if (Value == Link_.DataSource()) return;
  if (Link_.DataSource() != nullptr) Link_.DataSource()->RemoveFreeNotification(this);
  Link_.SetDataSource(Value);
  if (Value != nullptr) Value->FreeNotification(this);
}

void TDBComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == Link_.DataSource()) Link_.SetDataSource(nullptr);
}

void TDBComboBox::DataChange(TObject*) {
  const TField* F = Link_.Field();
  ShowingField_ = true;
  try {
    SetText(F == nullptr ? "" : F->Text());
  } catch (...) {
    ShowingField_ = false;
    throw;
  }
  ShowingField_ = false;
}

void TDBComboBox::UpdateData(TObject*) { Link_.Field()->SetText(Text()); }

// When the data set cannot be put in edit mode, the field's text is shown again, and false keeps
// the inherited Change or Select handlers from running.
bool TDBComboBox::TakeUserChange() {
  if (ShowingField_) return true;
  if (!Link_.CanModify() || !Link_.Edit()) {
    DataChange(this);
    return false;
  }
  Link_.Modified();
  return true;
}

void TDBComboBox::Change() {
  if (TakeUserChange()) TComboBox::Change();
}

// A chosen item with its own OnSelect raises no Change, yet it is a change.
void TDBComboBox::Select() {
  if (TakeUserChange()) TComboBox::Select();
}

// A text the field refuses keeps the focus here, as the data-aware edit does.
void TDBComboBox::DoExit() {
  try {
    Link_.UpdateRecord();
  } catch (const std::exception& E) {
    SetFocus();
    Application().HandleException(E);
    return;
  }
  // Once the text is stored, the box shows the field's text again, so a text the field converted
  // appears as stored before the inherited exit runs.
  DataChange(this);
  TComboBox::DoExit();
}
