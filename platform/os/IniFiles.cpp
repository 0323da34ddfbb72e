/*
 * Reads INI files, parsing each file's content once and sharing the result between TIniFile
 * objects. The constructor gets its sections from SectionsOf, which reads the file through
 * ReadFileSnapshot. It reuses the cached parse while the snapshot returns the same bytes object
 * and the code page the text was decoded with still applies. Parse builds sections and keys in
 * file order and matches names without regard to case. The lookup methods search that list and
 * return the caller's default when a key is missing or its value does not convert.
 */
#include "platform/os/IniFiles.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"
#include "platform/os/FileSnapshot.h"

namespace {

// A byte order mark or valid UTF-8: the text does not depend on the system's code page.
bool HasOwnEncoding(const std::string& Bytes) {
  // A UTF-8 or UTF-16LE byte order mark, or text that is valid UTF-8.
  return Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || Bytes.compare(0, 2, "\xFF\xFE") == 0 || IsValidUtf8(Bytes);
}

std::string DecodeIniText(const std::string& Bytes) {
  if (Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Bytes.substr(3);
  if (Bytes.compare(0, 2, "\xFF\xFE") == 0) return CodePageBytesToUnicode(Bytes.substr(2), CP_UTF16LE);
  if (IsValidUtf8(Bytes)) return Bytes;
  // Only this branch depends on the system code page, which is why SectionsOf records it.
  return CodePageBytesToUnicode(Bytes, GetSystemCodePage());
}

std::string Unquoted(const std::string& V) {
  // Quotes are stripped only when both ends carry the same one: 'a' gives a, while 'a" is kept.
  if (V.size() >= 2 && (V.front() == '"' || V.front() == '\'') && V.back() == V.front())
    return V.substr(1, V.size() - 2);
  return V;
}

}  // namespace

TIniFile::TIniFile(const std::string& FileName) : FileName_(FileName), Sections_(SectionsOf(FileName)) {}

std::shared_ptr<const TIniFile::TSections> TIniFile::SectionsOf(const std::string& FileName) {
  // Forms read the same configuration files at every open.
  struct TParsed {
    std::shared_ptr<const std::string> Bytes;  // held, so their address names them
    int CodePage;                              // 0: the text did not depend on it
    std::shared_ptr<const TSections> Sections;
  };
  static std::mutex Guard;
  static std::unordered_map<std::string, TParsed> Files;
  std::shared_ptr<const std::string> Bytes = ReadFileSnapshot(FileName);
  // A missing or unreadable file parses as empty: no sections, so every read returns its default.
  if (Bytes == nullptr) Bytes = std::make_shared<const std::string>();
  {
    const std::lock_guard<std::mutex> Lock(Guard);
    auto Found = Files.find(FileName);
    // Compares addresses: ReadFileSnapshot gives the same object for unchanged bytes, and TParsed
    // holds it so that address cannot be reused by other bytes.
    if (Found != Files.end() && Found->second.Bytes == Bytes &&
        (Found->second.CodePage == 0 || Found->second.CodePage == GetSystemCodePage()))
      return Found->second.Sections;
  }
  // Parsing happens outside the lock, so two threads may parse the same file; the later store
  // replaces the earlier.
  const bool ByCodePage = !HasOwnEncoding(*Bytes);
  const int CodePage = ByCodePage ? GetSystemCodePage() : 0;
  auto Sections = std::make_shared<const TSections>(Parse(DecodeIniText(*Bytes)));
  const std::lock_guard<std::mutex> Lock(Guard);
  // The bound only keeps a process reading files without end from growing.
  if (Files.size() >= 64 && Files.count(FileName) == 0) Files.clear();
  Files[FileName] = TParsed{std::move(Bytes), CodePage, Sections};
  return Sections;
}

TIniFile::TSections TIniFile::Parse(const std::string& Text) {
  TSections Sections;
  TIniSection* Current = nullptr;
  ForEachLine(Text, [&](const std::string& Raw) {
    const std::string Line = Trim(Raw);
    if (Line.empty() || Line[0] == ';') return;
    if (Line[0] == '[') {
      const size_t Close = Line.find(']');
      // Without "]", the rest of the line is the name: "[Main" gives "Main".
      const std::string Name =
          Trim(Line.substr(1, Close == std::string::npos ? std::string::npos : Close - 1));
      Current = nullptr;
      // A repeated header continues the earlier section, so keys under both gather in one.
      for (TIniSection& S : Sections)
        if (SameText(S.Name, Name)) Current = &S;
      if (Current == nullptr) {
        Sections.push_back(TIniSection{Name, {}});
        // Taken after push_back, since growing the vector may move earlier sections.
        Current = &Sections.back();
      }
      return;
    }
    const size_t Eq = Line.find('=');
    // Lines before any header, and lines without "=", are skipped.
    if (Current == nullptr || Eq == std::string::npos) return;
    const std::string Key = Trim(Line.substr(0, Eq));
    if (Key.empty()) return;
    for (const TIniKey& K : Current->Keys)
      if (SameText(K.Name, Key)) return;  // the first one wins
    // The value is everything after the first "=": "a=b=c" gives key a and value "b=c".
    Current->Keys.push_back(TIniKey{Key, Unquoted(Trim(Line.substr(Eq + 1)))});
  });
  return Sections;
}

const TIniFile::TIniSection* TIniFile::FindSection(const std::string& Section) const {
  // Trimmed as Parse trims, so " Main " finds [Main].
  const std::string Name = Trim(Section);
  for (const TIniSection& S : *Sections_)
    if (SameText(S.Name, Name)) return &S;
  return nullptr;
}

const TIniFile::TIniKey* TIniFile::FindKey(const std::string& Section, const std::string& Ident) const {
  const TIniSection* S = FindSection(Section);
  if (S == nullptr) return nullptr;
  const std::string Name = Trim(Ident);
  for (const TIniKey& K : S->Keys)
    if (SameText(K.Name, Name)) return &K;
  return nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const {
  const TIniKey* K = FindKey(Section, Ident);
  return K == nullptr ? Default : K->Value;
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const {
  int Value = 0;
  // Default is returned whenever TryStrToInt refuses the text it gets.
  return TryStrToInt(ReadString(Section, Ident, std::string()), Value) ? Value : Default;
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  // Any nonzero integer is true; a value that is not an integer gives Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double Default) const {
  double Value = 0;
  return TryStrToFloat(ReadString(Section, Ident, std::string()), Value) ? Value : Default;
}

void TIniFile::ReadSection(const std::string& Section, TStrings* Strings) const {
  if (Strings == nullptr) return;
  FillStrings(Strings, [&] {
    if (const TIniSection* S = FindSection(Section))
      for (const TIniKey& K : S->Keys) Strings->Add(K.Name);
  });
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings) const {
  if (Strings == nullptr) return;
  FillStrings(Strings, [&] {
    if (const TIniSection* S = FindSection(Section))
      for (const TIniKey& K : S->Keys) Strings->Add(K.Name + "=" + K.Value);
  });
}

void TIniFile::ReadSections(TStrings* Strings) const {
  if (Strings == nullptr) return;
  FillStrings(Strings, [&] {
    for (const TIniSection& S : *Sections_) Strings->Add(S.Name);
  });
}

bool TIniFile::SectionExists(const std::string& Section) const { return FindSection(Section) != nullptr; }

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  return FindKey(Section, Ident) != nullptr;
}
