#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Reading form resources into a root component (a form): the components a
// resource describes are created with the root as their owner, their
// properties set, their events bound to the root's published methods, and
// the root's published fields set to them.

class TClassInfo;
class TComponent;
class TObject;
struct TFormObject;
struct TFormProperty;
struct TFormValue;
struct TPropInfo;

// A class whose resources give lists of integers that no published property
// holds, such as a grid's "ColWidths = (47 50 80)". The reader offers such a
// list here when the object has no property of the name.
class IIntegerListProperties {
 public:
  // False when the object has no list of that name; raises for values it
  // cannot take.
  virtual bool ReadIntegerList(const std::string& Name, const std::vector<int64_t>& Values) = 0;

 protected:
  ~IIntegerListProperties() = default;
};

// Reads the resources of Root's class chain, the most basic class first,
// skipping classes without one; a derived resource changes the ancestor's
// components in `inherited` blocks and adds new ones in `object` blocks.
// Each class's resource is the one its own module registered, if any.
//
// A class a resource names is the class of that name in the chain of the
// object it describes; for a new component, the class the module of Root's
// class registered, else any module's. So a module reads its forms with its
// own classes while another module carries classes of the same names.
// False when no class of the chain has a resource. Raises EReadError.
bool ReadComponentResources(TComponent* Root);
// One resource by name; raises EResNotFound when there is none.
void ReadComponentResource(TComponent* Root, const std::string& ResourceName);
// A resource text; SourceName names it in errors.
void ReadComponentText(TComponent* Root, const std::string& Text, const std::string& SourceName);

// One read of one or more resources into a root. While reading, every
// component involved is in the loading state; Finish clears it and runs
// Loaded for each in creation order. A failed read frees the components it
// created and leaves the others out of the loading state.
class TFormReader {
 public:
  explicit TFormReader(TComponent* Root);
  ~TFormReader();
  TFormReader(const TFormReader&) = delete;
  TFormReader& operator=(const TFormReader&) = delete;

  void Read(const std::string& Text, const std::string& SourceName);
  // A text already parsed.
  void Read(const TFormObject& Block, const std::string& SourceName);
  void Finish();

 private:
  struct TFixup {
    TObject* Target;
    const TPropInfo* Prop;
    std::string Name;
    int Line;
  };

  void ReadRoot(const TFormObject& Block);
  void ReadChild(const TFormObject& Block, TComponent* Parent);
  TComponent* CreateChild(const TFormObject& Block);
  TComponent* FindInherited(const TFormObject& Block);
  const TClassInfo* ResolveClass(const std::string& Name) const;
  [[noreturn]] void FailNotA(const TFormObject& Block, const TComponent* Component) const;
  void BeginLoading(TComponent* Component);
  void ReadProperties(TObject* Instance, const std::vector<TFormProperty>& Properties);
  void ReadProperty(TObject* Instance, const TFormProperty& Property);
  bool ReadStringsProperty(TObject* Instance, const TFormProperty& Property);
  bool ReadIntegerListProperty(TObject* Instance, const TFormProperty& Property);
  void SetValue(TObject* Target, const TPropInfo& Prop, const TFormValue& Value);
  void SetObjectValue(TObject* Target, const TPropInfo& Prop, const TFormValue& Value);
  void SetMethodValue(TObject* Target, const TPropInfo& Prop, const TFormValue& Value);
  void ResolveFixups();
  void Abandon();
  [[noreturn]] void Fail(int Line, const std::string& What) const;

  TComponent* Root_;
  std::string Source_;
  std::vector<TComponent*> Loading_;  // creation order, the root first
  std::vector<TComponent*> Created_;
  std::vector<TFixup> Fixups_;
  // Classes found by the names the resources give: a form names few classes
  // for many components.
  mutable std::unordered_map<std::string, const TClassInfo*> Classes_;
  bool Finished_ = false;
};
