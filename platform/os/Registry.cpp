/*
 * Serves TRegistry's read calls from a text file in the .reg export format instead of a live
 * registry. LoadRegistry takes a snapshot of the file, and TParsedRegistry runs TRegFileParser
 * only when that snapshot object differs from the last one parsed. The parse yields a map from
 * folded key ids to keys, each holding its values and child names. A TRegistry keeps a shared
 * pointer to that data plus a pointer to its open key and the key's path, so the key stays usable
 * while newer parses replace the cache. Nothing is written back.
 */
#include "platform/os/Registry.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"
#include "platform/os/FileSnapshot.h"

struct TRegistryValue {
  std::string Name;
  TRegDataType Type = rdUnknown;
  std::string Text;  // rdString, rdExpandString
  uint32_t Number = 0;  // rdInteger
  std::string Bytes;  // rdBinary
};

struct TRegistryKey {
  std::vector<TRegistryValue> Values;
  std::vector<std::string> SubKeys;  // display names, file order
};

struct TRegistryData {
  std::map<std::string, TRegistryKey> Keys;  // by folded id, see KeyId
};

namespace {

const struct {
  const char* Name;
  const char* Short;
  HKEY Key;
} Roots[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},   {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE}, {"HKEY_USERS", "HKU", HKEY_USERS},
    {"HKEY_CURRENT_CONFIG", "HKCC", HKEY_CURRENT_CONFIG},
};

// Matches the long or short root name without regard to case, so "hkcu" and "HKEY_CURRENT_USER"
// give the same root.
bool RootOfName(const std::string& Name, HKEY& Key) {
  for (const auto& R : Roots)
    if (SameText(Name, R.Name) || SameText(Name, R.Short)) {
      Key = R.Key;
      return true;
    }
  return false;
}

// Empty parts are dropped, so doubled, leading or trailing backslashes give the same parts as a
// tidy path.
std::vector<std::string> SplitKeyPath(const std::string& Path) {
  std::vector<std::string> Parts;
  std::string Part;
  for (char C : Path) {
    if (C == '\\') {
      if (!Part.empty()) Parts.push_back(Part);
      Part.clear();
    } else {
      Part += C;
    }
  }
  if (!Part.empty()) Parts.push_back(Part);
  return Parts;
}

// The path's non-empty parts joined by single backslashes, those in capitals
// when Fold: one pass, as keys are opened many times over.
std::string JoinKeyPath(std::string Joined, const std::string& Path, bool Fold) {
  // With Joined "R" and Path "\soft\\Foo", Fold gives "R\SOFT\FOO"; a separator goes before a part
  // only when Joined already holds text, so an empty Joined gets no leading backslash.
  Joined.reserve(Joined.size() + Path.size());
  bool InPart = false;
  for (const char C : Path) {
    if (C == '\\') {
      InPart = false;
      continue;
    }
    if (!InPart && !Joined.empty()) Joined += '\\';
    InPart = true;
    // Only a to z are raised, so other bytes keep their value.
    Joined += Fold && C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C;
  }
  return Joined;
}

// The id a key is kept under: the root's number, then the path's parts in
// capitals.
std::string KeyId(HKEY Root, const std::string& Path) { return JoinKeyPath(std::to_string(Root), Path, true); }

const TRegistryValue* FindValue(const TRegistryKey* Key, const std::string& Name) {
  // A null key finds nothing; otherwise the first value whose name matches without regard to case
  // is returned.
  if (Key == nullptr) return nullptr;
  for (const TRegistryValue& V : Key->Values)
    if (SameText(V.Name, Name)) return &V;
  return nullptr;
}

