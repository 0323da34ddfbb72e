/*
 * Gives a pugixml document a DOM-style interface. TImpl holds the parsed document, a second
 * document for elements made but not yet appended, and a map from each parser node's or
 * attribute's address to the one TXMLNode wrapper handed out for it, so asking for a node twice
 * gives the same pointer. TAccess translates between wrappers and parser objects, and keeps that
 * map right when subtrees are removed (Forget) or copied from the detached document into the main
 * one (Rebind). Parse checks size and characters before the parser runs, then requires one root
 * element and no top-level text, recording where it failed in ParseError_. Wrappers live until
 * their node is removed or the document is cleared.
 */
#include "platform/xml/XMLDoc.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "platform/core/SysUtilsInternal.h"
#include "platform/xml/XMLSource.h"
#include "platform/xml/XMLWriter.h"

// The parser's document, and one wrapper per parser node handed out.
struct TXMLDocument::TImpl {
  pugi::xml_document Doc;
  // Elements made by CreateElement, children of this document's root until
  // they are appended.
  pugi::xml_document Detached;
  // Keys are the parser's internal object addresses, for nodes and attributes alike. The map owns
  // every wrapper it holds.
  std::unordered_map<const void*, std::unique_ptr<TXMLNode>> Nodes;
};

namespace {

// Declarations, document types, instructions and comments are kept so a
// saved document says what it said. No flag expands other entities. As a
// fragment, text outside the root element is kept, to be refused below.
constexpr unsigned ParseFlags = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype |
                                pugi::parse_pi | pugi::parse_comments | pugi::parse_fragment;

// Error codes of the checks made besides the parser's own.
enum TOwnError {
  // These codes share ParseError_.ErrorCode with the parser's own status values.
  errTooLarge = 100,
  errInvalidCharacter,
  errNoDocumentElement,
  errSeveralDocumentElements,
  errTextAtTopLevel,
  errFile
};

TXMLNodeType TypeOf(pugi::xml_node_type Type) {
  switch (Type) {
    case pugi::node_document: return ntDocument;
    case pugi::node_element: return ntElement;
    case pugi::node_pcdata: return ntText;
    case pugi::node_cdata: return ntCData;
    case pugi::node_comment: return ntComment;
    case pugi::node_pi: return ntProcessingInstruction;
    case pugi::node_declaration: return ntDeclaration;
    // Every other parser kind maps to ntDocumentType.
    default: return ntDocumentType;
  }
}

// Bytes from 0x80 up are accepted, so UTF-8 names pass byte by byte without being decoded.
bool IsNameStart(unsigned char C) { return std::isalpha(C) || C == '_' || C == ':' || C >= 0x80; }
bool IsNameChar(unsigned char C) { return IsNameStart(C) || std::isdigit(C) || C == '-' || C == '.'; }

bool IsXmlName(const std::string& Name) {
  if (Name.empty() || !IsNameStart(static_cast<unsigned char>(Name[0]))) return false;
  for (char C : Name)
    if (!IsNameChar(static_cast<unsigned char>(C))) return false;
  return true;
}

// The offset of the first byte that is no UTF-8 character XML allows;
// npos when there is none.
size_t FirstInvalidCharacter(std::string_view Text) {
  // Steps one UTF-8 character at a time. For "a\x01b" it returns 1, because 0x01 is a control
  // character other than tab, line feed or carriage return.
  for (size_t At = 0; At < Text.size();) {
    uint32_t Cp = 0;
    int Length = tandrel::detail::Utf8Decode(Text.data() + At, Text.size() - At, Cp);
    bool Allowed = Cp != tandrel::detail::kInvalidCp && (Cp >= 0x20 || Cp == '\t' || Cp == '\n' || Cp == '\r') &&
                   Cp != 0xFFFE && Cp != 0xFFFF;
    if (!Allowed) return At;
    At += static_cast<size_t>(Length);
  }
  return std::string_view::npos;
}

// Every node of the tree below Top (Top first), in document order, without
// recursion.
template <class F>
void ForEachInTree(pugi::xml_node Top, F Visit) {
  // The walk goes down to first children, then climbs to the nearest ancestor with a next sibling.
  // It stops at Top, so Top's own siblings are never visited.
  for (pugi::xml_node N = Top; N;) {
    Visit(N);
    if (N.first_child()) {
      N = N.first_child();
      continue;
    }
    while (N != Top && !N.next_sibling()) N = N.parent();
    if (N == Top) return;
    N = N.next_sibling();
  }
}

std::string TextBelow(pugi::xml_node Top) {
  std::string Text;
  ForEachInTree(Top, [&](pugi::xml_node N) {
    if (N.type() == pugi::node_pcdata || N.type() == pugi::node_cdata) Text += N.value();
  });
  return Text;
}

}  // namespace

