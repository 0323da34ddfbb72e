/*
 * Describes types, classes and published members at run time, and reads and writes properties by
 * name, by dotted path or as text. Built-in types get one lazily built description each, and
 * enumeration and set descriptions give ordinal ranges, names and bitmasks. A class description
 * chains to its parent, holds the members its publisher adds and indexes the whole chain's members
 * on first lookup; adding a member or destroying a class drops that index and bumps a global
 * generation counter. Classes are registered by upper-case name, per module, for lookup by name.
 * Path access resolves to the object holding the last property, checks the property's kind and
 * calls the accessor it carries, and a per-thread cache keyed by the address of the name text
 * shortcuts plain names.
 */
#include "platform/rtti/TypInfo.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/components/Component.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"
#include "platform/core/SysUtilsInternal.h"
#include "platform/rtti/FoldedNameTable.h"
#include "platform/rtti/Identifiers.h"
#include "platform/rtti/Modules.h"
#include "platform/rtti/Publish.h"

// --- type infos --------------------------------------------------------------

namespace {

// The range is whatever T can hold, widened to int64_t; for example, uint8_t gives 0..255 and
// uint32_t gives 0..4294967295, which still fits.
template <class T>
TTypeInfo MakeOrdinalTypeInfo(TTypeKind Kind, const char* Name) {
  TTypeInfo Info;
  Info.Kind = Kind;
  Info.Name = Name;
  Info.MinValue = static_cast<int64_t>(std::numeric_limits<T>::min());
  Info.MaxValue = static_cast<int64_t>(std::numeric_limits<T>::max());
  return Info;
}

// Used for kinds without an ordinal range, so MinValue and MaxValue are left as TTypeInfo's
// defaults.
TTypeInfo MakeTypeInfo(TTypeKind Kind, const char* Name) {
  TTypeInfo Info;
  Info.Kind = Kind;
  Info.Name = Name;
  return Info;
}

// Only wraps the text in single quotes for error messages; quotes inside S are not doubled.
std::string Quoted(const std::string& S) { return "'" + S + "'"; }

}  // namespace

// Each expansion defines one TypeInfoFor overload, chosen by passing a null pointer of the type.
// The function-local static is built once, on the first call, and the returned reference stays
// valid for the rest of the program.
#define TANDREL_BUILTIN_TYPE(Type, Init)       \
  const TTypeInfo& TypeInfoFor(Type*) {        \
    static const TTypeInfo Info = Init;        \
    return Info;                               \
  }

// Boolean is described as an enumeration with two names rather than as an integer, so its text
// form is False or True.
TANDREL_BUILTIN_TYPE(bool, MakeEnumTypeInfo("Boolean", {"False", "True"}))
TANDREL_BUILTIN_TYPE(char, MakeOrdinalTypeInfo<unsigned char>(tkChar, "Char"))
TANDREL_BUILTIN_TYPE(char32_t, (MakeOrdinalTypeInfo<char32_t>(tkChar, "WideChar")))
TANDREL_BUILTIN_TYPE(int8_t, MakeOrdinalTypeInfo<int8_t>(tkInteger, "ShortInt"))
TANDREL_BUILTIN_TYPE(uint8_t, MakeOrdinalTypeInfo<uint8_t>(tkInteger, "Byte"))
TANDREL_BUILTIN_TYPE(int16_t, MakeOrdinalTypeInfo<int16_t>(tkInteger, "SmallInt"))
TANDREL_BUILTIN_TYPE(uint16_t, MakeOrdinalTypeInfo<uint16_t>(tkInteger, "Word"))
TANDREL_BUILTIN_TYPE(int32_t, MakeOrdinalTypeInfo<int32_t>(tkInteger, "Integer"))
TANDREL_BUILTIN_TYPE(uint32_t, MakeOrdinalTypeInfo<uint32_t>(tkInteger, "Cardinal"))
TANDREL_BUILTIN_TYPE(int64_t, MakeOrdinalTypeInfo<int64_t>(tkInteger, "Int64"))
TANDREL_BUILTIN_TYPE(float, MakeTypeInfo(tkFloat, "Single"))
TANDREL_BUILTIN_TYPE(double, MakeTypeInfo(tkFloat, "Double"))
TANDREL_BUILTIN_TYPE(std::string, MakeTypeInfo(tkString, "string"))
TANDREL_BUILTIN_TYPE(Variant, MakeTypeInfo(tkVariant, "Variant"))

const TTypeInfo& VariantTypeInfo() { return TypeInfoFor(static_cast<Variant*>(nullptr)); }

// The range runs from First to First plus the count of names minus one; for example, three names
// with First 5 give 5..7. With no names MaxValue ends up below MinValue, so GetEnumName returns an
// empty string for every value.
TTypeInfo MakeEnumTypeInfo(std::string Name, std::vector<std::string> Names, int64_t First) {
  TTypeInfo Info;
  Info.Kind = tkEnumeration;
  Info.Name = std::move(Name);
  Info.MinValue = First;
  Info.MaxValue = First + static_cast<int64_t>(Names.size()) - 1;
  Info.EnumNames = std::move(Names);
  return Info;
}

// Only the address of ElementType is stored, so the element description must outlive the set
// description built here.
TTypeInfo MakeSetTypeInfo(const TTypeInfo& ElementType) {
  TTypeInfo Info;
  Info.Kind = tkSet;
  Info.Name = "set of " + ElementType.Name;
  Info.ElementType = &ElementType;
  return Info;
}

// Values outside MinValue..MaxValue give an empty string. Otherwise the name is indexed from
// MinValue; for example, MinValue 5 and Value 6 read EnumNames[1].
std::string GetEnumName(const TTypeInfo& Type, int64_t Value) {
  if (Value < Type.MinValue || Value > Type.MaxValue) return "";
  return Type.EnumNames[static_cast<size_t>(Value - Type.MinValue)];
}

// Names match case-insensitively and the first match wins; -1 is the not-found result that callers
// here test for.
int64_t GetEnumValue(const TTypeInfo& Type, const std::string& Name) {
  for (size_t I = 0; I < Type.EnumNames.size(); ++I)
    if (SameText(Type.EnumNames[I], Name)) return Type.MinValue + static_cast<int64_t>(I);
  return -1;
}