// Reads a quoted .reg string starting at S[Pos] == '"'; Pos ends after the
// closing quote. \\ and \" are escapes; another backslash is kept as it is.
bool ReadQuoted(const std::string& S, size_t& Pos, std::string& Out) {
  if (Pos >= S.size() || S[Pos] != '"') return false;
  ++Pos;
  Out.clear();
  while (Pos < S.size()) {
    const char C = S[Pos];
    if (C == '"') {
      ++Pos;
      return true;
    }
    // A backslash before a backslash or quote is dropped, so a\"b reads as a"b, while C:\dir keeps
    // its single backslash.
    if (C == '\\' && Pos + 1 < S.size() && (S[Pos + 1] == '\\' || S[Pos + 1] == '"')) {
      Out += S[Pos + 1];
      Pos += 2;
    } else {
      Out += C;
      ++Pos;
    }
  }
  return false;  // no closing quote
}

bool StartsWithText(const std::string& S, size_t Pos, const std::string& Prefix) {
  // Case-insensitive, so "DWORD:" and "HEX" are accepted too.
  return S.size() - Pos >= Prefix.size() && SameText(S.substr(Pos, Prefix.size()), Prefix);
}

// "01,02,ff" -> bytes; false on anything else.
bool ParseHexBytes(const std::string& Text, std::string& Bytes) {
  Bytes.clear();
  std::string Item;
  std::stringstream In(Text);
  while (std::getline(In, Item, ',')) {
    Item = Trim(Item);
    // Blank items are skipped, so a trailing comma is accepted and empty text gives no bytes.
    if (Item.empty()) continue;
    unsigned B = 0;
    auto [Ptr, Ec] = std::from_chars(Item.data(), Item.data() + Item.size(), B, 16);
    // Each item must be wholly hex and fit a byte: "1ff" parses to 0x1FF and fails.
    if (Ec != std::errc() || Ptr != Item.data() + Item.size() || B > 0xFF) return false;
    Bytes += static_cast<char>(B);
  }
  return true;
}

