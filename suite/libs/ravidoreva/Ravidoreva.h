#pragma once

// The language library: Simplified-to-Traditional ("GB to BIG5") and
// Traditional-to-Simplified ("BIG5 to GB") conversion of UTF-8 text, with
// OpenCC and the phrase tables it ships.
//
// Each function converts the NUL-terminated Source and writes the result,
// NUL-terminated, into Target when it holds TargetSize bytes or more than
// the result's length. It returns the result's length in bytes (without the
// NUL), so a caller whose buffer was too small calls again with a larger
// one; -1 when the text cannot be converted (OpenCC missing its tables, or
// Source not valid UTF-8) or an argument is invalid. Never raises.

extern "C" {
int GBtoBIG5(const char* Source, char* Target, int TargetSize);
int BIG5toGB(const char* Source, char* Target, int TargetSize);
}
