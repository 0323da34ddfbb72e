#pragma once

#include <string>

// Requests to the desktop shell about a file ("properties" shows the file's
// properties dialog). They go to the widgetset: a windowed one asks the
// desktop, the headless one records them.
struct TShellRequest {
  std::string Verb;
  std::string FileName;
};

// False when the shell could not take the request (no shell, no such file).
bool ShellExecute(const std::string& Verb, const std::string& FileName);
