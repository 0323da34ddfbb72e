#pragma once

#include <string>
#include <vector>

#include "platform/core/Dispatch.h"

// Checks of the arguments of a late-bound call. Each raises EOleError with a
// text naming the call and the argument at fault.

// Sizes of the texts the server keeps.
constexpr size_t MaxCodeBytes = 40;       // user, program, company and database codes
constexpr size_t MaxNameBytes = 200;      // condition-set names, computer names
constexpr size_t MaxLongTextBytes = 256 * 1024;  // field lists, values texts, error texts

void ExpectArgCount(const TDispArgs& Args, size_t Count, const std::string& Call);
// A text of at most MaxBytes; Required refuses an empty (or blank) one.
std::string TextArg(const Variant& V, const std::string& What, size_t MaxBytes, bool Required);
// A one-dimensional array of exactly Count elements (any low bound).
std::vector<Variant> ArrayArg(const Variant& V, const std::string& What, int Count);
