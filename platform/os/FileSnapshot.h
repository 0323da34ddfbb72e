#pragma once

#include <memory>
#include <string>

// The bytes of a file as it is now; nullptr when it cannot be read.
// Configuration files are read at every open of a form and seldom change:
// while a file's identity, size and times stay those of the last read, the
// bytes then read are given again without reading. A file changed shortly
// before a read (times are coarse) is read again, and bytes
// that read the same are the same object, so a caller may key what it made
// of them by their address while it holds them.
std::shared_ptr<const std::string> ReadFileSnapshot(const std::string& FileName);
