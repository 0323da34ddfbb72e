/*
 * Adapts the batch form's hooks to one condition, the document number in me01. It checks that
 * document through lookup COPTI/04 when the user leaves the field or when the host sets it. The
 * text and outcome of each check are kept in CheckedDocument and DocumentFound, so BuildJobParams
 * repeats the lookup only when the text has changed. F2 in me01 opens lookup COPTI/02 and writes
 * the picked row back through the mask, restoring the old text if the mask would alter it.
 */
#include "job/Qvxb27CF.h"

#include <exception>

#include "controls/F2Button.h"
#include "controls/SelectPanel.h"
#include "env/LibStrs.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/Publish.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Panels.h"

TANDREL_PUBLISH(TfrmQvxb27) {
  Info.Field("lbl01", &TfrmQvxb27::lbl01);
  Info.Field("me01", &TfrmQvxb27::me01);
  Info.Field("F2Button2", &TfrmQvxb27::F2Button2);
  Info.Field("GroupBox1", &TfrmQvxb27::GroupBox1);
  Info.Field("sp01", &TfrmQvxb27::sp01);
  Info.Field("lbl02", &TfrmQvxb27::lbl02);
  Info.Field("ed02", &TfrmQvxb27::ed02);
  Info.Field("F2Button1", &TfrmQvxb27::F2Button1);
  Info.Field("lbl03", &TfrmQvxb27::lbl03);
  Info.Field("cbo03", &TfrmQvxb27::cbo03);
  Info.Method<&TfrmQvxb27::me01Exit>("me01Exit");
  Info.Method<&TfrmQvxb27::ed02Exit>("ed02Exit");
}

namespace {

// Text padded with spaces to Width characters (a Chinese character takes
// one position of the mask, as a letter does).
std::string PadToPositions(const std::string& Text, int Width) {
  // Counts characters, not bytes. For example, "AB" with Width 4 becomes "AB  ", while a text
  // already at Width or longer is returned uncut.
  const int Length = Utf8Length(Text);
  return Length >= Width ? Text : Text + std::string(static_cast<size_t>(Width - Length), ' ');
}

bool IsOneDimensional(const Variant& V) { return VarIsArray(V) && VarArrayDimCount(V) == 1; }

// A row element as text: nothing for null or empty, no text for an array.
bool ElementText(const Variant& Element, std::string& Text) {
  if (VarIsArray(Element)) return false;
  Text = VarIsEmpty(Element) || VarIsNull(Element) ? std::string() : Element.AsString();
  return true;
}

}  // namespace

// --- template hooks -------------------------------------------------------------

bool TfrmQvxb27::BuildJobParams() {
  // The existence check runs before the base class builds anything, so a refused document stops
  // the run with no parameters built.
  if (!DocumentAccepted()) return false;
  return TfrmBaseBatch::BuildJobParams();
}

void TfrmQvxb27::DefineJob() {
  TfrmBaseBatch::DefineJob();
  SetConditionCount(1);
  SetRequiredFields("me01");
}

bool TfrmQvxb27::Initialize(const Variant& Params) {
  // The base result is returned only if the mask step succeeds; an exception while setting the
  // mask returns false whatever the base returned.
  const bool Accepted = TfrmBaseBatch::Initialize(Params);
  try {
    me01->SetEditMask(DocumentMask);
    if (!IsPageEndControl(me01)) PageEndControls.push_back(me01);
  } catch (const std::exception&) {
    return false;
  }
  return Accepted;
}

