/*
 * Keeps a process-wide table of text resources keyed by upper-cased name, where each name holds a
 * list of entries that differ by registration object and module. TResourceRegistration adds its
 * entry on construction and removes it on destruction; RegisterResource uses a nil registration.
 * FindResource reads the first entry still listed, and FindModuleResource reads the entry of one
 * module. List nodes stay put, so a returned pointer holds while its entry remains.
 */
#include "platform/components/Resources.h"

#include <list>
#include <map>

#include "platform/core/SysUtils.h"
#include "platform/rtti/Modules.h"

namespace {

struct TRegisteredResource {
  const void* Registration;  // nil for the process's own
  const void* Module;
  std::string Text;
};

// By upper-case name, in the order of registration; a list, so the texts
// handed out stay where they are while others come and go.
std::map<std::string, std::list<TRegisteredResource>>& Resources() {
  static std::map<std::string, std::list<TRegisteredResource>> Map;
  return Map;
}

// An entry with the same registration and module gets the new text in place, so registering a name
// twice replaces the process's own text. Any other entry goes to the end, which keeps the front
// the earliest one still registered.
void Add(const std::string& Name, const void* Registration, const void* Module, std::string Text) {
  std::list<TRegisteredResource>& Entries = Resources()[UpperCase(Name)];
  for (TRegisteredResource& Entry : Entries)
    if (Entry.Registration == Registration && Entry.Module == Module) {
      Entry.Text = std::move(Text);
      return;
    }
  Entries.push_back({Registration, Module, std::move(Text)});
}

void Remove(const std::string& Name, const void* Registration) {
  auto Slot = Resources().find(UpperCase(Name));
  if (Slot == Resources().end()) return;
  Slot->second.remove_if([&](const TRegisteredResource& Entry) { return Entry.Registration == Registration; });
  // Dropping an emptied name makes Registered give nil, which FindResource needs because it reads
  // front() without checking for an empty list.
  if (Slot->second.empty()) Resources().erase(Slot);
}

const std::list<TRegisteredResource>* Registered(const std::string& Name) {
  auto It = Resources().find(UpperCase(Name));
  return It == Resources().end() ? nullptr : &It->second;
}

}  // namespace

void RegisterResource(const std::string& Name, std::string Text) { Add(Name, nullptr, nullptr, std::move(Text)); }

void UnregisterResource(const std::string& Name) { Remove(Name, nullptr); }

const std::string* FindResource(const std::string& Name) {
  const std::list<TRegisteredResource>* Entries = Registered(Name);
  return Entries == nullptr ? nullptr : &Entries->front().Text;
}

const std::string* FindModuleResource(const std::string& Name, const void* ModuleAddress) {
  const std::list<TRegisteredResource>* Entries = Registered(Name);
  // A nil from ModuleOf gives nil even when the name is registered.
  const void* Module = ModuleOf(ModuleAddress);
  if (Entries == nullptr || Module == nullptr) return nullptr;
  for (const TRegisteredResource& Entry : *Entries)
    if (Entry.Module == Module) return &Entry.Text;
  return nullptr;
}

const std::string& GetResource(const std::string& Name) {
  const std::string* Text = FindResource(Name);
  if (Text == nullptr) throw EResNotFound("Resource " + Name + " not found");
  return *Text;
}

// The embedded text lies in the module's image, which tells the module.
TResourceRegistration::TResourceRegistration(const char* Name, const char* Text, size_t Size)
    : Name_(Name) {
  Add(Name_, this, ModuleOf(Text), std::string(Text, Size));
}

TResourceRegistration::~TResourceRegistration() { Remove(Name_, this); }
