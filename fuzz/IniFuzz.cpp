/*
 * Takes a section name and a key name from the input and writes the remaining bytes as an INI file
 * in the fuzz folder. It then reads the file through each getter and section lister, with no
 * exception caught here.
 */
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Classes.h"
#include "platform/os/IniFiles.h"

// An INI file of any bytes (byte-order marks, code pages, quotes, sections).
FUZZ_TARGET(Ini) {
  TFuzzInput In(Data, Size);
  const std::string Section = In.Part();
  const std::string Key = In.Part();
  const std::string File = FuzzFolder() + "fuzz.ini";
  WriteFuzzFile(File, In.Rest());
  TIniFile Ini(File);
  Ini.ReadString(Section, Key, "");
  Ini.ReadInteger(Section, Key, 0);
  Ini.ReadBool(Section, Key, false);
  Ini.ReadFloat(Section, Key, 0);
  Ini.SectionExists(Section);
  TStringList List;
  Ini.ReadSections(&List);
  // At most 20 sections are listed, which bounds the work done for each input.
  for (int K = 0; K < List.Count() && K < 20; ++K) {
    TStringList Values;
    Ini.ReadSectionValues(List.Strings(K), &Values);
    Ini.ReadSection(List.Strings(K), &Values);
  }
}
