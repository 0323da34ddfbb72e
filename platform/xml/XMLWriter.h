#pragma once

#include <string>

namespace pugi {
class xml_node;
class xml_attribute;
}  // namespace pugi

// A node (with everything below it) or an attribute as XML text, without
// indentation; empty elements as "<a/>". Deep trees are walked without
// recursion.
std::string WriteXmlNode(const pugi::xml_node& Node);
std::string WriteXmlAttribute(const pugi::xml_attribute& Attribute);
