#pragma once

#include <string>

#include "platform/xml/XMLDoc.h"

// The small XML operations the notification dialogs and the batch form
// share, on the platform's DOM document.

// A new document with Text loaded as it stands; when the text does not
// load, the document is empty and its ParseError tells why.
TXMLDocumentPtr LoadXmlText(const std::string& Text);

// Text with what an answer of the suite's services may lack in front: the
// GB2312 declaration (or its encoding) and the document type that declares
// the entity "stdd".
std::string CompleteXmlHeader(const std::string& Text);
// LoadXmlText of the completed text.
TXMLDocumentPtr LoadXmlWithHeader(const std::string& Text);

// The first node Path selects below Node; with Create, when none does, a
// new element named Path appended to Node. Nil without a node.
TXMLNode* FindChildElement(TXMLNode* Node, const std::string& Path, bool Create);

// '' for a missing attribute or no element.
std::string GetAttributeText(const TXMLNode* Element, const std::string& Name);
void SetAttributeText(TXMLNode* Element, const std::string& Name, const std::string& Value);
