#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One element of an XML document: its name, attributes (entities replaced), children and the first
// run of text directly inside it (a view into the document).
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<XmlElement> children;
  std::string_view text;

  // The attribute's value, or null.
  const std::string* attribute(std::string_view key) const;
  // The first child of that name, or null.
  const XmlElement* child(std::string_view childName) const;
};

// The root element of an XML document. The content of an element named `opaque` (VTK's appended
// data, raw bytes) is not parsed: the document ends there, and opaqueStart is the offset of the byte
// after its start tag (npos when there is none). A document that is not well formed raises
// XmlError; nesting deeper than 64 elements counts as not well formed.
struct XmlDocument {
  XmlElement root;
  std::size_t opaqueStart = std::string_view::npos;
};
struct XmlError {
  std::string what;
};
XmlDocument parseXml(std::string_view text, std::string_view opaque);