std::string DecodeFileText(std::string Bytes) {
  // A UTF-8 mark is stripped; after a UTF-16 mark of either byte order the rest is converted with
  // CodePageBytesToUnicode; other bytes pass unchanged.
  if (Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Bytes.substr(3);
  if (Bytes.compare(0, 2, "\xFF\xFE") == 0) return CodePageBytesToUnicode(Bytes.substr(2), CP_UTF16LE);
  if (Bytes.compare(0, 2, "\xFE\xFF") == 0) return CodePageBytesToUnicode(Bytes.substr(2), CP_UTF16BE);
  return Bytes;
}

class TRegFileParser {
 public:
  explicit TRegFileParser(TRegistryData& Data) : Data_(Data) {
    // Every root exists from the start, so opening a root with an empty path succeeds even when
    // the file names none of its keys.
    for (const auto& R : Roots) Data_.Keys[KeyId(R.Key, "")];
  }

  void Parse(const std::string& Text) {
    // All lines are kept first because Hex reads continuation lines ahead and moves Line_ past
    // them, and this loop then skips those lines.
    ForEachLine(Text, [&](const std::string& L) { Lines_.push_back(L); });
    for (Line_ = 0; Line_ < Lines_.size(); ++Line_) {
      const std::string L = Trim(Lines_[Line_]);
      if (L.empty() || L[0] == ';') continue;
      // Value lines before any section, or under a deletion or unknown-root section, are dropped
      // because Current_ is null there.
      if (L[0] == '[')
        Section(L);
      else if ((L[0] == '"' || L[0] == '@') && Current_ != nullptr)
        Value(L);
    }
  }

 private:
  void Section(const std::string& L) {
    const size_t Close = L.rfind(']');
    // The text between "[" and the last "]", or to the end when there is none:
    // "[HKCU\Software\Foo]" gives HKCU\Software\Foo.
    const std::string Path = Trim(L.substr(1, Close == std::string::npos ? std::string::npos : Close - 1));
    // Cleared first so that values after a skipped section cannot land in the previous key.
    Current_ = nullptr;
    if (Path.empty() || Path[0] == '-') return;  // a deletion section
    const std::vector<std::string> Parts = SplitKeyPath(Path);
    HKEY Root = 0;
    if (Parts.empty() || !RootOfName(Parts[0], Root)) return;
    // The key and each of its parents, each parent listing its child.
    std::string Id = KeyId(Root, "");
    // std::map never moves its nodes on insertion, so Parent, Key and later Current_ stay valid as
    // more keys are added.
    TRegistryKey* Parent = &Data_.Keys[Id];
    for (size_t I = 1; I < Parts.size(); ++I) {
      Id = JoinKeyPath(std::move(Id), Parts[I], true);
      const bool IsNew = Data_.Keys.find(Id) == Data_.Keys.end();
      TRegistryKey* Key = &Data_.Keys[Id];
      // A child is listed in its parent only when its id is first created, spelled as it was
      // there; "[HKCU\Soft]" after "[HKCU\SOFT]" adds no second name.
      if (IsNew) Parent->SubKeys.push_back(Parts[I]);
      Parent = Key;
    }
    Current_ = Parent;
  }

  void Value(const std::string& L) {
    size_t Pos = 0;
    TRegistryValue V;
    if (L[0] == '@') {
      // "@" names the default value, kept under the empty name.
      Pos = 1;
    } else if (!ReadQuoted(L, Pos, V.Name)) {
      return;
    }
    while (Pos < L.size() && (L[Pos] == ' ' || L[Pos] == '\t')) ++Pos;
    // Blanks around "=" are allowed; a line without "=" is ignored.
    if (Pos >= L.size() || L[Pos] != '=') return;
    ++Pos;
    while (Pos < L.size() && (L[Pos] == ' ' || L[Pos] == '\t')) ++Pos;
    if (Pos >= L.size()) return;

    if (L[Pos] == '"') {
      if (!ReadQuoted(L, Pos, V.Text)) return;
      V.Type = rdString;
    } else if (L[Pos] == '-') {
      // "=-" removes a value set earlier in this key.
      Remove(V.Name);
      return;
    } else if (StartsWithText(L, Pos, "dword:")) {
      const std::string Digits = Trim(L.substr(Pos + 6));
      // One to eight hex digits, so the value fits uint32_t: "dword:0000001f" gives 31.
      if (Digits.empty() || Digits.size() > 8) return;
      auto [Ptr, Ec] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), V.Number, 16);
      if (Ec != std::errc() || Ptr != Digits.data() + Digits.size()) return;
      V.Type = rdInteger;
    } else if (StartsWithText(L, Pos, "hex")) {
      // Pos + 3 skips "hex", leaving ":..." or "(N):..." for Hex.
      if (!Hex(L.substr(Pos + 3), V)) return;
    } else {
      return;
    }
    Set(std::move(V));
  }

  // "hex:..." or "hex(N):...", continued on the next lines after a trailing "\".
  bool Hex(std::string Rest, TRegistryValue& V) {
    const size_t Colon = Rest.find(':');
    if (Colon == std::string::npos) return false;
    const std::string Kind = UpperCase(Trim(Rest.substr(0, Colon)));
    std::string Data = Trim(Rest.substr(Colon + 1));
    // A trailing backslash joins the next line, and Line_ advances so Parse does not read it
    // again; on the last line the backslash stays and ParseHexBytes rejects it.
    while (!Data.empty() && Data.back() == '\\' && Line_ + 1 < Lines_.size()) {
      Data.pop_back();
      Data += Trim(Lines_[++Line_]);
    }
    std::string Bytes;
    if (!ParseHexBytes(Data, Bytes)) return false;
    // Types 1 and 2 are UTF-16LE text with their trailing NULs dropped: "hex(2):41,00,00,00" gives
    // "A" as rdExpandString.
    if (Kind == "(1)" || Kind == "(2)") {
      std::string T = CodePageBytesToUnicode(Bytes, CP_UTF16LE);
      while (!T.empty() && T.back() == '\0') T.pop_back();
      V.Type = Kind == "(1)" ? rdString : rdExpandString;
      V.Text = T;
    } else if (Kind == "(4)" && Bytes.size() == 4) {
      V.Type = rdInteger;
      // Little-endian, folded from the last byte: "hex(4):78,56,34,12" gives 0x12345678.
      for (int I = 3; I >= 0; --I) V.Number = (V.Number << 8) | static_cast<unsigned char>(Bytes[static_cast<size_t>(I)]);
    } else {
      // Plain "hex:", any other type number, or a type 4 that is not four bytes long is kept as
      // binary.
      V.Type = rdBinary;
      V.Bytes = Bytes;
    }
    return true;
  }

  void Set(TRegistryValue V) {
    for (TRegistryValue& Old : Current_->Values)
      if (SameText(Old.Name, V.Name)) {
        // A value named again replaces the earlier one in place, keeping its first spelling and
        // position.
        V.Name = Old.Name;
        Old = std::move(V);
        return;
      }
    Current_->Values.push_back(std::move(V));
  }

  // Nothing happens when no value has the name.
  void Remove(const std::string& Name) {
    auto& Values = Current_->Values;
    for (auto It = Values.begin(); It != Values.end(); ++It)
      if (SameText(It->Name, Name)) {
        Values.erase(It);
        return;
      }
  }

  TRegistryData& Data_;
  TRegistryKey* Current_ = nullptr;
  std::vector<std::string> Lines_;
  // Index of the line being read, shared by Parse and Hex.
  size_t Line_ = 0;
};