// Bit n of Value stands for the element with ordinal n. Names come out in ascending ordinal order,
// joined by commas without spaces; for example, elements A,B,C at 0..2 and Value 5 (binary 101)
// give "[A,C]".
std::string SetToString(const TTypeInfo& SetType, uint64_t Value, bool Brackets) {
  std::string Result;
  const TTypeInfo& Element = *SetType.ElementType;
  for (int64_t Ordinal = Element.MinValue; Ordinal <= Element.MaxValue; ++Ordinal) {
    if ((Value & (uint64_t{1} << Ordinal)) == 0) continue;
    if (!Result.empty()) Result += ',';
    Result += GetEnumName(Element, Ordinal);
  }
  return Brackets ? "[" + Result + "]" : Result;
}

// Accepts text with or without brackets, but a leading '[' requires a trailing ']'. Tracing "[A,
// C]": Body becomes "A, C", then A sets bit 0 and C sets bit 2, giving 5. "[]" or an empty text
// gives 0.
uint64_t StringToSet(const TTypeInfo& SetType, const std::string& Text) {
  std::string Body = Trim(Text);
  if (!Body.empty() && Body.front() == '[') {
    if (Body.back() != ']') throw EConvertError("Invalid set " + Quoted(Text) + ": missing ']'");
    Body = Body.substr(1, Body.size() - 2);
  }
  uint64_t Result = 0;
  size_t Start = 0;
  // Using <= makes the loop handle the piece after the last comma as well. An empty piece is an
  // error only when a comma follows it, so ",A" and "A,,B" throw while a trailing "A," is
  // accepted.
  while (Start <= Body.size()) {
    size_t Comma = Body.find(',', Start);
    if (Comma == std::string::npos) Comma = Body.size();
    std::string Name = Trim(Body.substr(Start, Comma - Start));
    if (!Name.empty()) {
      // Element names are looked up case-insensitively through GetEnumValue, and an unknown name
      // throws.
      int64_t Ordinal = GetEnumValue(*SetType.ElementType, Name);
      if (Ordinal < 0)
        throw EConvertError("Invalid set element " + Quoted(Name) + " of " + SetType.Name);
      Result |= uint64_t{1} << Ordinal;
    } else if (Comma < Body.size()) {
      throw EConvertError("Invalid set " + Quoted(Text) + ": empty element");
    }
    Start = Comma + 1;
  }
  return Result;
}

// --- property and class infos ------------------------------------------------

const TTypeInfo& TPropInfo::PropType() const { return Type != nullptr ? *Type : ResolveType(); }

// True when any setter is assigned, whichever kind it belongs to.
bool TPropInfo::IsWritable() const {
  return SetOrd || SetFloat || SetStr || SetObject || SetMethod || SetVariant;
}

// Ancestors_ copies the parent's chain and appends this class, so index 0 is the root and each
// class sits at its own depth. The parent must therefore be fully constructed first. The publisher
// runs last and sees a complete description, to which it adds members.
TClassInfo::TClassInfo(std::string Name, const TClassInfo* Parent, TFactory Factory,
                       TPublisher Publish)
    : Name_(std::move(Name)), Parent_(Parent), Factory_(Factory) {
  if (Parent_ != nullptr) Ancestors_ = Parent_->Ancestors_;
  Ancestors_.push_back(this);
  Type_.Kind = tkClass;
  Type_.Name = Name_;
  Type_.ClassType = this;
  if (Publish != nullptr) Publish(*this);
}

// Runs in constant time: an ancestor at depth d sits at index d of every descendant's chain. With
// chains R=[R], A=[R,A] and B=[R,A,B], B.InheritsFrom(A) checks B's index 1 and returns true;
// R.InheritsFrom(A) returns false because depth 1 is past R's chain. A class counts as inheriting
// from itself.
bool TClassInfo::InheritsFrom(const TClassInfo* Ancestor) const {
  if (Ancestor == nullptr) return false;
  const size_t Depth = Ancestor->Ancestors_.size() - 1;
  return Depth < Ancestors_.size() && Ancestors_[Depth] == Ancestor;
}

// If AfterConstruction throws, the new instance is deleted before the exception goes on, so the
// caller never receives a partly constructed object.
TComponent* TClassInfo::Create(TComponent* Owner) const {
  if (Factory_ == nullptr)
    throw EInvalidOperation("Cannot create an instance of class " + Name_ +
                            ": it has no constructor taking an owner");
  TComponent* Instance = Factory_(Owner);
  try {
    Instance->AfterConstruction();
  } catch (...) {
    delete Instance;
    throw;
  }
  return Instance;
}

// The members of the whole chain by name; a descendant's member hides an
// ancestor's of the same name.
struct TClassInfo::TMemberIndex {
  // Each table is sized first to the member count of the whole chain, then filled from this class
  // toward the root, so the class's own entries go in before those of its ancestors.
  explicit TMemberIndex(const TClassInfo& Class)
      : Properties(CountOf(Class, &TClassInfo::Properties_)),
        Methods(CountOf(Class, &TClassInfo::Methods_)),
        Fields(CountOf(Class, &TClassInfo::Fields_)) {
    for (const TClassInfo* C = &Class; C != nullptr; C = C->Parent_) {
      for (const auto& P : C->Properties_) Properties.Add(P->Name, P.get());
      for (const TMethodInfo& M : C->Methods_) Methods.Add(M.Name, &M);
      for (const TFieldInfo& F : C->Fields_) Fields.Add(F.Name, &F);
    }
  }

  // Adds up the sizes of one member list across the chain through a pointer to member; the total
  // is used only as the table size.
  template <class TList>
  static size_t CountOf(const TClassInfo& Class, TList TClassInfo::*List) {
    size_t Count = 0;
    for (const TClassInfo* C = &Class; C != nullptr; C = C->Parent_) Count += (C->*List).size();
    return Count;
  }

  TFoldedNameTable<TPropInfo> Properties;
  TFoldedNameTable<TMethodInfo> Methods;
  TFoldedNameTable<TFieldInfo> Fields;
};

// Double-checked building. The acquire load lets readers skip the lock once an index exists. One
// mutex serialises building for every class. The relaxed re-check under the lock is enough because
// the mutex orders it. The release store publishes the index only after it is fully built. The
// index lives until ForgetMemberIndex or the destructor deletes it.
const TClassInfo::TMemberIndex& TClassInfo::MemberIndex() const {
  if (const TMemberIndex* Index = MemberIndex_.load(std::memory_order_acquire)) return *Index;
  static std::mutex Building;
  const std::lock_guard<std::mutex> Lock(Building);
  const TMemberIndex* Index = MemberIndex_.load(std::memory_order_relaxed);
  if (Index == nullptr) {
    Index = new TMemberIndex(*this);
    MemberIndex_.store(Index, std::memory_order_release);
  }
  return *Index;
}