struct TXMLNode::TAccess {
  // Every wrapper reaches its document's parser objects through this accessor.
  static TXMLDocument::TImpl& Impl(const TXMLNode* N) { return *N->Document_->Impl_; }

  static pugi::xml_node Node(const TXMLNode* N) {
    if (N->Type_ == ntAttribute) return {};
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(N->Handle_));
  }

  static pugi::xml_attribute Attribute(const TXMLNode* N) {
    if (N->Type_ != ntAttribute) return {};
    return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(N->Handle_));
  }

  static pugi::xml_node OwnerElement(const TXMLNode* N) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(N->Owner_));
  }

  // The detached document's root is the parent of every created element that has not been
  // appended.
  static bool IsDetachedRoot(const TXMLNode* N, pugi::xml_node Node) { return Node == Impl(N).Detached; }

  static TXMLNode* Wrap(TXMLDocument* D, pugi::xml_node N) {
    // The detached root is wrapped as null, so unappended elements report no parent, and the main
    // root is the document object itself.
    if (!N || N == D->Impl_->Detached) return nullptr;
    if (N == D->Impl_->Doc) return D;
    // operator[] makes an empty slot on the first request, and that slot then keeps the one
    // wrapper for this parser node.
    std::unique_ptr<TXMLNode>& Slot = D->Impl_->Nodes[N.internal_object()];
    if (!Slot) Slot.reset(new TXMLNode(D, TypeOf(N.type()), N.internal_object(), nullptr));
    return Slot.get();
  }

  static TXMLNode* Wrap(TXMLDocument* D, pugi::xml_attribute A, pugi::xml_node Owner) {
    if (!A) return nullptr;
    std::unique_ptr<TXMLNode>& Slot = D->Impl_->Nodes[A.internal_object()];
    // The owner element is stored so the attribute can later serve as an XPath context.
    if (!Slot) Slot.reset(new TXMLNode(D, ntAttribute, A.internal_object(), Owner.internal_object()));
    return Slot.get();
  }

  static TXMLNode* Wrap(TXMLDocument* D, const pugi::xpath_node& X) {
    return X.attribute() ? Wrap(D, X.attribute(), X.parent()) : Wrap(D, X.node());
  }

  // Drops the wrappers of Top's tree before the parser frees its nodes, so
  // a later node at the same address gets a wrapper of its own.
  static void Forget(TXMLDocument* D, pugi::xml_node Top) {
    // Attributes are erased along with their element, because they are keyed by address too.
    auto& Nodes = D->Impl_->Nodes;
    ForEachInTree(Top, [&](pugi::xml_node N) {
      for (pugi::xml_attribute A = N.first_attribute(); A; A = A.next_attribute()) Nodes.erase(A.internal_object());
      Nodes.erase(N.internal_object());
    });
  }

  // From's tree was copied to To's: the wrappers move to the copies.
  static void Rebind(TXMLDocument* D, pugi::xml_node From, pugi::xml_node To) {
    auto& Nodes = D->Impl_->Nodes;
    // A wrapper keeps its identity but is re-keyed to the copy's address, so pointers callers hold
    // stay valid after the original is removed.
    auto Move = [&](void* Old, void* New, void* Owner) {
      auto Found = Nodes.find(Old);
      if (Found == Nodes.end()) return;
      std::unique_ptr<TXMLNode> Wrapper = std::move(Found->second);
      Nodes.erase(Found);
      Wrapper->Handle_ = New;
      Wrapper->Owner_ = Owner;
      Nodes[New] = std::move(Wrapper);
    };
    // append_copy gives a tree of the same shape, so both trees are walked in step and attributes
    // are paired by position.
    pugi::xml_node A = From, B = To;
    while (A) {
      Move(A.internal_object(), B.internal_object(), nullptr);
      for (pugi::xml_attribute X = A.first_attribute(), Y = B.first_attribute(); X && Y;
           X = X.next_attribute(), Y = Y.next_attribute())
        Move(X.internal_object(), Y.internal_object(), B.internal_object());
      if (A.first_child()) {
        A = A.first_child();
        B = B.first_child();
        continue;
      }
      while (A != From && !A.next_sibling()) {
        A = A.parent();
        B = B.parent();
      }
      if (A == From) return;
      A = A.next_sibling();
      B = B.next_sibling();
    }
  }

  // An attribute context needs its owner element as parent for the XPath query.
  static pugi::xpath_node Context(const TXMLNode* N) {
    if (N->Type_ == ntAttribute) return pugi::xpath_node(Attribute(N), OwnerElement(N));
    return pugi::xpath_node(Node(N));
  }

  // Only queries returning node sets are accepted, and a parse failure becomes an EXMLDOMError
  // naming the expression.
  static pugi::xpath_query Compile(const std::string& XPath) {
    try {
      pugi::xpath_query Query(XPath.c_str());
      if (Query.return_type() != pugi::xpath_type_node_set)
        throw EXMLDOMError("The expression '" + XPath + "' does not select nodes");
      return Query;
    } catch (const pugi::xpath_exception& E) {
      throw EXMLDOMError("Invalid XPath expression '" + XPath + "': " + E.what());
    }
  }
};

