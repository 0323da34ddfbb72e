#pragma once

// What a translated form shows: the language files of one interface
// language installed where the forms look for them, and every text a
// published property of a form and its components holds.

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/components/Collection.h"
#include "platform/core/Classes.h"
#include "platform/rtti/TypInfo.h"

namespace frameworktest {

// Where a text was found, and the text.
using TShownTexts = std::vector<std::pair<std::string, std::string>>;

// The tests folder; the module's language files lie beside it.
inline std::filesystem::path TestsFolder() {
  const char* Data = std::getenv("TANDREL_TEST_DATA");
  return Data != nullptr ? std::filesystem::path(Data) : std::filesystem::path("tests");
}

// Copies the module's files of Code and the test forms' own into the
// installation at Install.
inline void InstallLanguage(const std::filesystem::path& Install, const std::string& Code) {
  namespace fs = std::filesystem;
  const fs::path Target = Install / ("MultiLanguage/" + Code);
  fs::create_directories(Target);
  for (const fs::path& Source :
       {TestsFolder() / "../language/MultiLanguage" / Code, TestsFolder() / "framework/MultiLanguage" / Code})
    for (const auto& Entry : fs::directory_iterator(Source))
      fs::copy_file(Entry.path(), Target / Entry.path().filename(), fs::copy_options::overwrite_existing);
}

inline bool HasCJK(const std::string& Text) {
  for (unsigned char C : Text)
    if (C >= 0xE3 && C <= 0xE9) return true;  // lead bytes of U+3000..U+9FFF
  return false;
}

// Every text a published property holds, through object properties,
// string lists and collections, with where it was found.
inline void CollectTexts(const TObject* Object, const std::string& Where, std::set<const TObject*>& Seen,
                         TShownTexts& Texts) {
  if (Object == nullptr || !Seen.insert(Object).second) return;
  if (const auto* Lines = dynamic_cast<const TStrings*>(Object)) {
    Texts.emplace_back(Where, Lines->Text());
    return;
  }
  if (const auto* Collection = dynamic_cast<const TCollection*>(Object))
    for (int I = 0; I < Collection->Count(); ++I)
      CollectTexts(Collection->Items(I), Where + "[" + std::to_string(I) + "]", Seen, Texts);
  for (const TPropInfo* Prop : GetPropList(Object)) {
    const std::string Path = Where + "." + Prop->Name;
    if (Prop->Kind() == tkString) {
      Texts.emplace_back(Path, GetStrProp(Object, *Prop));
    } else if (Prop->Kind() == tkClass) {
      const TObject* Inner = GetObjectProp(Object, *Prop);
      // Components named by a property are walked as components.
      if (dynamic_cast<const TComponent*>(Inner) == nullptr) CollectTexts(Inner, Path, Seen, Texts);
    }
  }
}

inline void CollectComponentTexts(const TComponent* Component, const std::string& Where,
                                  std::set<const TObject*>& Seen, TShownTexts& Texts) {
  CollectTexts(Component, Where, Seen, Texts);
  for (int I = 0; I < Component->ComponentCount(); ++I) {
    const TComponent* Child = Component->Components(I);
    CollectComponentTexts(Child, Where + "/" + (Child->Name().empty() ? "?" : Child->Name()), Seen, Texts);
  }
}

inline TShownTexts TextsOf(const TComponent* Form) {
  std::set<const TObject*> Seen;
  TShownTexts Texts;
  CollectComponentTexts(Form, Form->Name(), Seen, Texts);
  return Texts;
}

}  // namespace frameworktest