namespace {

// Changes whenever a class publishes a member or goes (a module unloaded):
// what was looked up before may be found otherwise now.
std::atomic<uint64_t> MembersGeneration{0};

}  // namespace

// A member published after a lookup (publishers run before any) is found
// by the next one.
void TClassInfo::ForgetMemberIndex() {
  // The counter is bumped first so that cache entries recorded earlier miss. The exchange then
  // detaches the index, so only one caller deletes it and the next lookup rebuilds it.
  MembersGeneration.fetch_add(1, std::memory_order_acq_rel);
  delete MemberIndex_.exchange(nullptr);
}

// The generation bump here makes per-thread cache entries that point at this class's properties
// miss from now on.
TClassInfo::~TClassInfo() {
  MembersGeneration.fetch_add(1, std::memory_order_acq_rel);
  delete MemberIndex_.load();
}

// The lookup goes through the chain-wide index, which is built on the first call after any change.
const TPropInfo* TClassInfo::FindProperty(const std::string& Name) const {
  return MemberIndex().Properties.Find(Name);
}

// Built fresh on each call, with the parent's list first. An own property replaces an inherited
// one of the same name (compared case-insensitively) in its place, and other own properties are
// appended. For example, a parent with [Left, Top] and a child publishing Top and Width give
// [Left, child's Top, Width].
std::vector<const TPropInfo*> TClassInfo::Properties() const {
  std::vector<const TPropInfo*> List = Parent_ != nullptr ? Parent_->Properties()
                                                          : std::vector<const TPropInfo*>();
  for (const auto& Own : Properties_) {
    bool Replaced = false;
    for (const TPropInfo*& Inherited : List)
      if (SameText(Inherited->Name, Own->Name)) {
        Inherited = Own.get();
        Replaced = true;
      }
    if (!Replaced) List.push_back(Own.get());
  }
  return List;
}

const TMethodInfo* TClassInfo::FindMethod(const std::string& Name) const {
  return MemberIndex().Methods.Find(Name);
}

// Walks the chain linearly from this class toward the root, because the index is keyed by name and
// not by code address; the nearest class's method wins.
const TMethodInfo* TClassInfo::FindMethodByCode(const void* Code) const {
  for (const TClassInfo* C = this; C != nullptr; C = C->Parent_)
    for (const TMethodInfo& M : C->Methods_)
      if (M.Code == Code) return &M;
  return nullptr;
}

const TFieldInfo* TClassInfo::FindField(const std::string& Name) const {
  return MemberIndex().Fields.Find(Name);
}

// Passes a hash the caller already has to the table along with the name.
const TFieldInfo* TClassInfo::FindField(const std::string& Name, uint64_t NameHash) const {
  return MemberIndex().Fields.Find(Name, NameHash);
}


// Duplicates are checked only among this class's own properties, so a descendant may publish an
// ancestor's name and hide it. Properties are held through unique_ptr, so the returned reference,
// which the publisher fills in, survives later growth of the vector.
TPropInfo& TClassInfo::AddProperty(const std::string& Name) {
  for (const auto& P : Properties_)
    if (SameText(P->Name, Name))
      throw EPropertyError("Property '" + Name + "' is published twice by " + Name_);
  ForgetMemberIndex();
  Properties_.push_back(std::make_unique<TPropInfo>());
  Properties_.back()->Name = Name;
  Properties_.back()->DeclaringClass = this;
  return *Properties_.back();
}

// Methods are stored by value, and the index holds pointers into Methods_; the index is dropped
// before the push because growing the vector may move the methods.
void TClassInfo::AddMethod(TMethodInfo Method) {
  for (const TMethodInfo& M : Methods_)
    if (SameText(M.Name, Method.Name))
      throw EPropertyError("Method '" + Method.Name + "' is published twice by " + Name_);
  ForgetMemberIndex();
  Methods_.push_back(std::move(Method));
}

// Returns a type that already has this name and the same kind, enumeration names, element type and
// signature, or keeps a named copy of Shape. MinValue and MaxValue are not compared. Each type is
// held through unique_ptr, so returned references stay valid as more are added.
const TTypeInfo& TClassInfo::NamedType(const std::string& Name, const TTypeInfo& Shape) {
  for (const auto& Type : NamedTypes_)
    if (Type->Name == Name && Type->Kind == Shape.Kind && Type->EnumNames == Shape.EnumNames &&
        Type->ElementType == Shape.ElementType && Type->Signature == Shape.Signature)
      return *Type;
  NamedTypes_.push_back(std::make_unique<TTypeInfo>(Shape));
  NamedTypes_.back()->Name = Name;
  return *NamedTypes_.back();
}

// Same rule as AddMethod: duplicate names within this class throw, and the index is dropped
// because its pointers lead into Fields_.
void TClassInfo::AddField(TFieldInfo Field) {
  for (const TFieldInfo& F : Fields_)
    if (SameText(F.Name, Field.Name))
      throw EPropertyError("Field '" + Field.Name + "' is published twice by " + Name_);
  ForgetMemberIndex();
  Fields_.push_back(std::move(Field));
}

// --- class registry ------------------------------------------------------------

namespace {

// One registration of one class under its name.
struct TRegisteredClass {
  const TClassInfo* Class;
  // The module found by ModuleOf for the class; it is null when no module is known.
  const void* Module;
  // How many times this class has been registered. It stays registered until UnregisterClass has
  // been called as many times.
  int Count;
};

// By upper-case name, each name's classes in the order of registration.
// Hashed: a form looks up the class of every component it reads.
std::unordered_map<std::string, std::vector<TRegisteredClass>>& Registry() {
  // A function-local static, so it is constructed on first use.
  static std::unordered_map<std::string, std::vector<TRegisteredClass>> Classes;
  return Classes;
}

// Names are upper-cased before lookup, so lookups ignore case. The returned pointer is valid only
// until the map changes.
const std::vector<TRegisteredClass>* RegisteredOfName(const std::string& Name) {
  auto It = Registry().find(UpperCase(Name));
  return It == Registry().end() ? nullptr : &It->second;
}

}  // namespace