// --- nodes --------------------------------------------------------------------------------

TXMLNode::TXMLNode(TXMLDocument* Document, TXMLNodeType Type, void* Handle, void* Owner)
    : Document_(Document), Type_(Type), Handle_(Handle), Owner_(Owner) {}

TXMLNode::~TXMLNode() = default;

std::string TXMLNode::NodeName() const {
  switch (Type_) {
    case ntAttribute: return TAccess::Attribute(this).name();
    case ntText: return "#text";
    case ntCData: return "#cdata-section";
    case ntComment: return "#comment";
    case ntDocument: return "#document";
    // The document type's value starts with its name: "note [ ... ]" gives "note".
    case ntDocumentType: {
      std::string Value = TAccess::Node(this).value();
      return Value.substr(0, Value.find_first_of(" \t\r\n["));
    }
    default: return TAccess::Node(this).name();
  }
}

std::string TXMLNode::Text() const {
  switch (Type_) {
    case ntAttribute: return TAccess::Attribute(this).value();
    case ntElement:
    // An element's or the document's text joins all text and CDATA below it in document order,
    // dropping markup.
    case ntDocument: return TextBelow(TAccess::Node(this));
    case ntDocumentType: return {};
    case ntDeclaration: {
      std::string Attributes = WriteXmlNode(TAccess::Node(this));
      // "<?xml version=... ?>" without its brackets and name.
      return Attributes.size() > 8 ? Attributes.substr(6, Attributes.size() - 8) : std::string();
    }
    default: return TAccess::Node(this).value();
  }
}

void TXMLNode::SetText(const std::string& Value) {
  switch (Type_) {
    case ntAttribute:
      TAccess::Attribute(this).set_value(Value.c_str());
      return;
    case ntElement: {
      pugi::xml_node Node = TAccess::Node(this);
      // Each child's wrappers are dropped before the parser frees it. An empty value leaves the
      // element with no children.
      while (pugi::xml_node Child = Node.first_child()) {
        TAccess::Forget(Document_, Child);
        Node.remove_child(Child);
      }
      if (!Value.empty()) Node.append_child(pugi::node_pcdata).set_value(Value.c_str());
      return;
    }
    case ntText:
    case ntCData:
    case ntComment:
    case ntProcessingInstruction:
      TAccess::Node(this).set_value(Value.c_str());
      return;
    default:
      // Attributes, elements, text, CDATA, comments and instructions can take text; any other kind
      // throws.
      throw EXMLDOMError("The text of a " + NodeName() + " node cannot be set");
  }
}

std::string TXMLNode::Xml() const {
  if (Type_ == ntAttribute) return WriteXmlAttribute(TAccess::Attribute(this));
  return WriteXmlNode(TAccess::Node(this));
}

TXMLNode* TXMLNode::ParentNode() const {
  if (Type_ == ntAttribute || Type_ == ntDocument) return nullptr;
  return TAccess::Wrap(Document_, TAccess::Node(this).parent());
}

std::vector<TXMLNode*> TXMLNode::ChildNodes() const {
  std::vector<TXMLNode*> Children;
  for (pugi::xml_node Child : TAccess::Node(this).children()) Children.push_back(TAccess::Wrap(Document_, Child));
  return Children;
}

TXMLNode* TXMLNode::FirstChild() const { return TAccess::Wrap(Document_, TAccess::Node(this).first_child()); }

// Elements not yet appended are no siblings of each other.
TXMLNode* TXMLNode::NextSibling() const {
  pugi::xml_node Node = TAccess::Node(this);
  // A created element's parent is the detached root, where all of them are kept side by side, so
  // without this check they would report each other as siblings.
  if (!Node || TAccess::IsDetachedRoot(this, Node.parent())) return nullptr;
  return TAccess::Wrap(Document_, Node.next_sibling());
}

