/*
 * Applies the attributes of a language-file XML element to one component's published properties.
 * ApplyAttribute splits each attribute name at dots into trimmed parts. Plain parts lead through
 * object properties, and Items_N or Columns_N parts lead into list-view columns or rows or
 * collection items. The final part is then written as a string-list line, as a list-view row
 * caption, or through SetPropByPath, which decides which property kinds take a text. Load applies
 * every attribute and LoadItem applies one, and the combo-box readers wrap Load to put the
 * selection back.
 */
#include "language/ComponentRead.h"

#include <exception>
#include <functional>
#include <vector>

#include "platform/components/Collection.h"
#include "platform/components/Component.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListView.h"
#include "platform/xml/XMLDoc.h"

namespace {

struct TPathPart {
  std::string Base;
  int Index = -1;  // -1: none
};

// "Items_3" → ("Items", 3); "Caption" → ("Caption", -1); "Items_x" → ("Items", -1).
TPathPart SplitPart(const std::string& Part) {
  // Only the first underscore splits, so "A_B_2" gives base "A" and the text "B_2", which is no
  // number: index -1.
  const size_t Underscore = Part.find('_');
  if (Underscore == std::string::npos) return {Part, -1};
  int Index = -1;
  if (!TryStrToInt(Part.substr(Underscore + 1), Index) || Index < 0) Index = -1;
  return {Part.substr(0, Underscore), Index};
}

// The result is never empty (an empty name gives one empty part), which lets ApplyAttribute take
// back() without a check.
std::vector<std::string> SplitTrimmed(const std::string& Name) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  for (;;) {
    const size_t Dot = Name.find('.', Start);
    Parts.push_back(Trim(Name.substr(Start, Dot == std::string::npos ? std::string::npos : Dot - Start)));
    if (Dot == std::string::npos) break;
    Start = Dot + 1;
  }
  // The final part is the last one after which only blanks remain.
  while (Parts.size() > 1 && Parts.back().empty()) Parts.pop_back();
  return Parts;
}

TObject* ObjectProperty(TObject* Target, const std::string& Name) {
  const TPropInfo* Prop = GetPropInfo(Target, Name);
  if (Prop == nullptr || Prop->Kind() != tkClass) return nullptr;
  return GetObjectProp(Target, *Prop);
}

// One step through an indexed part; nil when the walk must stop.
TObject* StepIndexed(TObject* Target, const TPathPart& Part) {
  // Part.Index is never negative here, so only the upper bound is checked. A list view takes any
  // base other than Columns as its rows, and another object ignores the index and follows the
  // property of the base name.
  if (auto* View = dynamic_cast<TListView*>(Target)) {
    if (SameText(Part.Base, "Columns"))
      return Part.Index < View->Columns()->Count() ? View->Column(Part.Index) : nullptr;
    return Part.Index < View->Items()->Count() ? View->Items()->Item(Part.Index) : nullptr;
  }
  if (auto* Collection = dynamic_cast<TCollection*>(Target))
    return Part.Index < Collection->Count() ? Collection->Items(Part.Index) : nullptr;
  return ObjectProperty(Target, Part.Base);
}

void SetListLine(TStrings* Lines, int Index, const std::string& Value) {
  if (Index < 0 || Index > TComponentRead::MaxListIndex) return;
  while (Lines->Count() <= Index) Lines->Add("");
  Lines->SetStrings(Index, Value);
}

bool SetPropOfObject(TObject* Object, const std::string& Name, const std::string& Value) {
  const TPropInfo* Prop = GetPropInfo(Object, Name);
  if (Prop == nullptr || !Prop->IsWritable()) {
    // A list property is read-only as an object but takes a text.
    if (Prop == nullptr || Prop->Kind() != tkClass) return false;
  }
  switch (Prop->Kind()) {
    // Writable or not, a class property takes a text only when it holds a string list, whose whole
    // text is replaced.
    case tkClass: {
      // Only a list takes a text; a file never swaps objects.
      auto* Lines = dynamic_cast<TStrings*>(GetObjectProp(Object, *Prop));
      if (Lines == nullptr) return false;
      Lines->SetText(Value);
      return true;
    }
    case tkMethod:
      // A language file never rebinds handlers.
      return false;
    case tkString:
      // Nor renames components: fields and references go by the name.
      if (SameText(Prop->Name, "Name") && dynamic_cast<TComponent*>(Object) != nullptr) return false;
      SetPropText(Object, *Prop, Value);
      return true;
    case tkEnumeration:
    case tkSet:
      SetPropText(Object, *Prop, Trim(Value));
      return true;
    default:
      SetPropText(Object, *Prop, Value);
      return true;
  }
}

}  // namespace