// The registry as the file holds it now; nullptr when it cannot be read.
// Programs open keys many times over and the file seldom changes between:
// the last bytes read are parsed once, and their keys shared while the file
// still reads the same (equal bytes are one object).
class TParsedRegistry {
 public:
  std::shared_ptr<const TRegistryData> Of(std::shared_ptr<const std::string> Bytes) {
    {
      const std::lock_guard<std::mutex> Lock(Guard_);
      // The hit compares pointers, not text, so it happens only when the snapshot hands back the
      // very same object as last time.
      if (Data_ != nullptr && Bytes == Bytes_) return Data_;
    }
    // Parsing runs outside the lock, so two callers with a new snapshot may both parse; each
    // returns its own data, and the last one stored becomes the cache.
    auto Data = std::make_shared<TRegistryData>();
    TRegFileParser(*Data).Parse(DecodeFileText(*Bytes));
    const std::lock_guard<std::mutex> Lock(Guard_);
    Bytes_ = std::move(Bytes);
    Data_ = Data;
    return Data;
  }

 private:
  std::mutex Guard_;
  std::shared_ptr<const std::string> Bytes_;
  std::shared_ptr<const TRegistryData> Data_;
};

std::shared_ptr<const TRegistryData> LoadRegistry() {
  // With no snapshot, opens and KeyExists return false.
  std::shared_ptr<const std::string> Bytes = ReadFileSnapshot(RegistryFileName());
  if (Bytes == nullptr) return nullptr;
  // A function-local static built on first use; its mutex guards the cache shared by all callers.
  static TParsedRegistry Parsed;
  return Parsed.Of(std::move(Bytes));
}

const TRegistryKey* FindKey(const TRegistryData& Data, HKEY Root, const std::string& Path) {
  // KeyId folds the path, so lookups ignore the case of ASCII letters.
  const auto It = Data.Keys.find(KeyId(Root, Path));
  return It == Data.Keys.end() ? nullptr : &It->second;
}

[[noreturn]] void InvalidType(const std::string& Name) {
  throw ERegistryException("Invalid data type for '" + Name + "'");
}

}  // namespace

std::string RegistryFileName() {
  const char* F = std::getenv("TANDREL_REGISTRY");
  // TANDREL_REGISTRY chooses the file when set and not empty.
  return (F != nullptr && *F != '\0') ? std::string(F) : std::string("/etc/tandrel/registry.reg");
}

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value) {
  // The same root keeps the open key; another root closes it, since the open path belongs to the
  // old root.
  if (Value == RootKey_) return;
  CloseKey();
  RootKey_ = Value;
}

