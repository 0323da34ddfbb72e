#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"

// The XML DOM document (what CoDOMDocument creates): load a text or a file,
// walk and change the tree, select nodes with XPath 1.0, save it again.
//
// Texts in and out are UTF-8, whatever encoding a declaration names; the
// declaration itself is kept as it stands, so a document saved again says
// what it said. Loading is always synchronous. Entities other than the five
// predefined ones and character references are never expanded: "&name;"
// stays as it is written, and nothing outside the document is ever read.
//
// Nodes belong to their document: a TXMLNode* stays valid while the document
// lives, until the document loads another text and until the node is removed
// (an element's SetText removes its children).

class TXMLDocument;

// A selection that does not parse or does not give nodes, or a node used in
// another document.
TANDREL_EXCEPTION(EXMLDOMError, Exception);

enum TXMLNodeType {
  ntElement,
  ntAttribute,
  ntText,
  ntCData,
  ntProcessingInstruction,
  ntComment,
  ntDocument,
  ntDocumentType,
  ntDeclaration
};

// Why the last load failed; Failed() is false after a good load.
struct TXMLParseError {
  int ErrorCode = 0;
  std::string Reason;
  std::string Url;  // the file, for a load from a file
  int Line = 0;     // from 1
  int LinePos = 0;  // in characters, from 1
  long FilePos = 0; // in bytes of the text, from 0

  bool Failed() const { return ErrorCode != 0; }
};

class TXMLNode {
 public:
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;
  virtual ~TXMLNode();

  TXMLNodeType NodeType() const { return Type_; }
  // The element's or attribute's name; "#text", "#cdata-section",
  // "#comment", "#document", the target of an instruction, "xml" for a
  // declaration, the name of a document type.
  std::string NodeName() const;
  // An attribute's value; the text of an element or the document, all its
  // text descendants joined; the content of text, comment and instruction
  // nodes.
  std::string Text() const;
  // An attribute takes the value; an element loses its children for one
  // text node.
  void SetText(const std::string& Value);
  // The node as XML text, with no indentation; the document's is the whole
  // document, declaration first.
  std::string Xml() const;

  TXMLDocument* OwnerDocument() const { return Document_; }
  // Nil for the document, for attributes and for elements not yet appended.
  TXMLNode* ParentNode() const;
  std::vector<TXMLNode*> ChildNodes() const;
  TXMLNode* FirstChild() const;
  TXMLNode* NextSibling() const;
  // Appends a node of this document that has no parent yet (made by
  // CreateElement), with what was added to it meanwhile; returns it.
  // Raises EXMLDOMError for other nodes, or when this node cannot hold
  // children.
  TXMLNode* AppendChild(TXMLNode* NewChild);

  // Attributes of an element, in document order; none for other nodes.
  std::vector<TXMLNode*> Attributes() const;
  TXMLNode* AttributeNode(const std::string& Name) const;
  bool HasAttribute(const std::string& Name) const { return AttributeNode(Name) != nullptr; }
  // '' when the element has no such attribute.
  std::string GetAttribute(const std::string& Name) const;
  // Adds the attribute at the end when the element does not have it; raises
  // EXMLDOMError for a node that is no element or a name that is no XML name.
  void SetAttribute(const std::string& Name, const std::string& Value);

  // XPath 1.0 from this node. The first node in document order, nil when
  // none; raise EXMLDOMError for an expression that does not parse or does
  // not give nodes.
  TXMLNode* SelectSingleNode(const std::string& XPath) const;
  std::vector<TXMLNode*> SelectNodes(const std::string& XPath) const;

 protected:
  // The implementation's access to the parser's nodes.
  struct TAccess;
  friend struct TAccess;
  TXMLNode(TXMLDocument* Document, TXMLNodeType Type, void* Handle, void* Owner);

  TXMLDocument* Document_;
  TXMLNodeType Type_;
  // The parser's node (or attribute); for an attribute, Owner_ is its element.
  void* Handle_;
  void* Owner_;
};

class TXMLDocument : public TXMLNode {
 public:
  // Documents larger than this are refused as a parse error.
  static constexpr size_t MaxTextBytes = 32u << 20;

  TXMLDocument();
  ~TXMLDocument() override;

  // Replace the content; false with ParseError set (and the document empty)
  // when the text is not well-formed XML or the file cannot be read. A text
  // is read as UTF-8; a file that is not valid UTF-8 is converted by the
  // encoding its declaration names (GB2312, GBK, BIG5 ...).
  bool LoadXML(const std::string& Text);
  bool Load(const std::string& FileName);
  const TXMLParseError& ParseError() const { return ParseError_; }

  // Writes Xml() as UTF-8; raises EInOutError when the file cannot be written.
  void Save(const std::string& FileName) const;

  // The root element; nil for an empty document.
  TXMLNode* DocumentElement() const;
  // An element with no parent, to be appended somewhere in this document.
  // Raises EXMLDOMError for a name that is no XML name.
  TXMLNode* CreateElement(const std::string& Name);

 private:
  friend struct TXMLNode::TAccess;
  struct TImpl;

  bool Parse(const std::string& Text, const std::string& Url);
  // Empties the document: every node of it goes.
  void Clear();

  std::unique_ptr<TImpl> Impl_;
  TXMLParseError ParseError_;
};

using TXMLDocumentPtr = std::shared_ptr<TXMLDocument>;

// The platform's DOM document class.
struct CoDOMDocument {
  static TXMLDocumentPtr Create();
};
