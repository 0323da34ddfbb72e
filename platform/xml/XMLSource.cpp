/*
 * Turns the bytes of an XML file into UTF-8 text. ReadXmlFileText reads the whole file up to a
 * size cap and then chooses how to decode it: a byte-order mark comes first, then bytes that are
 * already valid UTF-8 are kept, and only otherwise is the declaration used. For that last case,
 * DeclaredXmlEncoding finds the declared name, XmlEncodingCodePage maps it to a code page, and
 * CodePageBytesToUnicode converts. Every failure returns false with a readable reason in Error.
 */
#include "platform/xml/XMLSource.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"

namespace {

// A text shorter than the prefix compares unequal, so an empty file matches no mark.
bool StartsWith(const std::string& Bytes, const char* Prefix) {
  return Bytes.compare(0, std::strlen(Prefix), Prefix) == 0;
}

}  // namespace

int XmlEncodingCodePage(const std::string& Name) {
  static const struct {
    const char* Name;
    int CodePage;
  } Known[] = {
      {"utf-8", CP_UTF8},       {"utf8", CP_UTF8},        {"gb2312", CP_GBK},      {"gbk", CP_GBK},
      {"gb18030", CP_GBK},      {"cp936", CP_GBK},        {"x-gbk", CP_GBK},       {"windows-936", CP_GBK},
      {"big5", CP_BIG5},        {"big5-hkscs", CP_BIG5},  {"cp950", CP_BIG5},      {"windows-950", CP_BIG5},
      {"iso-8859-1", CP_1252},  {"latin1", CP_1252},      {"windows-1252", CP_1252}, {"us-ascii", CP_1252},
      {"utf-16", CP_UTF16LE},   {"utf-16le", CP_UTF16LE}, {"utf-16be", CP_UTF16BE},
  };
  // Matching ignores case and surrounding blanks, and several names share one code page: " GB18030
  // " and "cp936" both give CP_GBK.
  std::string Key = Trim(Name);
  for (const auto& K : Known)
    if (SameText(Key, K.Name)) return K.CodePage;
  return 0;
}

std::string DeclaredXmlEncoding(const std::string& Text) {
  // Only a declaration at the very first byte counts, and the search ends at the first "?>", so an
  // "encoding" later in the document is never taken.
  if (!StartsWith(Text, "<?xml")) return {};
  size_t End = Text.find("?>");
  if (End == std::string::npos) return {};
  std::string Declaration = Text.substr(0, End);
  size_t At = Declaration.find("encoding");
  if (At == std::string::npos) return {};
  // At + 8 steps past the word "encoding"; blanks are allowed on both sides of '=', so encoding =
  // 'GBK' gives GBK.
  At = Declaration.find_first_not_of(" \t\r\n", At + 8);
  if (At == std::string::npos || Declaration[At] != '=') return {};
  At = Declaration.find_first_not_of(" \t\r\n", At + 1);
  if (At == std::string::npos || (Declaration[At] != '"' && Declaration[At] != '\'')) return {};
  // The closing quote must be the same character as the opening one.
  size_t Close = Declaration.find(Declaration[At], At + 1);
  if (Close == std::string::npos) return {};
  return Declaration.substr(At + 1, Close - At - 1);
}

bool ReadXmlFileText(const std::string& FileName, size_t MaxBytes, std::string& Text, std::string& Error) {
  // Opening at the end lets tellg report the file size without a second pass.
  std::ifstream In(FileName, std::ios::binary | std::ios::ate);
  if (!In) {
    Error = "The file " + FileName + " cannot be opened: " + std::strerror(errno);
    return false;
  }
  std::error_code Failure;
  // The error_code overload does not throw; a directory or device fails here.
  if (!std::filesystem::is_regular_file(FileName, Failure)) {
    Error = "The file " + FileName + " cannot be read: it is no regular file";
    return false;
  }
  std::streamoff Size = In.tellg();
  // tellg gives -1 when it fails, which is refused together with oversize files.
  if (Size < 0 || static_cast<unsigned long long>(Size) > MaxBytes) {
    Error = "The file " + FileName + " is larger than " + std::to_string(MaxBytes) + " bytes";
    return false;
  }
  std::string Bytes(static_cast<size_t>(Size), '\0');
  In.seekg(0);
  if (!In.read(Bytes.data(), Size)) {
    Error = "The file " + FileName + " cannot be read";
    return false;
  }
  if (StartsWith(Bytes, "\xEF\xBB\xBF")) {
    Text = Bytes.substr(3);
  } else if (StartsWith(Bytes, "\xFF\xFE")) {
    Text = CodePageBytesToUnicode(Bytes.substr(2), CP_UTF16LE);
  } else if (StartsWith(Bytes, "\xFE\xFF")) {
    Text = CodePageBytesToUnicode(Bytes.substr(2), CP_UTF16BE);
  } else if (IsValidUtf8(Bytes)) {
    Text = std::move(Bytes);
  } else {
    std::string Encoding = DeclaredXmlEncoding(Bytes);
    int CodePage = XmlEncodingCodePage(Encoding);
    if (Encoding.empty()) {
      Error = "The file " + FileName + " is not UTF-8 and declares no encoding";
      return false;
    }
    // A file that declares UTF-8 but is not valid UTF-8 is refused, as is a name with no known
    // code page.
    if (CodePage == 0 || CodePage == CP_UTF8) {
      Error = "The file " + FileName + " is not in its declared encoding " + Encoding;
      return false;
    }
    Text = CodePageBytesToUnicode(Bytes, CodePage);
  }
  return true;
}
