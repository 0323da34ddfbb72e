/*
 * Applies parsed form trees to live components under one root. Each Read resolves class names,
 * then creates or finds the component each block names. It sets properties through runtime type
 * information, queues component references as fixups and resolves them at the end of that Read.
 * Components stay in csLoading across several Reads until Finish runs their Loaded methods. A
 * reader destroyed without Finish deletes every component it created. The free functions at the
 * end each use one reader and pair Read with Finish.
 */
#include "platform/components/FormReader.h"

#include <algorithm>

#include "platform/components/Collection.h"
#include "platform/components/Component.h"
#include "platform/components/FormParser.h"
#include "platform/components/ParsedResources.h"
#include "platform/components/Resources.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"
#include "platform/rtti/Identifiers.h"
#include "platform/rtti/TypInfo.h"

namespace {

std::string DescribeValue(const TFormValue& Value) {
  switch (Value.Kind) {
    case TFormValue::vkInteger: return IntToStr(Value.Integer);
    case TFormValue::vkFloat: return FloatToStr(Value.Float);
    case TFormValue::vkString: return QuotedStr(Value.Text);
    case TFormValue::vkIdent: return Value.Text;
    case TFormValue::vkSet: return "a set";
    case TFormValue::vkList: return "a list";
    default: return "a collection";
  }
}

std::string DescribeProp(const TPropInfo& Prop) {
  return "property '" + Prop.Name + "' (" + Prop.TypeName() + ")";
}

bool IsNil(const TFormValue& Value) {
  return Value.Kind == TFormValue::vkIdent && SameText(Value.Text, "nil");
}

void Remove(std::vector<TComponent*>& List, TComponent* Item) {
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

// The class of that name among Class and its ancestors.
const TClassInfo* ClassInChain(const TClassInfo* Class, const std::string& Name) {
  // Matches without regard to case, climbing from Class through its parents. For a root of TForm2
  // derived from TForm1, the name "TForm1" finds the parent.
  for (; Class != nullptr; Class = Class->ClassParent())
    if (SameText(Class->ClassName(), Name)) return Class;
  return nullptr;
}

// The resource a class reads: its own module's, else any.
const std::string* ResourceOfClass(const TClassInfo& Class) {
  const std::string* Text = FindModuleResource(Class.ClassName(), &Class);
  return Text != nullptr ? Text : FindResource(Class.ClassName());
}

}  // namespace

TFormReader::TFormReader(TComponent* Root) : Root_(Root) {}

// This runs only when Finish was never reached, typically because Read threw.
TFormReader::~TFormReader() {
  if (!Finished_) Abandon();
}

void TFormReader::Fail(int Line, const std::string& What) const { throw FormReadError(Source_, Line, What); }

void TFormReader::Read(const std::string& Text, const std::string& SourceName) {
  Read(ParseFormText(Text, SourceName), SourceName);
}

// Sets properties and resolves fixups but clears only csReading. csLoading stays until Finish, so
// several resources can be applied before any Loaded call. Source_ is replaced each time, so
// errors name the resource being read.
void TFormReader::Read(const TFormObject& Block, const std::string& SourceName) {
  Source_ = SourceName;
  ReadRoot(Block);
  ResolveFixups();
  for (TComponent* C : Loading_) C->ExcludeState(csReading);
}

// Finished_ is set and the lists are emptied before any Loaded runs. If one throws, the destructor
// therefore deletes nothing and the created components stay owned by the root. Loaded runs in
// Loading_ order with the root first; components after a throwing one still leave csLoading but
// get no Loaded call.
void TFormReader::Finish() {
  Finished_ = true;
  std::vector<TComponent*> Order = Loading_;
  Loading_.clear();
  Created_.clear();
  for (size_t I = 0; I < Order.size(); ++I) {
    Order[I]->ExcludeState(csReading);
    Order[I]->ExcludeState(csLoading);
    try {
      Order[I]->Loaded();
    } catch (...) {
      for (size_t J = I + 1; J < Order.size(); ++J) Order[J]->ExcludeState(csLoading);
      throw;
    }
  }
}

// Deletes newest first, removing each from Loading_ beforehand, so the loop below touches only
// survivors: the root and inherited components. Pending fixups are dropped because they may target
// deleted objects.
void TFormReader::Abandon() {
  for (auto It = Created_.rbegin(); It != Created_.rend(); ++It) {
    Remove(Loading_, *It);
    delete *It;
  }
  for (TComponent* C : Loading_) {
    C->ExcludeState(csReading);
    C->ExcludeState(csLoading);
  }
  Created_.clear();
  Loading_.clear();
  Fixups_.clear();
}

// A component reached by several resources, such as the root or an inherited child, stays listed
// once at its first position.
void TFormReader::BeginLoading(TComponent* Component) {
  if (std::find(Loading_.begin(), Loading_.end(), Component) == Loading_.end())
    Loading_.push_back(Component);
  Component->IncludeState(csLoading);
  Component->IncludeState(csReading);
}

// Looks in the cache first, then the root's class chain, then classes registered by the module of
// the root's class, then any registered class.
const TClassInfo* TFormReader::ResolveClass(const std::string& Name) const {
  const auto Known = Classes_.find(Name);
  if (Known != Classes_.end()) return Known->second;
  const TClassInfo* Class = ClassInChain(Root_->ClassInfo(), Name);
  if (Class == nullptr) Class = GetModuleClass(Name, Root_->ClassInfo());
  if (Class == nullptr) Class = GetClass(Name);
  // A name not found is asked again: the read fails on it anyway.
  if (Class != nullptr) Classes_.emplace(Name, Class);
  return Class;
}

// Component does not have the class Block names.
void TFormReader::FailNotA(const TFormObject& Block, const TComponent* Component) const {
  // Messages are chosen in order: an unknown class name, then a root of the wrong class, then a
  // named component of the wrong class.
  if (ResolveClass(Block.ClassName) == nullptr) Fail(Block.Line, "Class " + Block.ClassName + " not found");
  if (Component == Root_)
    Fail(Block.Line, "The resource describes a " + Block.ClassName + ", not a " + Root_->ClassName());
  Fail(Block.Line, "Component " + Block.Name + " is a " + Component->ClassName() + ", not a " + Block.ClassName);
}

void TFormReader::ReadRoot(const TFormObject& Block) {
  // The resource's class may be the root's own class or any ancestor, so a base-class resource
  // read into a derived root passes.
  if (ClassInChain(Root_->ClassInfo(), Block.ClassName) == nullptr) FailNotA(Block, Root_);
  BeginLoading(Root_);
  try {
    if (!Block.Name.empty()) Root_->SetName(Block.Name);
  } catch (const Exception& E) {
    Fail(Block.Line, E.Message());
  }
  ReadProperties(Root_, Block.Properties);
  for (const TFormObject& Child : Block.Children) ReadChild(Child, Root_);
}

void TFormReader::ReadChild(const TFormObject& Block, TComponent* Parent) {
  // A child gets its parent before its properties are read, and its own children are read after
  // its properties.
  TComponent* Component = Block.Kind == TFormObject::okInherited ? FindInherited(Block) : CreateChild(Block);
  try {
    Component->SetParentComponent(Parent);
  } catch (const Exception& E) {
    Fail(Block.Line, E.Message());
  }
  ReadProperties(Component, Block.Properties);
  for (const TFormObject& Child : Block.Children) ReadChild(Child, Component);
}

TComponent* TFormReader::CreateChild(const TFormObject& Block) {
  const TClassInfo* Class = ResolveClass(Block.ClassName);
  if (Class == nullptr) Fail(Block.Line, "Class " + Block.ClassName + " not found");
  if (!Class->CanCreate()) Fail(Block.Line, "Class " + Block.ClassName + " is not a component class");
  // Checks the name against every component the root owns, including those from ancestor
  // resources, before anything is created.
  if (Root_->FindComponent(Block.Name) != nullptr)
    Fail(Block.Line, "A component named " + Block.Name + " already exists");
  TComponent* Component = nullptr;
  try {
    Component = Class->Create(Root_);
    // Recorded right after construction so Abandon still deletes it if SetName fails. An
    // EReadError passes through unchanged; any other exception becomes one carrying this block's
    // line.
    Created_.push_back(Component);
    // Just made, so not among those loading yet: no search of the list.
    Loading_.push_back(Component);
    Component->IncludeState(csLoading);
    Component->IncludeState(csReading);
    Component->SetName(Block.Name);
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& E) {
    Fail(Block.Line, E.Message());
  }
  return Component;
}

TComponent* TFormReader::FindInherited(const TFormObject& Block) {
  TComponent* Component = Root_->FindComponent(Block.Name);
  if (Component == nullptr) Fail(Block.Line, "Inherited component " + Block.Name + " not found");
  // The block may name the component's class or any ancestor of it.
  if (ClassInChain(Component->ClassInfo(), Block.ClassName) == nullptr) FailNotA(Block, Component);
  BeginLoading(Component);
  return Component;
}

void TFormReader::ReadProperties(TObject* Instance, const std::vector<TFormProperty>& Properties) {
  for (const TFormProperty& Property : Properties) ReadProperty(Instance, Property);
}

void TFormReader::ReadProperty(TObject* Instance, const TFormProperty& Property) {
  try {
    TObject* Target = nullptr;
    const TPropInfo* Prop = nullptr;
    // Tries, in order, a published property along the dotted path, a string list named with a
    // ".Strings" suffix, and an integer list the object reads itself.
    if (ResolvePropPath(Instance, Property.Name, Target, Prop))
      SetValue(Target, *Prop, Property.Value);
    else if (!ReadStringsProperty(Instance, Property) && !ReadIntegerListProperty(Instance, Property))
      FindPropInfo(Instance, Property.Name);  // raises with the reason
  } catch (const EReadError&) {
    throw;
  } catch (const Exception& E) {
    Fail(Property.Line, E.Message());
  }
}

// "Items.Strings = (...)": the lines of a string-list property.
bool TFormReader::ReadStringsProperty(TObject* Instance, const TFormProperty& Property) {
  const std::string Suffix = ".strings";
  const std::string& Name = Property.Name;
  // Example: "Items.Strings" is cut to "Items". The name must be longer than the suffix, and the
  // property must currently hold a TStrings; otherwise returning false lets the next reader try.
  if (Name.size() <= Suffix.size() || !SameText(Name.substr(Name.size() - Suffix.size()), Suffix)) return false;
  TObject* Target = nullptr;
  const TPropInfo* Prop = nullptr;
  if (!ResolvePropPath(Instance, Name.substr(0, Name.size() - Suffix.size()), Target, Prop)) return false;
  if (Prop->Kind() != tkClass || dynamic_cast<TStrings*>(GetObjectProp(Target, *Prop)) == nullptr) return false;
  SetObjectValue(Target, *Prop, Property.Value);
  return true;
}

// "ColWidths = (47 50 80)": a list the object reads itself.
bool TFormReader::ReadIntegerListProperty(TObject* Instance, const TFormProperty& Property) {
  // Only the instance itself is asked, never an object along a dotted path. All items are checked
  // before the call, so a non-integer raises even when the object has no list of that name.
  auto* Lists = dynamic_cast<IIntegerListProperties*>(Instance);
  if (Lists == nullptr || Property.Value.Kind != TFormValue::vkList) return false;
  std::vector<int64_t> Values;
  for (const TFormValue& Item : Property.Value.Items) {
    if (Item.Kind != TFormValue::vkInteger) Fail(Item.Line, "An integer expected in the list " + Property.Name);
    Values.push_back(Item.Integer);
  }
  return Lists->ReadIntegerList(Property.Name, Values);
}

void TFormReader::SetValue(TObject* Target, const TPropInfo& Prop, const TFormValue& Value) {
  // Fail does not return, so no setter after a BadValue call is reached.
  auto BadValue = [&] { Fail(Value.Line, "Invalid value " + DescribeValue(Value) + " for " + DescribeProp(Prop)); };
  const TTypeInfo& Type = Prop.PropType();
  switch (Type.Kind) {
    case tkInteger:
      if (Value.Kind == TFormValue::vkInteger) {
        SetOrdProp(Target, Prop, Value.Integer);
      } else if (Value.Kind == TFormValue::vkIdent) {
        int32_t Number = 0;
        // Converts the identifier with the function registered under the type's name; when none is
        // registered, every identifier fails.
        TIdentToInt ToInt = FindIdentToInt(Type.Name);
        if (ToInt == nullptr || !ToInt(Value.Text, Number)) BadValue();
        SetOrdProp(Target, Prop, Number);
      } else {
        BadValue();
      }
      return;
    case tkChar:
      if (Value.Kind == TFormValue::vkInteger)
        SetOrdProp(Target, Prop, Value.Integer);
      else if (Value.Kind == TFormValue::vkString)
        SetPropText(Target, Prop, Value.Text);
      else
        BadValue();
      return;
    case tkEnumeration: {
      // A non-identifier becomes -1, which fails just like a name GetEnumValue does not know.
      const int64_t Ordinal = Value.Kind == TFormValue::vkIdent ? GetEnumValue(Type, Value.Text) : -1;
      if (Ordinal < 0) BadValue();
      SetOrdProp(Target, Prop, Ordinal);
      return;
    }
    case tkSet: {
      if (Value.Kind != TFormValue::vkSet) BadValue();
      uint64_t Bits = 0;
      for (const TFormValue& Element : Value.Items) {
        int64_t Ordinal = GetEnumValue(*Type.ElementType, Element.Text);
        if (Ordinal < 0)
          Fail(Element.Line, "Invalid set element " + Element.Text + " for " + DescribeProp(Prop));
        // Sets one bit per element ordinal, and repeats are harmless: [a, c] with ordinals 0 and 2
        // gives 5.
        Bits |= uint64_t{1} << Ordinal;
      }
      SetOrdProp(Target, Prop, static_cast<int64_t>(Bits));
      return;
    }
    case tkFloat:
      if (Value.Kind == TFormValue::vkInteger)
        SetFloatProp(Target, Prop, static_cast<double>(Value.Integer));
      else if (Value.Kind == TFormValue::vkFloat)
        SetFloatProp(Target, Prop, Value.Float);
      else
        BadValue();
      return;
    case tkString:
      if (Value.Kind != TFormValue::vkString) BadValue();
      SetStrProp(Target, Prop, Value.Text);
      return;
    case tkClass:
      SetObjectValue(Target, Prop, Value);
      return;
    case tkMethod:
      SetMethodValue(Target, Prop, Value);
      return;
    case tkVariant:
      if (Value.Kind == TFormValue::vkInteger)
        SetVariantProp(Target, Prop, Variant(static_cast<long long>(Value.Integer)));
      else if (Value.Kind == TFormValue::vkFloat)
        SetVariantProp(Target, Prop, Variant(Value.Float));
      else if (Value.Kind == TFormValue::vkString)
        SetVariantProp(Target, Prop, Variant(Value.Text));
      else if (Value.Kind == TFormValue::vkIdent && (SameText(Value.Text, "True") || SameText(Value.Text, "False")))
        SetVariantProp(Target, Prop, Variant(SameText(Value.Text, "True")));
      else
        BadValue();
      return;
    default:
      Fail(Value.Line, "The " + DescribeProp(Prop) + " cannot be read from a resource");
  }
}

void TFormReader::SetObjectValue(TObject* Target, const TPropInfo& Prop, const TFormValue& Value) {
  switch (Value.Kind) {
    case TFormValue::vkIdent:
      // Components may be named before they are created: resolved at the end.
      if (IsNil(Value))
        SetObjectProp(Target, Prop, nullptr);
      else
        Fixups_.push_back({Target, &Prop, Value.Text, Value.Line});
      return;
    case TFormValue::vkList: {
      auto* Lines = dynamic_cast<TStrings*>(GetObjectProp(Target, Prop));
      if (Lines == nullptr) Fail(Value.Line, "The " + DescribeProp(Prop) + " holds no string list");
      // Every line is checked before the list is touched, so a non-string item leaves the old
      // lines in place.
      for (const TFormValue& Line : Value.Items)
        if (Line.Kind != TFormValue::vkString) Fail(Line.Line, "A string expected in the lines of " + DescribeProp(Prop));
      Lines->BeginUpdate();
      Lines->Clear();
      for (const TFormValue& Line : Value.Items) Lines->Add(Line.Text);
      Lines->EndUpdate();
      return;
    }
    case TFormValue::vkCollection: {
      auto* Items = dynamic_cast<TCollection*>(GetObjectProp(Target, Prop));
      if (Items == nullptr) Fail(Value.Line, "The " + DescribeProp(Prop) + " holds no collection");
      // Old items are cleared and one item is added per block. EndUpdate runs on both the normal
      // and the error path.
      Items->BeginUpdate();
      try {
        Items->Clear();
        for (const TFormItem& Item : Value.Collection) ReadProperties(Items->Add(), Item.Properties);
      } catch (...) {
        Items->EndUpdate();
        throw;
      }
      Items->EndUpdate();
      return;
    }
    default:
      Fail(Value.Line, "Invalid value " + DescribeValue(Value) + " for " + DescribeProp(Prop));
  }
}

void TFormReader::SetMethodValue(TObject* Target, const TPropInfo& Prop, const TFormValue& Value) {
  if (Value.Kind != TFormValue::vkIdent)
    Fail(Value.Line, "Invalid value " + DescribeValue(Value) + " for " + DescribeProp(Prop));
  if (IsNil(Value)) {
    SetMethodProp(Target, Prop, TMethod{});
    return;
  }
  // Handlers are looked up only in the root's class and bound to the root, whichever object holds
  // the event.
  const TMethodInfo* Method = Root_->ClassInfo()->FindMethod(Value.Text);
  if (Method == nullptr) Fail(Value.Line, "Method " + Value.Text + " not found in class " + Root_->ClassName());
  if (*Method->Signature != *Prop.PropType().Signature)
    Fail(Value.Line, "Method " + Value.Text + " does not have the arguments of " + DescribeProp(Prop));
  SetMethodProp(Target, Prop, Method->Bind(Root_));
}

void TFormReader::ResolveFixups() {
  std::vector<TFixup> Pending;
  // Swapping first leaves Fixups_ empty even when a fixup fails, so a later Read starts with none
  // pending.
  Pending.swap(Fixups_);
  for (const TFixup& Fixup : Pending) {
    // Names are compared against the root's own name before its owned components. A name from any
    // resource read so far resolves.
    TComponent* Component = SameText(Fixup.Name, Root_->Name()) ? Root_ : Root_->FindComponent(Fixup.Name);
    if (Component == nullptr) Fail(Fixup.Line, "Component " + Fixup.Name + " not found");
    try {
      SetObjectProp(Fixup.Target, *Fixup.Prop, Component);
    } catch (const Exception& E) {
      Fail(Fixup.Line, E.Message());
    }
  }
}

bool ReadComponentResources(TComponent* Root) {
  std::vector<const TClassInfo*> Chain;
  // Collected from Root's class up to the base, then walked in reverse so the most basic resource
  // is applied first. One reader spans them all, so Loaded runs once per component after the last
  // resource.
  for (const TClassInfo* C = Root->ClassInfo(); C != nullptr; C = C->ClassParent()) Chain.push_back(C);
  TFormReader Reader(Root);
  bool Found = false;
  for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
    if (const std::string* Text = ResourceOfClass(**It)) {
      Reader.Read(*ParsedResource(*Text, (*It)->ClassName()), (*It)->ClassName());
      Found = true;
    }
  Reader.Finish();
  return Found;
}

void ReadComponentResource(TComponent* Root, const std::string& ResourceName) {
  const std::string* Own = FindModuleResource(ResourceName, Root->ClassInfo());
  // Prefers the resource registered by the module of the root's class, then falls back to a lookup
  // by name alone.
  const std::string& Text = Own != nullptr ? *Own : GetResource(ResourceName);
  TFormReader Reader(Root);
  Reader.Read(*ParsedResource(Text, ResourceName), ResourceName);
  Reader.Finish();
}

void ReadComponentText(TComponent* Root, const std::string& Text, const std::string& SourceName) {
  TFormReader Reader(Root);
  Reader.Read(Text, SourceName);
  Reader.Finish();
}