// The subscript creates an empty list for a new name. Registering the same class again only raises
// its count. A different class of the same name is accepted only when both modules are known and
// differ. For example, X from module M1 and then another X from M2 are both kept, in that order,
// while a second X with no known module throws.
void RegisterClass(const TClassInfo& Class) {
  std::vector<TRegisteredClass>& Entries = Registry()[UpperCase(Class.ClassName())];
  const void* Module = ModuleOf(&Class);
  for (TRegisteredClass& Entry : Entries) {
    if (Entry.Class == &Class) {
      ++Entry.Count;
      return;
    }
    // Classes of one name are told apart only by the modules holding them.
    if (Module == nullptr || Entry.Module == nullptr || Entry.Module == Module)
      throw EInvalidOperation("A class named " + Class.ClassName() + " is already registered");
  }
  Entries.push_back({&Class, Module, 1});
}

// Lowers the count and removes the entry at zero. A name whose list empties is erased from the
// map, which keeps every listed name non-empty for GetClass's front().
void UnregisterClass(const TClassInfo& Class) {
  auto Slot = Registry().find(UpperCase(Class.ClassName()));
  if (Slot == Registry().end()) return;
  std::vector<TRegisteredClass>& Entries = Slot->second;
  for (auto It = Entries.begin(); It != Entries.end(); ++It) {
    if (It->Class != &Class) continue;
    if (--It->Count == 0) Entries.erase(It);
    break;
  }
  if (Entries.empty()) Registry().erase(Slot);
}

// Gives the class registered first under the name, ignoring case.
const TClassInfo* GetClass(const std::string& Name) {
  const std::vector<TRegisteredClass>* Entries = RegisteredOfName(Name);
  return Entries == nullptr ? nullptr : Entries->front().Class;
}

// The address is mapped to its module through ModuleOf, and only a class registered from that
// module is returned; an address in no known module gives null.
const TClassInfo* GetModuleClass(const std::string& Name, const void* ModuleAddress) {
  const std::vector<TRegisteredClass>* Entries = RegisteredOfName(Name);
  const void* Module = ModuleOf(ModuleAddress);
  if (Entries == nullptr || Module == nullptr) return nullptr;
  for (const TRegisteredClass& Entry : *Entries)
    if (Entry.Module == Module) return Entry.Class;
  return nullptr;
}

// Same lookup as GetClass, but an unknown name throws EClassNotFound instead of giving null.
const TClassInfo& FindClass(const std::string& Name) {
  const TClassInfo* Class = GetClass(Name);
  if (Class == nullptr) throw EClassNotFound("Class " + Name + " not found");
  return *Class;
}

TComponent* CreateComponentOfClass(const std::string& ClassName, TComponent* Owner) {
  return FindClass(ClassName).Create(Owner);
}

// Each loaded module registers its own classes beside another module's of
// the same names. A second class of a name within one module keeps the
// first: raising here would stop the module from loading at all.
TClassRegistration::TClassRegistration(const TClassInfo& Class) : Class_(Class), Registered_(false) {
  // Only EInvalidOperation is swallowed. Registered_ stays false then, so the destructor does not
  // unregister a class this object never added.
  try {
    RegisterClass(Class);
    Registered_ = true;
  } catch (const EInvalidOperation&) {
  }
}

TClassRegistration::~TClassRegistration() {
  if (Registered_) UnregisterClass(Class_);
}

// --- property paths ----------------------------------------------------------

namespace {

// Any byte up to and including the space counts as blank, control characters included; the
// unsigned cast keeps bytes of 0x80 and above from counting.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

// Plain property names resolved on a class, per thread. A form reader asks
// for the names of a parsed resource, which stays put, on class after class:
// the place of the name text and the class find the entry. An entry holds
// only a property whose name is the text exactly, so a text at a reused
// place either is that name (and finds that property) or misses; entries of
// an older generation of members miss too. Emptied when half full.
class TPlainNameCache {
 public:
  // Linear probing from the slot, wrapping by mask. A key matches on the address of the name text
  // and on the class, and an empty slot ends the search; Keep's half-full reset always leaves one.
  // A match still misses if the generation has moved on or the property's name no longer equals
  // the text byte for byte.
  const TPropInfo* Find(const TClassInfo* Class, const std::string& Name) const {
    for (size_t I = Slot(Class, Name);; I = (I + 1) & (Size - 1)) {
      const TEntry& Entry = Entries_[I];
      if (Entry.Name == nullptr) return nullptr;
      if (Entry.Name != &Name || Entry.Class != Class) continue;
      if (Entry.Generation != MembersGeneration.load(std::memory_order_acquire) ||
          Entry.Prop->Name.size() != Name.size() ||
          std::memcmp(Entry.Prop->Name.data(), Name.data(), Name.size()) != 0)
        return nullptr;
      return Entry.Prop;
    }
  }

  // Only an exact, case-sensitive name match is kept, since Find would reject anything else. At
  // 2048 entries, half of 4096, the whole table is cleared. An existing entry for the same text
  // and class is overwritten without raising the count.
  void Keep(const TClassInfo* Class, const std::string& Name, const TPropInfo* Prop, uint64_t Generation) {
    if (Prop->Name != Name) return;
    if (Count_ * 2 >= Size) {
      std::fill(std::begin(Entries_), std::end(Entries_), TEntry{});
      Count_ = 0;
    }
    size_t I = Slot(Class, Name);
    while (Entries_[I].Name != nullptr && (Entries_[I].Name != &Name || Entries_[I].Class != Class))
      I = (I + 1) & (Size - 1);
    if (Entries_[I].Name == nullptr) ++Count_;
    Entries_[I] = {&Name, Class, Prop, Generation};
  }

 private:
  // Name is the address of the caller's text, not a copy; it is compared only as an address, and
  // the text is never read through it.
  struct TEntry {
    const std::string* Name = nullptr;
    const TClassInfo* Class = nullptr;
    const TPropInfo* Prop = nullptr;
    uint64_t Generation = 0;
  };
  // Must stay a power of two for the wrap-around mask; Slot's shift by 52 keeps the top 12 bits of
  // a 64-bit product, which covers exactly these 4096 slots.
  static constexpr size_t Size = 4096;

  static size_t Slot(const TClassInfo* Class, const std::string& Name) {
    // Combines the text's address with the class address times 31, so the same text looked up on
    // different classes usually lands in different slots.
    const auto Key = reinterpret_cast<uintptr_t>(&Name) ^ (reinterpret_cast<uintptr_t>(Class) * 31);
    return static_cast<size_t>((Key * 0x9E3779B97F4A7C15ull) >> 52);
  }

