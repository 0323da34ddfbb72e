/*
 * Writes a registry file that points both the client and the server path at the fuzz folder, and
 * sets TANDREL_REGISTRY to it. It then writes the two configuration files from the input and
 * builds the client reader and then the server reader; an Exception from either counts as a
 * refusal.
 */
#include <cstdlib>

#include "env/TandrelINI.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/Exceptions.h"

// The installation's configuration files of any bytes, read by the client
// and the server readers.
FUZZ_TARGET(Config) {
  TFuzzInput In(Data, Size);
  // The first zero byte splits the input: the bytes before it become the client file and
  // everything after it becomes the server file.
  const std::string Client = In.Part();
  const std::string Server = In.Rest();
  const std::string Folder = FuzzFolder();
  WriteFuzzFile(Folder + "registry.reg",
                "[HKEY_LOCAL_MACHINE\\Software\\ORV\\Tandrel]\n\"ClientPath\"=\"" + Folder + "\"\n\"ServerPath\"=\"" +
                    Folder + "\"\n");
  setenv("TANDREL_REGISTRY", (Folder + "registry.reg").c_str(), 1);
  WriteFuzzFile(Folder + "TandrelC.ini", Client);
  WriteFuzzFile(Folder + "TandrelS.ini", Server);
  try {
    TTandrelIniC C;
  } catch (const Exception&) {
  }
  try {
    TTandrelIniS S;
  } catch (const Exception&) {
  }
}
