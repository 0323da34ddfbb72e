#pragma once

#include <cstddef>
#include <string>

// The bytes of an XML file as UTF-8 text. A byte-order mark says the
// encoding; otherwise valid UTF-8 is taken as it is, and anything else is
// converted by the encoding its declaration names (a legacy file in GB2312
// or BIG5 bytes). False with the reason when the file cannot be read, is
// larger than MaxBytes, or its encoding is not known.
bool ReadXmlFileText(const std::string& FileName, size_t MaxBytes, std::string& Text, std::string& Error);

// The code page of an encoding name of a declaration ("GB2312", "big5",
// "UTF-8" ...); 0 for a name not known.
int XmlEncodingCodePage(const std::string& Name);

// The encoding named in a declaration at the start of Text; '' when none.
std::string DeclaredXmlEncoding(const std::string& Text);
