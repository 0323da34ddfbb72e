#pragma once

#include <string>

// Files in places other users can write to (the temporary folder, a shared
// installation): nothing here follows a symbolic link planted at a name.

// Appends Bytes to the regular file FileName, created (rw-r--r--) when
// missing. False when it cannot be done safely: the name is a link, a
// fifo or device, or the file cannot be opened or written.
bool AppendToFileSafely(const std::string& FileName, const std::string& Bytes);

// The folder Name under Parent that only the current user may enter,
// created so (rwx------) when missing, with a trailing '/'. '' when a link,
// someone else's folder or anything else stands at that name.
std::string PrivateFolder(const std::string& Parent, const std::string& Name);