  // On a 64-bit platform each entry is 32 bytes (three pointers and a uint64_t), so one cache is
  // 128 KiB; it is allocated with new in PlainNames, once per thread that uses it.
  TEntry Entries_[Size];
  size_t Count_ = 0;
};

// Reached at a fixed offset rather than through __tls_get_addr on each name
// (as the kept text bodies of Variant.cpp): plain data, freed by the owner
// below when the thread ends, after which the thread goes without.
__attribute__((tls_model("initial-exec"))) thread_local TPlainNameCache* PlainNamesOfThread = nullptr;
// Set once the owner's destructor has run, so PlainNames does not allocate a new cache during
// thread teardown.
__attribute__((tls_model("initial-exec"))) thread_local bool PlainNamesReleased = false;

// Its thread_local instance frees the thread's cache when the thread exits.
struct TPlainNamesOwner {
  ~TPlainNamesOwner() {
    delete PlainNamesOfThread;
    PlainNamesOfThread = nullptr;
    PlainNamesReleased = true;
  }
};

// Nil while the thread ends.
TPlainNameCache* PlainNames() {
  // The first call on a thread creates the owner, which arranges the release at thread exit, and
  // then allocates the cache; after the release this returns null.
  if (PlainNamesOfThread != nullptr || PlainNamesReleased) return PlainNamesOfThread;
  thread_local TPlainNamesOwner Owner;
  (void)Owner;
  PlainNamesOfThread = new TPlainNameCache;
  return PlainNamesOfThread;
}

// Resolves Path on Instance; on failure gives the reason in Error when given
// one. Callers that only ask whether it resolves pass none: most components
// lack most of the properties they are asked about. Kept says that Path is a
// text that stays put, such as a parsed resource's, worth finding by place.
bool Resolve(TObject* Instance, const std::string& Path, TObject*& Target, const TPropInfo*& Prop,
             std::string* Error, bool Kept = false) {
  // Target starts as Instance, so on the plain-name path the holder is Instance itself.
  Target = Instance;
  Prop = nullptr;
  if (Instance == nullptr) {
    if (Error != nullptr) *Error = "No object to read property '" + Path + "' of";
    return false;
  }
  // The common case, a plain name, is looked up as it stands.
  const TClassInfo* Class = Instance->ClassInfo();
  // A non-empty name with no blank at either end and no dot would be unchanged by Trim, so it is
  // looked up as it stands, without a copy. An empty path falls through to the loop below and
  // fails there.
  if (!Path.empty() && !IsBlank(Path.front()) && !IsBlank(Path.back()) && Path.find('.') == std::string::npos) {
    // The generation is read before the lookup, so a change made during the lookup leaves the kept
    // entry already stale.
    const uint64_t Generation = MembersGeneration.load(std::memory_order_acquire);
    Prop = Class->FindProperty(Path);
    if (Prop != nullptr) {
      // Only kept texts go into the cache, and PlainNames may give null while the thread ends.
      if (TPlainNameCache* Known = Kept ? PlainNames() : nullptr) Known->Keep(Class, Path, Prop, Generation);
      return true;
    }
    if (Error != nullptr) *Error = "Property '" + Path + "' does not exist in class " + Instance->ClassName();
    return false;
  }
  // Walks a dotted path one part at a time, trimming each part. For "Font.Size", Font must be an
  // object property, its value becomes Target, and Size is then looked up on that object's class,
  // so the result is Size with Target set to the font object. An empty part, as in "Font..Size" or
  // a trailing dot, fails.
  size_t Start = 0;
  while (true) {
    size_t Dot = Path.find('.', Start);
    std::string Part = Trim(Path.substr(Start, Dot == std::string::npos ? std::string::npos : Dot - Start));
    Prop = Target->ClassInfo()->FindProperty(Part);
    if (Part.empty() || Prop == nullptr) {
      if (Error != nullptr) *Error = "Property '" + Part + "' does not exist in class " + Target->ClassName();
      return false;
    }
    if (Dot == std::string::npos) return true;
    if (Prop->Kind() != tkClass) {
      if (Error != nullptr)
        *Error = "Property '" + Prop->Name + "' of " + Target->ClassName() + " is not an object property";
      return false;
    }
    // A nil object partway along the path fails rather than being followed.
    TObject* Next = Prop->GetObject(Target);
    if (Next == nullptr) {
      if (Error != nullptr) *Error = "Property '" + Prop->Name + "' of " + Target->ClassName() + " holds no object";
      return false;
    }
    Target = Next;
    Start = Dot + 1;
  }
}

// The object that holds the property, which is the last object on the path, together with the
// property itself.
struct TResolved {
  TObject* Target;
  const TPropInfo* Prop;
};

// Always asks for the reason, so that it can be raised as EPropertyError. The const_cast is there
// because Resolve hands back a writable Target.
TResolved ResolveOrRaise(const TObject* Instance, const std::string& Path) {
  TResolved R{};
  std::string Error;
  if (!Resolve(const_cast<TObject*>(Instance), Path, R.Target, R.Prop, &Error))
    throw EPropertyError(Error);
  return R;
}

// Gives "property 'Name' (TypeName)" for error messages.
std::string Describe(const TPropInfo& Prop) {
  return "property '" + Prop.Name + "' (" + Prop.TypeName() + ")";
}

[[noreturn]] void RaiseWrongKind(const TPropInfo& Prop, const char* Wanted) {
  throw EPropertyError("The " + Describe(Prop) + " is not " + Wanted);
}

[[noreturn]] void RaiseReadOnly(const TPropInfo& Prop) {
  throw EPropertyError("The " + Describe(Prop) + " is read-only");
}

[[noreturn]] void RaiseBadValue(const TPropInfo& Prop, const std::string& Value) {
  throw EConvertError("Invalid value " + Quoted(Value) + " for " + Describe(Prop));
}

// Sets count as ordinal because their bitmask is read and written through GetOrd and SetOrd.
bool IsOrdinal(TTypeKind Kind) {
  return Kind == tkInteger || Kind == tkChar || Kind == tkEnumeration || Kind == tkSet;
}

// For a set, every bit above the highest element ordinal must be clear. For example, with elements
// 0..2, Value 9 (1001 in binary) shifted right by 3 leaves 1, so it is out of range, while 5
// leaves 0. When the highest ordinal is 63 or more the check is skipped, since shifting a 64-bit
// value by 64 is undefined. Other kinds must lie within MinValue..MaxValue.
void CheckOrdinalRange(const TPropInfo& Prop, int64_t Value) {
  const TTypeInfo& Type = Prop.PropType();
  bool InRange = true;
  if (Type.Kind == tkSet) {
    int64_t Highest = Type.ElementType->MaxValue;
    InRange = Highest >= 63 || (static_cast<uint64_t>(Value) >> (Highest + 1)) == 0;
  } else {
    InRange = Value >= Type.MinValue && Value <= Type.MaxValue;
  }
  if (!InRange)
    throw EPropertyError("Value " + IntToStr(Value) + " is out of range for the " + Describe(Prop));
}

// Where a property's event handlers and component references are looked
// up: the owners of Instance (nearest first), then Instance itself.
std::vector<TObject*> Owners(TObject* Instance) {
  // Follows GetOwner from the nearest owner outward and appends Instance last. An object that is
  // not a TPersistent gives just itself.
  std::vector<TObject*> List;
  auto* Persistent = dynamic_cast<TPersistent*>(Instance);
  for (TPersistent* Owner = Persistent != nullptr ? Persistent->GetOwner() : nullptr; Owner != nullptr;
       Owner = Owner->GetOwner())
    List.push_back(Owner);
  List.push_back(Instance);
  return List;
}

// Nearest owner first: a candidate matches on its own name, and otherwise its FindComponent is
// searched. A component found under a nearer owner therefore wins over one of the same name
// further out.
TComponent* FindReferencedComponent(TObject* Instance, const std::string& Name) {
  for (TObject* Candidate : Owners(Instance)) {
    auto* Component = dynamic_cast<TComponent*>(Candidate);
    if (Component == nullptr) continue;
    if (SameText(Component->Name(), Name)) return Component;
    if (TComponent* Found = Component->FindComponent(Name)) return Found;
  }
  return nullptr;
}

// Encodes the code point as UTF-8.
std::string CharToText(int64_t Code) {
  std::string S;
  tandrel::detail::Utf8Append(S, static_cast<uint32_t>(Code));
  return S;
}

// One UTF-8 character, or "#n" with its code; false for anything else.
bool TextToChar(const std::string& Text, int64_t& Code) {
  // "#65" is parsed as the number 65, while a lone "#" is the character itself. Otherwise the
  // decode must consume the whole text, so the text must be exactly one valid UTF-8 character.
  if (Text.size() > 1 && Text[0] == '#') return TryStrToInt64(Text.substr(1), Code);
  uint32_t C = 0;
  if (Text.empty() || tandrel::detail::Utf8Decode(Text.data(), Text.size(), C) != static_cast<int>(Text.size()) ||
      C == tandrel::detail::kInvalidCp)
    return false;
  Code = C;
  return true;
}

}  // namespace

