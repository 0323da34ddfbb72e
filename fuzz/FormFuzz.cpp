#include "fuzz/FuzzTarget.h"
#include "platform/components/Component.h"
#include "platform/components/FormParser.h"
#include "platform/components/FormReader.h"
#include "platform/core/Exceptions.h"

// A form resource text of any bytes: parsed, then read into a component.
FUZZ_TARGET(Form) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  try {
    ParseFormText(Text, "fuzz");
  } catch (const Exception&) {
  }
  TComponent Root(nullptr);
  try {
    ReadComponentText(&Root, Text, "fuzz");
  } catch (const Exception&) {
  }
}
