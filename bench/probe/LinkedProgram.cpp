// A program that links the platform library and does nothing else: what
// every program of the suite pays before its main runs.
#include "platform/core/SysUtils.h"

int main() { return UpperCase("x") == "X" ? 0 : 1; }