// The form reader resolves the names of its parsed resources here: most are
// found by place.
bool ResolvePropPath(TObject* Instance, const std::string& Path, TObject*& Target,
                     const TPropInfo*& Prop) {
  // A hit needs a plain name that was kept earlier at this same text address for this class.
  // Dotted paths are never kept, so they always miss and take the full resolve, which keeps plain
  // names it finds.
  if (TPlainNameCache* Known = PlainNames(); Known != nullptr && Instance != nullptr)
    if (const TPropInfo* Found = Known->Find(Instance->ClassInfo(), Path)) {
      Target = Instance;
      Prop = Found;
      return true;
    }
  return Resolve(Instance, Path, Target, Prop, nullptr, true);
}

// Failure gives null and builds no reason text. The result is the property named by the last part
// of the path.
const TPropInfo* GetPropInfo(const TObject* Instance, const std::string& Path) {
  TObject* Target = nullptr;
  const TPropInfo* Prop = nullptr;
  return Resolve(const_cast<TObject*>(Instance), Path, Target, Prop, nullptr) ? Prop : nullptr;
}

const TPropInfo& FindPropInfo(const TObject* Instance, const std::string& Path) {
  return *ResolveOrRaise(Instance, Path).Prop;
}

bool IsPublishedProp(const TObject* Instance, const std::string& Path) {
  return GetPropInfo(Instance, Path) != nullptr;
}

// Type names are compared case-insensitively.
bool PropIsType(const TObject* Instance, const std::string& Path, const std::string& TypeName) {
  const TPropInfo* Prop = GetPropInfo(Instance, Path);
  return Prop != nullptr && SameText(Prop->TypeName(), TypeName);
}

std::vector<const TPropInfo*> GetPropList(const TObject* Instance) {
  return Instance == nullptr ? std::vector<const TPropInfo*>() : Instance->ClassInfo()->Properties();
}

// --- access by kind ----------------------------------------------------------

int64_t GetOrdProp(const TObject* Instance, const TPropInfo& Prop) {
  // An object property reads as the object's address converted to an integer.
  if (Prop.Kind() == tkClass) return static_cast<int64_t>(reinterpret_cast<intptr_t>(Prop.GetObject(Instance)));
  if (!IsOrdinal(Prop.Kind())) RaiseWrongKind(Prop, "an ordinal property");
  return Prop.GetOrd(Instance);
}

// The order matters: first the kind, then the setter, then the range, so the setter is only ever
// called with an in-range value.
void SetOrdProp(TObject* Instance, const TPropInfo& Prop, int64_t Value) {
  if (!IsOrdinal(Prop.Kind())) RaiseWrongKind(Prop, "an ordinal property");
  if (!Prop.SetOrd) RaiseReadOnly(Prop);
  CheckOrdinalRange(Prop, Value);
  Prop.SetOrd(Instance, Value);
}

std::string GetStrProp(const TObject* Instance, const TPropInfo& Prop) {
  if (Prop.Kind() != tkString) RaiseWrongKind(Prop, "a string property");
  return Prop.GetStr(Instance);
}

void SetStrProp(TObject* Instance, const TPropInfo& Prop, const std::string& Value) {
  if (Prop.Kind() != tkString) RaiseWrongKind(Prop, "a string property");
  // A string property without a setter raises the read-only error before anything is written.
  if (!Prop.SetStr) RaiseReadOnly(Prop);
  Prop.SetStr(Instance, Value);
}