TXMLNode* TXMLNode::AppendChild(TXMLNode* NewChild) {
  if (NewChild == nullptr || NewChild->Document_ != Document_)
    throw EXMLDOMError("The node to append belongs to another document");
  if (NewChild->Type_ == ntAttribute || NewChild->Type_ == ntDocument || NewChild->Type_ == ntDeclaration)
    throw EXMLDOMError("A " + NewChild->NodeName() + " node cannot be appended");
  if (Type_ != ntElement && Type_ != ntDocument) throw EXMLDOMError("A " + NodeName() + " node cannot hold children");
  pugi::xml_node Parent = TAccess::Node(this), Child = TAccess::Node(NewChild);
  // Walking up from the new parent catches a node being appended below itself or below one of its
  // own descendants.
  for (pugi::xml_node Up = Parent; Up; Up = Up.parent())
    if (Up == Child) throw EXMLDOMError("A node cannot be appended below itself");
  if (Type_ == ntDocument && NewChild->Type_ == ntElement) {
    TXMLNode* Root = Document_->DocumentElement();
    // Appending the existing root to the document again is allowed; a second element is not.
    if (Root != nullptr && Root != NewChild)
      throw EXMLDOMError("Only one top level element is allowed in an XML document");
  }
  // Inside one parser document the node moves in place, so its addresses and wrappers stay the
  // same.
  if (Parent.root() == Child.root()) {
    if (!Parent.append_move(Child)) throw EXMLDOMError("The node cannot be appended here");
    return NewChild;
  }
  // A node from the detached document is copied, its wrappers are moved to the copy, and only then
  // is the original removed.
  pugi::xml_node Copy = Parent.append_copy(Child);
  if (!Copy) throw EXMLDOMError("The node cannot be appended here");
  TAccess::Rebind(Document_, Child, Copy);
  Child.parent().remove_child(Child);
  return NewChild;
}

std::vector<TXMLNode*> TXMLNode::Attributes() const {
  std::vector<TXMLNode*> List;
  if (Type_ != ntElement) return List;
  pugi::xml_node Node = TAccess::Node(this);
  for (pugi::xml_attribute A : Node.attributes()) List.push_back(TAccess::Wrap(Document_, A, Node));
  return List;
}

TXMLNode* TXMLNode::AttributeNode(const std::string& Name) const {
  if (Type_ != ntElement) return nullptr;
  pugi::xml_node Node = TAccess::Node(this);
  // Gives null when the element has no such attribute.
  return TAccess::Wrap(Document_, Node.attribute(Name.c_str()), Node);
}

std::string TXMLNode::GetAttribute(const std::string& Name) const {
  TXMLNode* Attribute = AttributeNode(Name);
  return Attribute != nullptr ? Attribute->Text() : std::string();
}

void TXMLNode::SetAttribute(const std::string& Name, const std::string& Value) {
  if (Type_ != ntElement) throw EXMLDOMError("Only elements have attributes");
  if (!IsXmlName(Name)) throw EXMLDOMError("'" + Name + "' is no attribute name");
  pugi::xml_node Node = TAccess::Node(this);
  pugi::xml_attribute Attribute = Node.attribute(Name.c_str());
  // An attribute that already exists is overwritten, never added a second time.
  if (!Attribute) Attribute = Node.append_attribute(Name.c_str());
  Attribute.set_value(Value.c_str());
}

TXMLNode* TXMLNode::SelectSingleNode(const std::string& XPath) const {
  pugi::xpath_query Query = TAccess::Compile(XPath);
  return TAccess::Wrap(Document_, Query.evaluate_node(TAccess::Context(this)));
}

std::vector<TXMLNode*> TXMLNode::SelectNodes(const std::string& XPath) const {
  pugi::xpath_query Query = TAccess::Compile(XPath);
  pugi::xpath_node_set Found = Query.evaluate_node_set(TAccess::Context(this));
  // Sorting puts the found nodes in document order.
  Found.sort();
  std::vector<TXMLNode*> List;
  List.reserve(Found.size());
  for (const pugi::xpath_node& X : Found) List.push_back(TAccess::Wrap(Document_, X));
  return List;
}

// --- document ---------------------------------------------------------------------------

TXMLDocument::TXMLDocument() : TXMLNode(this, ntDocument, nullptr, nullptr), Impl_(std::make_unique<TImpl>()) {
  // The base class is built before Impl_ exists, so the handle can only be set here.
  Handle_ = Impl_->Doc.internal_object();
}

TXMLDocument::~TXMLDocument() = default;

void TXMLDocument::Clear() {
  // Every wrapper handed out before is freed, so node pointers must not be kept across Clear, Load
  // or LoadXML.
  Impl_->Nodes.clear();
  Impl_->Doc.reset();
  Impl_->Detached.reset();
  // The root is read again after reset, so the document's handle names the current root.
  Handle_ = Impl_->Doc.internal_object();
}