bool SetPropByPath(TObject* Object, const std::string& Path, const std::string& Value) {
  try {
    if (Object == nullptr) return false;
    // Only the first dot splits here; the recursive call handles the rest on the inner object, so
    // "Font.Style" sets Style on the Font object.
    const size_t Dot = Path.find('.');
    if (Dot != std::string::npos) {
      TObject* Inner = ObjectProperty(Object, Trim(Path.substr(0, Dot)));
      return Inner != nullptr && SetPropByPath(Inner, Path.substr(Dot + 1), Value);
    }
    return SetPropOfObject(Object, Trim(Path), Value);
  } catch (const std::exception&) {
    return false;
  }
}

TComponentRead::TComponentRead(TComponent* Component, TXMLNode* Element)
    : Component_(Component), Element_(Element) {}

void TComponentRead::ApplyAttribute(TXMLNode* Node) {
  if (Node == nullptr || Component_ == nullptr) return;
  // Only an attribute node has a value; any other node kind is applied with an empty text.
  const std::string Value = Node->NodeType() == ntAttribute ? Node->Text() : std::string();
  const std::vector<std::string> Parts = SplitTrimmed(Node->NodeName());
  TObject* Target = Component_;
  std::string Final = Parts.back();
  for (size_t I = 0; I + 1 < Parts.size(); ++I) {
    const TPathPart Part = SplitPart(Parts[I]);
    if (Parts[I].find('_') == std::string::npos) {
      Target = ObjectProperty(Target, Parts[I]);
      if (Target == nullptr) return;
      continue;
    }
    // An underscore part that is not Items_N or Columns_N with a valid number ends the walk and
    // becomes the final part itself; the parts after it are not applied.
    if (Part.Index < 0 || !(SameText(Part.Base, "Items") || SameText(Part.Base, "Columns"))) {
      Final = Parts[I];
      break;
    }
    Target = StepIndexed(Target, Part);
    if (Target == nullptr) return;
  }

  const TPathPart Last = SplitPart(Final);
  // A final indexed part on the component itself, as in "Items_3", first steps into the property
  // of its base name. After a walk, as in "Lines.Items_0", the index applies to the object that
  // was reached.
  if (Target == Component_ && Last.Index >= 0) {
    Target = ObjectProperty(Target, Last.Base);
    if (Target == nullptr) return;
  }
  if (auto* Lines = dynamic_cast<TStrings*>(Target)) {
    SetListLine(Lines, Last.Index, Value);
  } else if (auto* Row = dynamic_cast<TListItem*>(Target); Row != nullptr && SameText(Last.Base, "Caption")) {
    Row->SetCaption(Value);
  } else {
    SetPropByPath(Target, Last.Base, Value);
  }
}

void TComponentRead::LoadItem(const Variant& Index) {
  if (Element_ == nullptr) return;
  switch (VarType(Index)) {
    case varByte:
    case varSmallint:
    case varInteger:
    case varInt64: {
      const std::vector<TXMLNode*> Attributes = Element_->Attributes();
      const int64_t Position = VarToInt64(Index);
      if (Position >= 0 && Position < static_cast<int64_t>(Attributes.size()))
        ApplyAttribute(Attributes[static_cast<size_t>(Position)]);
      break;
    }
    case varString:
    case varOleStr:
      if (TXMLNode* Attribute = Element_->AttributeNode(VarToStr(Index))) ApplyAttribute(Attribute);
      break;
    default:
      break;
  }
}

void TComponentRead::Load() {
  if (Element_ == nullptr) return;
  for (TXMLNode* Attribute : Element_->Attributes()) ApplyAttribute(Attribute);
}

namespace {

template <class TCombo>
void LoadKeepingSelection(TComponent* Component, const std::function<void()>& LoadAll) {
  auto* Combo = dynamic_cast<TCombo*>(Component);
  // The index is taken before the attributes are applied and is set back only while the list still
  // has that many entries: index 2 returns with 3 items but not with 2. An index of -1 is always
  // set back.
  const int ItemIndex = Combo != nullptr ? Combo->ItemIndex() : -1;
  LoadAll();
  if (Combo != nullptr && ItemIndex < Combo->Items()->Count()) Combo->SetItemIndex(ItemIndex);
}

}  // namespace

void TCustomComboBoxRead::Load() {
  LoadKeepingSelection<TCustomComboBox>(Component(), [this] { TComponentRead::Load(); });
}

void TwwDBCustomComboBoxRead::Load() {
  // The cast is to TCustomComboBox, so the selection is kept only for a component that is one; any
  // other component just has its attributes loaded.
  LoadKeepingSelection<TCustomComboBox>(Component(), [this] { TComponentRead::Load(); });
}