double GetFloatProp(const TObject* Instance, const TPropInfo& Prop) {
  if (Prop.Kind() != tkFloat) RaiseWrongKind(Prop, "a floating-point property");
  return Prop.GetFloat(Instance);
}

void SetFloatProp(TObject* Instance, const TPropInfo& Prop, double Value) {
  if (Prop.Kind() != tkFloat) RaiseWrongKind(Prop, "a floating-point property");
  if (!Prop.SetFloat) RaiseReadOnly(Prop);
  Prop.SetFloat(Instance, Value);
}

TObject* GetObjectProp(const TObject* Instance, const TPropInfo& Prop) {
  if (Prop.Kind() != tkClass) RaiseWrongKind(Prop, "an object property");
  return Prop.GetObject(Instance);
}

void SetObjectProp(TObject* Instance, const TPropInfo& Prop, TObject* Value) {
  if (Prop.Kind() != tkClass) RaiseWrongKind(Prop, "an object property");
  if (!Prop.SetObject) RaiseReadOnly(Prop);
  Prop.SetObject(Instance, Value);
}

TMethod GetMethodProp(const TObject* Instance, const TPropInfo& Prop) {
  if (Prop.Kind() != tkMethod) RaiseWrongKind(Prop, "an event property");
  return Prop.GetMethod(Instance);
}

void SetMethodProp(TObject* Instance, const TPropInfo& Prop, const TMethod& Value) {
  if (Prop.Kind() != tkMethod) RaiseWrongKind(Prop, "an event property");
  if (!Prop.SetMethod) RaiseReadOnly(Prop);
  Prop.SetMethod(Instance, Value);
}

Variant GetVariantProp(const TObject* Instance, const TPropInfo& Prop) {
  if (Prop.Kind() != tkVariant) RaiseWrongKind(Prop, "a variant property");
  Variant Value;
  // The getter fills an out-parameter rather than returning the value.
  Prop.GetVariant(Instance, Value);
  return Value;
}

void SetVariantProp(TObject* Instance, const TPropInfo& Prop, const Variant& Value) {
  if (Prop.Kind() != tkVariant) RaiseWrongKind(Prop, "a variant property");
  if (!Prop.SetVariant) RaiseReadOnly(Prop);
  Prop.SetVariant(Instance, Value);
}

// The path forms resolve the path and act on the object that holds the
// property.
#define TANDREL_PATH_GETTER(Result, Name)                                    \
  Result Name(const TObject* Instance, const std::string& Path) {            \
    TResolved R = ResolveOrRaise(Instance, Path);                            \
    return Name(R.Target, *R.Prop);                                          \
  }
// Both macros resolve the path and then call the overload that takes a property, on R.Target; for
// "Font.Size" that is the font object, not Instance.
#define TANDREL_PATH_SETTER(Value, Name)                                     \
  void Name(TObject* Instance, const std::string& Path, Value V) {           \
    TResolved R = ResolveOrRaise(Instance, Path);                            \
    Name(R.Target, *R.Prop, V);                                              \
  }

// Each line defines the path form of an accessor already defined above it, or of GetPropText or
// SetPropText below.
TANDREL_PATH_GETTER(int64_t, GetOrdProp)
TANDREL_PATH_SETTER(int64_t, SetOrdProp)
TANDREL_PATH_GETTER(std::string, GetStrProp)
TANDREL_PATH_SETTER(const std::string&, SetStrProp)
TANDREL_PATH_GETTER(double, GetFloatProp)
TANDREL_PATH_SETTER(double, SetFloatProp)
TANDREL_PATH_GETTER(TObject*, GetObjectProp)
TANDREL_PATH_SETTER(TObject*, SetObjectProp)
TANDREL_PATH_GETTER(TMethod, GetMethodProp)
TANDREL_PATH_SETTER(const TMethod&, SetMethodProp)
TANDREL_PATH_GETTER(Variant, GetVariantProp)
TANDREL_PATH_SETTER(const Variant&, SetVariantProp)
TANDREL_PATH_GETTER(std::string, GetPropText)
TANDREL_PATH_SETTER(const std::string&, SetPropText)

std::string GetEnumProp(const TObject* Instance, const std::string& Path) {
  // The kind is checked first, so a path to a non-enumeration property raises an error instead of
  // giving its text.
  TResolved R = ResolveOrRaise(Instance, Path);
  if (R.Prop->Kind() != tkEnumeration) RaiseWrongKind(*R.Prop, "an enumeration property");
  return GetPropText(R.Target, *R.Prop);
}

void SetEnumProp(TObject* Instance, const std::string& Path, const std::string& Value) {
  TResolved R = ResolveOrRaise(Instance, Path);
  if (R.Prop->Kind() != tkEnumeration) RaiseWrongKind(*R.Prop, "an enumeration property");
  SetPropText(R.Target, *R.Prop, Value);
}

std::string GetSetProp(const TObject* Instance, const std::string& Path, bool Brackets) {
  TResolved R = ResolveOrRaise(Instance, Path);
  if (R.Prop->Kind() != tkSet) RaiseWrongKind(*R.Prop, "a set property");
  // Reads the bitmask directly, so the caller chooses whether brackets are added.
  return SetToString(R.Prop->PropType(), static_cast<uint64_t>(R.Prop->GetOrd(R.Target)), Brackets);
}

void SetSetProp(TObject* Instance, const std::string& Path, const std::string& Value) {
  TResolved R = ResolveOrRaise(Instance, Path);
  if (R.Prop->Kind() != tkSet) RaiseWrongKind(*R.Prop, "a set property");
  // Goes through SetPropText, so the text may be given with or without brackets and its elements
  // are range-checked.
  SetPropText(R.Target, *R.Prop, Value);
}

// --- access as text ------------------------------------------------------------

std::string MethodName(const TObject* Instance, const TMethod& Method) {
  // The method is found by code address in Instance's class chain. It is named only when binding
  // it to Instance gives the handler's Data, so the same code bound to another object gives an
  // empty string here.
  if (Instance == nullptr || !Method.Assigned()) return "";
  const TMethodInfo* Info = Instance->ClassInfo()->FindMethodByCode(Method.Code);
  if (Info == nullptr || Info->SelfOf(const_cast<TObject*>(Instance)) != Method.Data) return "";
  return Info->Name;
}