std::string TRegistry::FullPath(const std::string& Key) const {
  // A path not starting with a backslash is relative to the open key, if any, so an empty Key
  // names the open key itself.
  const bool Relative = (Key.empty() || Key[0] != '\\') && Key_ != nullptr;
  // Joined unfolded, so CurrentPath_ keeps the caller's spelling; lookups fold it later.
  return JoinKeyPath(std::string(), Relative ? CurrentPath_ + "\\" + Key : Key, false);
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  const std::string Path = FullPath(Key);
  std::shared_ptr<const TRegistryData> Data = LoadRegistry();
  // On failure the previously open key, data and path stay as they were.
  if (Data == nullptr) return false;
  const TRegistryKey* Found = FindKey(*Data, RootKey_, Path);
  if (Found == nullptr) return false;
  // Holding the data keeps Key_ pointing into live memory after a newer parse replaces the cache.
  Data_ = std::move(Data);
  Key_ = Found;
  CurrentPath_ = Path;
  return true;
}

// CanCreate is ignored: a missing key is not created and the call returns false.
bool TRegistry::OpenKey(const std::string& Key, bool /*CanCreate*/) { return OpenKeyReadOnly(Key); }

void TRegistry::CloseKey() {
  Key_ = nullptr;
  // Key_ points into Data_, so both are dropped together.
  Data_.reset();
  CurrentPath_.clear();
}

bool TRegistry::KeyExists(const std::string& Key) {
  // Reads the current file each time and leaves the open key untouched.
  const std::shared_ptr<const TRegistryData> Data = LoadRegistry();
  return Data != nullptr && FindKey(*Data, RootKey_, FullPath(Key)) != nullptr;
}

// With no key open, Key_ is null and nothing is found.
bool TRegistry::ValueExists(const std::string& Name) const { return FindValue(Key_, Name) != nullptr; }

TRegDataType TRegistry::GetDataType(const std::string& Name) const {
  const TRegistryValue* V = FindValue(Key_, Name);
  return V == nullptr ? rdUnknown : V->Type;
}

std::string TRegistry::ReadString(const std::string& Name) const {
  const TRegistryValue* V = FindValue(Key_, Name);
  // A missing value reads as empty text, whereas ReadInteger throws.
  if (V == nullptr) return std::string();
  switch (V->Type) {
    case rdString:
    case rdExpandString:
      return V->Text;
    case rdInteger:
      // An integer reads as unsigned decimal: dword ffffffff gives "4294967295".
      return std::to_string(V->Number);
    default:
      // Binary and unknown types throw.
      InvalidType(Name);
  }
}

int TRegistry::ReadInteger(const std::string& Name) const {
  const TRegistryValue* V = FindValue(Key_, Name);
  if (V == nullptr) throw ERegistryException("Failed to get data for '" + Name + "'");
  int Result = 0;
  // The 32 bits are taken as signed: dword ffffffff gives -1.
  if (V->Type == rdInteger) return static_cast<int32_t>(V->Number);
  // Text values count when TryStrToInt parses them.
  if ((V->Type == rdString || V->Type == rdExpandString) && TryStrToInt(V->Text, Result))
    return Result;
  InvalidType(Name);
}

// Throws, as ReadInteger does, when the value is missing or not a number.
bool TRegistry::ReadBool(const std::string& Name) const { return ReadInteger(Name) != 0; }

void TRegistry::GetValueNames(TStrings* Strings) const {
  if (Strings == nullptr) return;
  // Names in file order; adds none when no key is open.
  FillStrings(Strings, [&] {
    if (Key_ != nullptr)
      for (const TRegistryValue& V : Key_->Values) Strings->Add(V.Name);
  });
}

void TRegistry::GetKeyNames(TStrings* Strings) const {
  if (Strings == nullptr) return;
  FillStrings(Strings, [&] {
    if (Key_ != nullptr)
      for (const std::string& K : Key_->SubKeys) Strings->Add(K);
  });
}

bool TRegistry::HasSubKeys() const { return Key_ != nullptr && !Key_->SubKeys.empty(); }
