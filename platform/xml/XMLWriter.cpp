/*
 * Writes a pugixml node or attribute as XML text with no indentation. WriteXmlNode walks the tree
 * with a loop rather than recursion. Open writes each node, or only the start tag of an element
 * with children, and says whether to descend. Close writes end tags while the walk climbs back.
 * Text and attribute values share AppendEscaped, which knows which context it is in.
 */
#include "platform/xml/XMLWriter.h"

#include <pugixml.hpp>

namespace {

// Attribute values are always written in double quotes, hence '"' is escaped only there; for
// example a"b plus a line end inside an attribute becomes a&quot;b&#10;.
void AppendEscaped(std::string& Out, const char* Text, bool InAttribute) {
  for (const char* P = Text; *P != '\0'; ++P) {
    switch (*P) {
      case '&': Out += "&amp;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      case '"': Out += InAttribute ? "&quot;" : "\""; break;
      // Line ends and tabs in attributes would be read back as blanks.
      case '\r': Out += "&#13;"; break;
      case '\n': Out += InAttribute ? "&#10;" : "\n"; break;
      case '\t': Out += InAttribute ? "&#9;" : "\t"; break;
      default: Out += *P;
    }
  }
}

void AppendAttribute(std::string& Out, const pugi::xml_attribute& A) {
  // Names are written unescaped, as the parser holds them.
  Out += A.name();
  Out += "=\"";
  AppendEscaped(Out, A.value(), true);
  Out += '"';
}

void AppendAttributes(std::string& Out, const pugi::xml_node& N) {
  for (pugi::xml_attribute A = N.first_attribute(); A; A = A.next_attribute()) {
    Out += ' ';
    AppendAttribute(Out, A);
  }
}

// "]]>" cannot stand inside one section: it is split over two.
void AppendCData(std::string& Out, const std::string& Text) {
  Out += "<![CDATA[";
  size_t From = 0;
  for (size_t At = Text.find("]]>"); At != std::string::npos; At = Text.find("]]>", From)) {
    // Example: for "a]]>b", At is 1, so "a]]" is written, then the split, then ">b", giving
    // <![CDATA[a]]]]><![CDATA[>b]]>.
    Out.append(Text, From, At + 2 - From);
    Out += "]]><![CDATA[";
    From = At + 2;
  }
  Out.append(Text, From);
  Out += "]]>";
}

// Writes the node, or the start of an element that has children; true when
// its children follow.
bool Open(std::string& Out, const pugi::xml_node& N) {
  switch (N.type()) {
    case pugi::node_document:
      // The document writes nothing of its own, so a document with no children gives empty text.
      return static_cast<bool>(N.first_child());
    case pugi::node_element:
      Out += '<';
      Out += N.name();
      AppendAttributes(Out, N);
      // A childless element closes itself here and is never passed to Close, since Close runs only
      // on parents the walk climbs back to.
      if (!N.first_child()) {
        Out += "/>";
        return false;
      }
      Out += '>';
      return true;
    case pugi::node_pcdata:
      AppendEscaped(Out, N.value(), false);
      return false;
    case pugi::node_cdata:
      AppendCData(Out, N.value());
      return false;
    case pugi::node_comment:
      Out += "<!--";
      // Comment and doctype contents go out as stored, without escaping.
      Out += N.value();
      Out += "-->";
      return false;
    case pugi::node_pi:
      Out += "<?";
      Out += N.name();
      // An instruction without content is written as <?target?>, with no trailing blank.
      if (*N.value() != '\0') {
        Out += ' ';
        Out += N.value();
      }
      Out += "?>";
      return false;
    case pugi::node_declaration:
      Out += "<?";
      Out += N.name();
      AppendAttributes(Out, N);
      Out += "?>";
      return false;
    case pugi::node_doctype:
      Out += "<!DOCTYPE ";
      Out += N.value();
      Out += '>';
      return false;
    default:
      return false;
  }
}

void Close(std::string& Out, const pugi::xml_node& N) {
  // Climbing through the document node or any non-element writes nothing.
  if (N.type() != pugi::node_element) return;
  Out += "</";
  Out += N.name();
  Out += '>';
}

}  // namespace

std::string WriteXmlNode(const pugi::xml_node& Top) {
  std::string Out;
  // A null node, or one written whole by Open, needs no walk.
  if (!Top || !Open(Out, Top)) return Out;
  pugi::xml_node N = Top.first_child();
  while (N) {
    if (Open(Out, N)) {
      N = N.first_child();
      continue;
    }
    // Climb to the next node in document order, closing what ends here.
    while (!N.next_sibling()) {
      N = N.parent();
      Close(Out, N);
      // Stopping at Top keeps its siblings out; for <a><b/></a>, after <b/> the climb reaches a,
      // writes </a> and returns.
      if (N == Top) return Out;
    }
    N = N.next_sibling();
  }
  return Out;
}

std::string WriteXmlAttribute(const pugi::xml_attribute& Attribute) {
  std::string Out;
  // A null attribute gives empty text.
  if (Attribute) AppendAttribute(Out, Attribute);
  return Out;
}