// Gives the text form of each kind. An integer first tries an identifier mapping registered for
// its type name, with the value cast to int32_t. An enumeration value outside its range gives an
// empty string. An object gives its component name, or an empty string when nil. An event gives
// the name of the method from the nearest owner, or from Instance, that binds to it.
std::string GetPropText(const TObject* Instance, const TPropInfo& Prop) {
  const TTypeInfo& Type = Prop.PropType();
  switch (Type.Kind) {
    case tkInteger: {
      int64_t Value = Prop.GetOrd(Instance);
      std::string Ident;
      TIntToIdent ToIdent = FindIntToIdent(Type.Name);
      if (ToIdent != nullptr && ToIdent(static_cast<int32_t>(Value), Ident)) return Ident;
      return IntToStr(Value);
    }
    case tkChar:
      return CharToText(Prop.GetOrd(Instance));
    case tkEnumeration:
      return GetEnumName(Type, Prop.GetOrd(Instance));
    case tkSet:
      return SetToString(Type, static_cast<uint64_t>(Prop.GetOrd(Instance)));
    case tkFloat:
      return FloatToStr(Prop.GetFloat(Instance));
    case tkString:
      return Prop.GetStr(Instance);
    case tkClass: {
      TObject* Value = Prop.GetObject(Instance);
      if (Value == nullptr) return "";
      if (auto* Component = dynamic_cast<TComponent*>(Value)) return Component->Name();
      throw EPropertyError("The " + Describe(Prop) + " holds an object that has no text form");
    }
    case tkMethod: {
      TMethod Method = Prop.GetMethod(Instance);
      for (TObject* Candidate : Owners(const_cast<TObject*>(Instance))) {
        std::string Name = MethodName(Candidate, Method);
        if (!Name.empty()) return Name;
      }
      return "";
    }
    case tkVariant:
      return VarToStr(GetVariantProp(Instance, Prop));
    default:
      throw EPropertyError("The " + Describe(Prop) + " has no text form");
  }
}

namespace {

// Integers, enumerations and sets parse the trimmed text, while a character parses the text as
// given, so a lone space stays a valid character. Errors quote the text as given. Any kind not
// named falls to the set parse; SetPropText passes only ordinal kinds here.
int64_t OrdinalFromText(const TPropInfo& Prop, const std::string& Value) {
  const TTypeInfo& Type = Prop.PropType();
  std::string Text = Trim(Value);
  int64_t Result = 0;
  switch (Type.Kind) {
    case tkInteger: {
      int32_t Ident = 0;
      TIdentToInt ToInt = FindIdentToInt(Type.Name);
      // An identifier registered for the type is tried before digits.
      if (ToInt != nullptr && ToInt(Text, Ident)) return Ident;
      if (!TryStrToInt64(Text, Result)) RaiseBadValue(Prop, Value);
      return Result;
    }
    case tkChar:
      if (!TextToChar(Value, Result)) RaiseBadValue(Prop, Value);
      return Result;
    case tkEnumeration:
      Result = GetEnumValue(Type, Text);
      if (Result < 0) RaiseBadValue(Prop, Value);
      return Result;
    default:
      try {
        return static_cast<int64_t>(StringToSet(Type, Text));
      } catch (const EConvertError& E) {
        // The set parser's message is extended with the property it was meant for.
        throw EConvertError(E.Message() + " for " + Describe(Prop));
      }
  }
}

// The first candidate, searching nearest owner first and Instance last, that publishes a method of
// this name is used and bound to that candidate. If that method's signature differs from the event
// type's, an error is raised at once; further candidates are not searched.
TMethod MethodFromText(TObject* Instance, const TPropInfo& Prop, const std::string& Name) {
  for (TObject* Candidate : Owners(Instance)) {
    const TMethodInfo* Method = Candidate->ClassInfo()->FindMethod(Name);
    if (Method == nullptr) continue;
    if (*Method->Signature != *Prop.PropType().Signature)
      throw EConvertError("Method " + Quoted(Name) + " does not have the arguments of " + Describe(Prop));
    return Method->Bind(Candidate);
  }
  throw EConvertError("Method " + Quoted(Name) + " not found for " + Describe(Prop));
}

}  // namespace

// Converts the text by the property's kind and then goes through the typed setter, which checks
// the kind, the read-only state and, for ordinals, the range. A float is trimmed before parsing,
// while a string is stored exactly as given.
void SetPropText(TObject* Instance, const TPropInfo& Prop, const std::string& Value) {
  switch (Prop.Kind()) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
      SetOrdProp(Instance, Prop, OrdinalFromText(Prop, Value));
      return;
    case tkFloat: {
      double Number = 0;
      if (!TryStrToFloat(Trim(Value), Number)) RaiseBadValue(Prop, Value);
      SetFloatProp(Instance, Prop, Number);
      return;
    }
    case tkString:
      SetStrProp(Instance, Prop, Value);
      return;
    case tkClass: {
      // An empty text or "nil" in any case clears the reference. Any other name must be found
      // through the owners before the read-only check runs in SetObjectProp.
      std::string Name = Trim(Value);
      TComponent* Component = nullptr;
      if (!Name.empty() && !SameText(Name, "nil")) {
        Component = FindReferencedComponent(Instance, Name);
        if (Component == nullptr) throw EConvertError("Component " + Quoted(Name) + " not found for " + Describe(Prop));
      }
      SetObjectProp(Instance, Prop, Component);
      return;
    }
    case tkMethod: {
      std::string Name = Trim(Value);
      // An empty text or "nil" in any case stores an empty TMethod; any other name must be found
      // and must match the event's signature.
      bool Clear = Name.empty() || SameText(Name, "nil");
      SetMethodProp(Instance, Prop, Clear ? TMethod{} : MethodFromText(Instance, Prop, Name));
      return;
    }
    case tkVariant:
      // A variant property receives a variant built from the text, not parsed by type.
      SetVariantProp(Instance, Prop, Variant(Value));
      return;
    default:
      throw EPropertyError("The " + Describe(Prop) + " cannot be set from text");
  }
}

// False when the path does not resolve or when anything thrown as Exception occurs, such as a bad
// value, a read-only property or an out-of-range value. Other exception types pass through.
bool TrySetPropText(TObject* Instance, const std::string& Path, const std::string& Value) {
  try {
    TObject* Target = nullptr;
    const TPropInfo* Prop = nullptr;
    if (!Resolve(Instance, Path, Target, Prop, nullptr)) return false;
    SetPropText(Target, *Prop, Value);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
