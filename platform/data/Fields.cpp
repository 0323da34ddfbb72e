/*
 * A field reads and writes one column of its data set's current record: Bind gives it the column's
 * position, and every reader goes through the data set's FieldValue, which answers from the edit
 * buffer while editing. The As readers turn Null into 0 or false, convert a text value by the text
 * conversions and any other value by the variant ones; Text and DisplayText hand the value to
 * OnGetText when it is assigned.
 */
#include "platform/data/Fields.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DataSet.h"
#include "platform/rtti/Publish.h"

TANDREL_PUBLISH(TField) {
  Info.Property("FieldName", &TField::FieldName, &TField::SetFieldName);
  Info.Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel);
  Info.Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly);
  Info.Property("OnGetText", &TField::OnGetText);
  Info.Property("OnSetText", &TField::OnSetText);
}

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Index is the column's position in each record that FieldValue reads.
void TField::Bind(TDataSet* Owner, int Index, const TFieldDefinition& Definition) {
  DataSet_ = Owner;
  Index_ = Index;
  FieldName_ = Definition.Name;
  DataType_ = Definition.DataType;
  Size_ = Definition.Size;
}

namespace {

[[noreturn]] void RaiseNoDataSet(const std::string& FieldName) {
  throw EDatabaseError("Field '" + FieldName + "' has no data set");
}

}  // namespace

Variant TField::Value() const {
  if (DataSet_ == nullptr) RaiseNoDataSet(FieldName_);
  return DataSet_->FieldValue(Index_);
}

void TField::SetValue(const Variant& Value) {
  if (DataSet_ == nullptr) throw EDatabaseError("Field '" + FieldName_ + "' has no data set");
  if (ReadOnly_) throw EDatabaseError("Field '" + DisplayLabel() + "' cannot be modified");
  // The value is converted to the field's type first; the data set then raises unless it is in
  // edit or insert mode.
  DataSet_->SetFieldValue(this, FieldValueOf(DataType_, Value));
}

bool TField::IsNull() const { return VarIsNull(Value()); }

// The readers look at the stored value in place: no copy of it per call.
std::string TField::AsString() const {
  if (DataSet_ == nullptr) RaiseNoDataSet(FieldName_);
  const Variant& V = DataSet_->FieldValue(Index_);
  if (const std::string* Text = V.StrPtr()) return *Text;
  return VarToStr(V);
}

// A text value converts by the classic text rules rather than the variant ones.
int TField::AsInteger() const {
  if (DataSet_ == nullptr) RaiseNoDataSet(FieldName_);
  const Variant& V = DataSet_->FieldValue(Index_);
  // A Null value, such as every column of a just appended record, reads as 0.
  if (V.VType() == varNull) return 0;
  const std::string* Text = V.StrPtr();
  return Text != nullptr ? StrToInt(*Text) : VarToInteger(V);
}

int64_t TField::AsLargeInt() const {
  if (DataSet_ == nullptr) RaiseNoDataSet(FieldName_);
  const Variant& V = DataSet_->FieldValue(Index_);
  if (V.VType() == varNull) return 0;
  const std::string* Text = V.StrPtr();
  return Text != nullptr ? StrToInt64(*Text) : VarToInt64(V);
}

double TField::AsFloat() const {
  if (DataSet_ == nullptr) RaiseNoDataSet(FieldName_);
  const Variant& V = DataSet_->FieldValue(Index_);
  if (V.VType() == varNull) return 0;
  const std::string* Text = V.StrPtr();
  return Text != nullptr ? StrToFloat(*Text) : VarToDouble(V);
}

TDateTime TField::AsDateTime() const {
  if (DataSet_ == nullptr) RaiseNoDataSet(FieldName_);
  const Variant& V = DataSet_->FieldValue(Index_);
  // Null reads as the zero date-time.
  if (V.VType() == varNull) return 0;
  const std::string* Text = V.StrPtr();
  return Text != nullptr ? TextToDateTime(*Text) : VarToDateTime(V);
}

bool TField::AsBoolean() const {
  if (DataSet_ == nullptr) RaiseNoDataSet(FieldName_);
  const Variant& V = DataSet_->FieldValue(Index_);
  if (V.VType() == varNull) return false;
  const std::string* Text = V.StrPtr();
  return Text != nullptr ? StrToBool(*Text) : VarToBoolean(V);
}

std::string TField::TextFor(bool Display) const {
  // Without OnGetText the text is the stored value as a string; with it, the handler fills the
  // text, told by Display whether it is wanted for display.
  if (!OnGetText.Assigned()) return AsString();
  std::string Text;
  OnGetText(const_cast<TField*>(this), Text, Display);
  return Text;
}

std::string TField::Text() const { return TextFor(false); }

std::string TField::DisplayText() const { return TextFor(true); }

void TField::SetText(const std::string& Value) {
  // An assigned OnSetText takes the whole conversion over from SetAsString.
  if (OnSetText.Assigned())
    OnSetText(this, Value);
  else
    SetAsString(Value);
}