bool TXMLDocument::LoadXML(const std::string& Text) { return Parse(Text, {}); }

bool TXMLDocument::Load(const std::string& FileName) {
  std::string Text, Error;
  if (!ReadXmlFileText(FileName, MaxTextBytes, Text, Error)) {
    Clear();
    ParseError_ = {};
    // A file that cannot be read has no position, so only code, reason and name are set.
    ParseError_.ErrorCode = errFile;
    ParseError_.Reason = Error;
    ParseError_.Url = FileName;
    return false;
  }
  return Parse(Text, FileName);
}

bool TXMLDocument::Parse(const std::string& Source, const std::string& Url) {
  // A failed parse leaves an empty document behind.
  Clear();
  ParseError_ = {};
  std::string_view Text = Source;
  // A leading three-byte prefix is removed first, so every offset below is counted from the text
  // after it.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  auto Fail = [&](int Code, const std::string& Reason, size_t Offset) {
    Clear();
    ParseError_.ErrorCode = Code;
    ParseError_.Reason = Reason;
    ParseError_.Url = Url;
    ParseError_.FilePos = static_cast<long>(Offset);
    ParseError_.Line = 1;
    ParseError_.LinePos = 1;
    // Line and column are counted up to the offset, and continuation bytes do not move the column.
    // For "a\nbé<" at the "<", Line is 2 and LinePos is 3.
    for (size_t At = 0; At < Offset && At < Text.size(); ++At) {
      if (Text[At] == '\n') {
        ++ParseError_.Line;
        ParseError_.LinePos = 1;
      } else if ((static_cast<unsigned char>(Text[At]) & 0xC0) != 0x80) {
        ++ParseError_.LinePos;
      }
    }
    return false;
  };
  if (Text.size() > MaxTextBytes)
    return Fail(errTooLarge, "The document is larger than " + std::to_string(MaxTextBytes) + " bytes", 0);
  if (size_t Bad = FirstInvalidCharacter(Text); Bad != std::string_view::npos)
    return Fail(errInvalidCharacter, "An invalid character was found in the text", Bad);
  // With these flags the parser keeps no text made only of whitespace, so only real text reaches
  // the top-level check.
  pugi::xml_parse_result Result = Impl_->Doc.load_buffer(Text.data(), Text.size(), ParseFlags, pugi::encoding_utf8);
  Handle_ = Impl_->Doc.internal_object();
  if (!Result) return Fail(Result.status, Result.description(), static_cast<size_t>(Result.offset));
  int Elements = 0;
  for (pugi::xml_node Child : Impl_->Doc.children()) {
    if (Child.type() == pugi::node_element && ++Elements > 1)
      return Fail(errSeveralDocumentElements, "Only one top level element is allowed in an XML document",
                  static_cast<size_t>(Child.offset_debug()));
    if (Child.type() == pugi::node_pcdata || Child.type() == pugi::node_cdata)
      return Fail(errTextAtTopLevel, "Text is not allowed at the top level of the document",
                  static_cast<size_t>(std::max<ptrdiff_t>(Child.offset_debug(), 0)));
  }
  // A document with no element reports its error at the end of the text.
  if (Elements == 0) return Fail(errNoDocumentElement, "The document has no top level element", Text.size());
  return true;
}

void TXMLDocument::Save(const std::string& FileName) const {
  std::string Text = Xml();
  // Binary mode writes the text byte for byte, with no change to line endings.
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  if (!Out || !Out.write(Text.data(), static_cast<std::streamsize>(Text.size())) || !Out.flush()) {
    // errno is read straight after the failure, before building the message can change it.
    int Code = errno;
    throw EInOutError("Cannot write the XML document to " + FileName + ": " + std::strerror(Code), Code);
  }
}

TXMLNode* TXMLDocument::DocumentElement() const {
  // const_cast is needed because wrapping may add a new wrapper to the map.
  return TAccess::Wrap(const_cast<TXMLDocument*>(this), Impl_->Doc.document_element());
}

TXMLNode* TXMLDocument::CreateElement(const std::string& Name) {
  if (!IsXmlName(Name)) throw EXMLDOMError("'" + Name + "' is no element name");
  // The new element lives under the detached root until AppendChild moves it into the document.
  return TAccess::Wrap(this, Impl_->Detached.append_child(Name.c_str()));
}

// Each call gives a new, empty document held by a shared pointer.
TXMLDocumentPtr CoDOMDocument::Create() { return std::make_shared<TXMLDocument>(); }
