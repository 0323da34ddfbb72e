/*
 * Wraps the platform's DOM document for small loads and edits: loading text as it stands or after
 * completing a service answer's header, finding or creating a child element, and reading or
 * writing attributes with a null element tolerated. The null checks let callers chain
 * FindChildElement into the attribute helpers without testing each step.
 */
#include "framework/OvXml.h"

#include "platform/core/SysUtils.h"

namespace {

constexpr const char* GbDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
constexpr const char* EntityDoctype = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";
constexpr const char* Utf8Bom = "\xEF\xBB\xBF";

}  // namespace

TXMLDocumentPtr LoadXmlText(const std::string& Text) {
  TXMLDocumentPtr Document = CoDOMDocument::Create();
  Document->LoadXML(Text);
  return Document;
}

std::string CompleteXmlHeader(const std::string& Text) {
  // A byte-order mark would stand between what is put in front and the
  // declaration, which must come first.
  std::string Result = Text.starts_with(Utf8Bom) ? Text.substr(3) : Text;
  // Only the first 100 characters, lower-cased and without CRLF pairs, are inspected, so a doctype
  // or encoding later in the text is not seen.
  const std::string Sample = StringReplaceAll(LowerCase(Utf8Copy(Result, 1, 100)), "\r\n", "");
  const bool HasDoctype = Sample.find("<!doctype") != std::string::npos;
  // With no declaration both parts go in front: "<Root/>" becomes the GB2312 declaration, the stdd
  // doctype, then "<Root/>".
  if (!Sample.starts_with("<?xml")) return std::string(GbDeclaration) + (HasDoctype ? "" : EntityDoctype) + Result;

  size_t End = Result.find("?>");
  // A declaration that is not closed cannot be completed; the loader says so.
  if (End == std::string::npos) return Result;
  // The encoding is inserted just before "?>", and End moves with it so the doctype lands right
  // after "?>".
  if (Sample.find("encoding=") == std::string::npos) {
    const std::string Encoding = " encoding=\"GB2312\"";
    Result.insert(End, Encoding);
    End += Encoding.size();
  }
  if (!HasDoctype) Result.insert(End + 2, EntityDoctype);
  return Result;
}

TXMLDocumentPtr LoadXmlWithHeader(const std::string& Text) { return LoadXmlText(CompleteXmlHeader(Text)); }

TXMLNode* FindChildElement(TXMLNode* Node, const std::string& Path, bool Create) {
  if (Node == nullptr) return nullptr;
  if (TXMLNode* Found = Node->SelectSingleNode(Path)) return Found;
  if (!Create) return nullptr;
  // The new element is named Path itself, so Create suits a plain element name.
  return Node->AppendChild(Node->OwnerDocument()->CreateElement(Path));
}

std::string GetAttributeText(const TXMLNode* Element, const std::string& Name) {
  return Element != nullptr ? Element->GetAttribute(Name) : std::string();
}

void SetAttributeText(TXMLNode* Element, const std::string& Name, const std::string& Value) {
  if (Element != nullptr) Element->SetAttribute(Name, Value);
}