bool TfrmQvxb27::FillConditionCaptions(Variant& Captions, int Offset) {
  if (!TfrmBaseBatch::FillConditionCaptions(Captions, Offset)) return false;
  try {
    Captions.SetElement(1, VarArrayOf({Variant(lbl01->Caption()), Variant("me01")}));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TfrmQvxb27::FillConditionValues(Variant& Values, int Offset) {
  if (!TfrmBaseBatch::FillConditionValues(Values, Offset)) return false;
  try {
    Values.SetElement(1, Variant(me01->Text()));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TfrmQvxb27::ApplyHostValues(const Variant& Values) {
  try {
    const int Low = VarArrayLowBound(Values, 1);
    // The first element names the control and the second holds its text. A name with no component
    // gives false, while a found control that is not a masked edit is accepted unchanged.
    TComponent* Control = FindComponent(Values.GetElement(Low).AsString());
    if (Control == nullptr) return false;
    if (auto* Edit = dynamic_cast<TCustomMaskEdit*>(Control)) {
      const std::string Text = Values.GetElement(Low + 1).AsString();
      const std::string Before = Edit->EditText();
      Edit->SetText(Text);
      // A text the mask would cut or change names another document: the
      // edit keeps what it showed and the host hears of the refusal.
      if (Trim(Edit->Text()) != Trim(Text)) {
        Edit->SetEditText(Before);
        return false;
      }
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TfrmQvxb27::AfterApplyValue(TControl* Control, const std::string& /*Value*/) {
  if (Control == nullptr) return;
  // Runs the exit handlers, so a value set by the host gets the same existence check as a typed
  // one.
  if (Control == me01) me01Exit(me01);
  if (Control == ed02) ed02Exit(ed02);
}

void TfrmQvxb27::F2Pressed(Word Key, TControl* Control) {
  TfrmBaseBatch::F2Pressed(Key, Control);
  if (Control != nullptr && Control == me01) LookupDocument();
}

// --- the document -------------------------------------------------------------------

void TfrmQvxb27::me01Exit(TObject* /*Sender*/) {
  // This is cleared first, so only a failed check in this call leaves it set; an empty field
  // returns with it still false.
  ValidationFailed = false;
  bool Found = true;
  const std::string Shown = me01->EditText();
  try {
    if (Trim(me01->Text()).empty()) return;
    // A user cancelling is not asked about the document, so nothing is learnt.
    const bool Cancelling = btnCancel != nullptr && ActiveControl() == btnCancel;
    // The type is the first TypeWidth characters and the number starts at TypeWidth + 2, past the
    // dash, each padded to its width. For example, "AB  -123" gives "AB  " and "123" padded to 11.
    const std::string Type = PadRightStr(Utf8Copy(Shown, 1, TypeWidth), TypeWidth);
    const std::string Number = PadRightStr(Utf8Copy(Shown, TypeWidth + 2, Utf8Length(Shown)), NumberWidth);
    Variant Value;
    Found = LookupValue(Variant("COPTI"), Variant("04"), "N", 0, Value,
                        VarArrayOf({Variant(Type), Variant(Number), Variant("N"), Variant("N"), Variant("U")}));
    // While cancelling, CheckedDocument keeps its older text, so a later DocumentAccepted sees a
    // change and checks again.
    if (!Cancelling) {
      CheckedDocument = Shown;
      DocumentFound = Found;
    }
  } catch (const std::exception& E) {
    AddErrorText(E.what());
    Found = false;
    CheckedDocument = Shown;
    DocumentFound = false;
  }
  if (Found) return;
  ShowMessageCodes("E;100431");
  RefuseDocument();
}

void TfrmQvxb27::RefuseDocument() {
  ValidationFailed = true;
  if (me01->CanFocus()) me01->SetFocus();
  me01->SelectAll();
}

bool TfrmQvxb27::DocumentAccepted() {
  if (Trim(me01->Text()).empty()) return true;
  // Compares the raw edit text, so any change since the last remembered check triggers a fresh
  // lookup, and the ValidationFailed flag it leaves decides the result.
  if (me01->EditText() != CheckedDocument) {
    me01Exit(me01);
    return !ValidationFailed;
  }
  // Refused as the user left the field: the message was shown then.
  if (!DocumentFound) RefuseDocument();
  return DocumentFound;
}

void TfrmQvxb27::ed02Exit(TObject* /*Sender*/) {}

void TfrmQvxb27::LookupDocument() {
  try {
    const std::string Shown = me01->EditText();
    Variant Picked;
    // The parts of me01's text on either side of the dash are passed as the first two values, so
    // the lookup opens on what is already typed.
    LookupF2Data("COPTI", "02", Picked, false, "",
                 VarArrayOf({Variant(GetSepField(Shown, "-", 1)), Variant(GetSepField(Shown, "-", 2)), Variant("N"),
                             Variant("U")}));
    if (!IsOneDimensional(Picked) || VarArrayHighBound(Picked, 1) < VarArrayLowBound(Picked, 1)) return;
    if (!ShowDocument(Picked.GetElement(VarArrayLowBound(Picked, 1))))
      AddErrorText("The chosen sales-return document cannot be shown in the document number field.");
  } catch (const std::exception& E) {
    AddErrorText(E.what());
  }
}

bool TfrmQvxb27::ShowDocument(const Variant& Row) {
  if (!IsOneDimensional(Row)) return false;
  const int Low = VarArrayLowBound(Row, 1);
  std::string Type, Number;
  if (VarArrayHighBound(Row, 1) < Low + 1 || !ElementText(Row.GetElement(Low), Type) ||
      !ElementText(Row.GetElement(Low + 1), Number))
    return false;
  const std::string Wanted = PadToPositions(Type, TypeWidth) + "-" + PadToPositions(Number, NumberWidth);
  const std::string Before = me01->EditText();
  me01->SetEditText(Wanted);
  // If the edit does not read back exactly Wanted, the previous text is restored. For example,
  // "AB" and "123" give Wanted "AB  -123" followed by 8 spaces.
  if (me01->EditText() == Wanted) return true;
  me01->SetEditText(Before);
  return false;
}
