/*
 * Checks a document in one pass from left to right, keeping a stack of the open element names and
 * collecting elements on the way. The first fault ends the reading and goes into error with a byte
 * offset, so callers must look at error before they use the rest. Character data and attribute
 * values go through the same check.
 */
#pragma once
// A strict reader of the XML that pictures are written in: declarations, elements with quoted
// attributes, character data and the predefined entities. It counts the elements by name.
#include <cctype>
#include <map>
#include <string>
#include <vector>

// names[k] and attributes[k] belong to the same element. After a fault they hold the elements read
// before it.
struct XmlElements {
  std::map<std::string, int> count;
  std::vector<std::map<std::string, std::string>> attributes;  // of every element, in document order
  std::vector<std::string> names;                               // of every element, in document order
  std::string error;                                            // empty when the document is well formed
};

namespace xmlcheck {

// The cast is needed because isalnum is undefined for negative char values.
inline bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':'; }

// Character data or an attribute value: entities must be complete, "<" is not allowed.
inline bool validText(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') return false;
    if (s[i] != '&') continue;
    const std::size_t end = s.find(';', i);
    if (end == std::string::npos) return false;
    // In "a & b; c" the text between & and ; is " b", none of the five names, so a bare & is
    // refused even when a semicolon follows later.
    const std::string e = s.substr(i + 1, end - i - 1);
    if (e != "amp" && e != "lt" && e != "gt" && e != "quot" && e != "apos") return false;
    i = end;
  }
  return true;
}

}  // namespace xmlcheck

inline XmlElements readXml(const std::string& d) {
  XmlElements x;
  std::vector<std::string> open;
  std::size_t i = 0;
  auto fail = [&](const std::string& why) {
    x.error = why + " at byte " + std::to_string(i);
    return x;
  };
  if (d.rfind("<?xml", 0) == 0) {
    i = d.find("?>");
    if (i == std::string::npos) return fail("unfinished declaration");
    i += 2;
  }
  bool root = false;
  while (i < d.size()) {
    const std::size_t lt = d.find('<', i);
    const std::string text = d.substr(i, lt == std::string::npos ? std::string::npos : lt - i);
    if (!xmlcheck::validText(text)) return fail("bad character data");
    if (open.empty() && text.find_first_not_of(" \t\r\n") != std::string::npos) return fail("text outside the root");
    if (lt == std::string::npos) break;
    i = lt + 1;
    // i is at most d.size() here, so compare cannot throw, even when < is the last byte.
    if (d.compare(i, 3, "!--") == 0) {
      const std::size_t end = d.find("-->", i);
      if (end == std::string::npos) return fail("unfinished comment");
      i = end + 3;
      continue;
    }
    const bool closing = i < d.size() && d[i] == '/';
    if (closing) ++i;
    const std::size_t start = i;
    while (i < d.size() && xmlcheck::nameChar(d[i])) ++i;
    const std::string name = d.substr(start, i - start);
    // Also refuses a DOCTYPE or a processing instruction, as ! and ? are no name characters.
    if (name.empty()) return fail("tag without name");
    if (closing) {
      // Only the innermost open element may be closed, so overlapping elements fail.
      if (open.empty() || open.back() != name) return fail("unbalanced </" + name + ">");
      open.pop_back();
      if (i >= d.size() || d[i] != '>') return fail("bad closing tag");
      ++i;
      continue;
    }
    if (open.empty() && root) return fail("second root element");
    root = true;
    std::map<std::string, std::string> attrs;
    for (;;) {
      while (i < d.size() && std::isspace(static_cast<unsigned char>(d[i]))) ++i;
      if (i >= d.size()) return fail("unfinished tag");
      if (d[i] == '>' || d.compare(i, 2, "/>") == 0) break;
      const std::size_t a = i;
      while (i < d.size() && xmlcheck::nameChar(d[i])) ++i;
      const std::string attr = d.substr(a, i - a);
      // Name, equals sign and opening quote must follow each other directly; the length test keeps
      // d[i + 1] in range.
      if (attr.empty() || i + 1 >= d.size() || d[i] != '=' || d[i + 1] != '"') return fail("bad attribute");
      const std::size_t end = d.find('"', i + 2);
      if (end == std::string::npos) return fail("unfinished attribute");
      const std::string value = d.substr(i + 2, end - i - 2);
      // emplace reports false for a name already present, which refuses a repeated attribute.
      if (!xmlcheck::validText(value) || !attrs.emplace(attr, value).second) return fail("bad attribute " + attr);
      i = end + 1;
    }
    ++x.count[name];
    x.names.push_back(name);
    x.attributes.push_back(attrs);
    // An element closed in its own tag is not pushed, since no closing tag will follow.
    if (d[i] == '/') {
      i += 2;
    } else {
      open.push_back(name);
      ++i;
    }
  }
  if (!open.empty()) return fail("unclosed <" + open.back() + ">");
  // Reached by an empty document, or by one of white space and comments alone.
  if (!root) return fail("no root element");
  return x;
}
