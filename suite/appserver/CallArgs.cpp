/*
 * Checks the arguments of a late-bound call and raises EOleError with a message naming the call or
 * the argument that does not fit.
 */
#include "suite/appserver/CallArgs.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

void ExpectArgCount(const TDispArgs& Args, size_t Count, const std::string& Call) {
  if (Args.size() == Count) return;
  // For example, a call named Open given two arguments where one is expected reports "Open takes 1
  // argument, not 2".
  throw EOleError(Call + " takes " + std::to_string(Count) + (Count == 1 ? " argument" : " arguments") + ", not " +
                  std::to_string(Args.size()));
}

std::string TextArg(const Variant& V, const std::string& What, size_t MaxBytes, bool Required) {
  if (!VarIsStr(V)) throw EOleError(What + " must be a text, not " + VarTypeAsText(VarType(V)));
  std::string Text = VarToStr(V);
  // The limit counts bytes of the converted text and is tested before the blank check, so an
  // overlong run of spaces reports its length.
  if (Text.size() > MaxBytes) throw EOleError(What + " is longer than " + std::to_string(MaxBytes) + " bytes");
  if (Required && Trim(Text).empty()) throw EOleError(What + " is empty");
  return Text;
}

std::vector<Variant> ArrayArg(const Variant& V, const std::string& What, int Count) {
  if (!VarIsArray(V) || VarArrayDimCount(V) != 1) throw EOleError(What + " must be a one-dimensional array");
  const std::vector<Variant>& Items = VarArrayItems(V);
  if (static_cast<int>(Items.size()) != Count) {
    throw EOleError(What + " must hold " + std::to_string(Count) + " elements, not " + std::to_string(Items.size()));
  }
  return Items;
}
