#pragma once

#include "platform/data/DBCtrls.h"
#include "platform/ui/ComboBox.h"

class TDataSource;

// A combo box bound to one field through DataSource and DataField: it
// shows the field's text (a list style selects the item of that text),
// puts the record in edit mode when the user types or chooses an item, and
// writes its text back on exit and when the record is posted. A change the
// data set cannot take is undone at once.
class TDBComboBox : public TComboBox {
  TANDREL_CLASS(TDBComboBox, TComboBox)

  explicit TDBComboBox(TComponent* AOwner);

  TDataSource* DataSource() const { return Link_.DataSource(); }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return Link_.FieldName(); }
  void SetDataField(const std::string& Value) { Link_.SetFieldName(Value); }
  // Nil while the link has no field.
  TField* Field() const { return Link_.Field(); }

 protected:
  void Change() override;
  void Select() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  // The user's change reached the link; false when it was undone.
  bool TakeUserChange();

  TFieldDataLink Link_;
  bool ShowingField_ = false;
};
