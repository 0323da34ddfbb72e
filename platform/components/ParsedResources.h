#pragma once

#include <memory>
#include <string>

struct TFormObject;

// The tree of a registered resource text. Every form of a class reads the
// same resources, so each text is parsed once and its tree shared while the
// text at that place stays the same. Raises EReadError as ParseFormText.
std::shared_ptr<const TFormObject> ParsedResource(const std::string& Text, const std::string& SourceName);
