/*
 * Writes the input's remaining bytes as a registry file and points TANDREL_REGISTRY at it. Under
 * HKEY_LOCAL_MACHINE it opens both the fuzzed key and the fixed Tandrel key, and reads names and
 * the fuzzed value from each key that opens.
 */
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Classes.h"
#include "platform/core/Exceptions.h"
#include "platform/os/Registry.h"

// A registry file of any bytes, opened and read as the programs do.
FUZZ_TARGET(Registry) {
  TFuzzInput In(Data, Size);
  const std::string Key = In.Part();
  const std::string Value = In.Part();
  const std::string File = FuzzFolder() + "fuzz.reg";
  WriteFuzzFile(File, In.Rest());
  setenv("TANDREL_REGISTRY", File.c_str(), 1);
  TRegistry Registry;
  Registry.SetRootKey(HKEY_LOCAL_MACHINE);
  for (const std::string& K : {Key, std::string("Software\\ORV\\Tandrel")}) {
    try {
      // A key that fails to open is skipped, and an Exception from any later step only ends the
      // pass for that key.
      if (!Registry.OpenKeyReadOnly(K)) continue;
      TStringList Names;
      Registry.GetValueNames(&Names);
      Registry.GetKeyNames(&Names);
      Registry.GetDataType(Value);
      Registry.ReadString(Value);
      Registry.ReadInteger(Value);
    } catch (const Exception&) {
    }
  }
}
