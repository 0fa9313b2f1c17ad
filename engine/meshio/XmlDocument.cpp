/*
 * Reads XML by recursive descent over one string view, with a single position p_ that moves only
 * forward. document skips the prolog and hands the root to element, which reads a start tag with
 * its attributes and calls content; content calls element for each child until the matching end
 * tag. Errors throw through fail, which reports the current byte. Reaching the opaque element sets
 * ended_, and the open calls then return without asking for their end tags.
 */
#include "meshio/XmlDocument.h"

#include <charconv>

namespace {

// element and content call each other, so this bounds the stack a deeply nested document can use.
constexpr int kMaxDepth = 64;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '-' || c == '.';
}

class Parser {
 public:
  Parser(std::string_view text, std::string_view opaque) : s_(text), opaque_(opaque) {}

  XmlDocument document() {
    XmlDocument d;
    skipMisc();
    if (!at('<')) fail("no element");
    element(d.root, 0);
    d.opaqueStart = opaqueStart_;
    return d;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw XmlError{"not well-formed XML at byte " + std::to_string(p_) + ": " + why};
  }
  bool at(char c) const { return p_ < s_.size() && s_[p_] == c; }
  bool startsWith(std::string_view w) const { return s_.substr(p_, w.size()) == w; }
  void skipSpace() {
    while (p_ < s_.size() && isSpace(s_[p_])) ++p_;
  }
  void skipPast(std::string_view end) {
    const std::size_t q = s_.find(end, p_);
    if (q == std::string_view::npos) fail("no " + std::string(end));
    p_ = q + end.size();
  }
  // Declarations, processing instructions, comments and blanks.
  void skipMisc() {
    for (;;) {
      skipSpace();
      // Comments are tested before the general <! form, since a > inside a comment would otherwise
      // end it.
      if (startsWith("<?"))
        skipPast("?>");
      else if (startsWith("<!--"))
        skipPast("-->");
      else if (startsWith("<!"))
        skipPast(">");
      else
        return;
    }
  }
  std::string name() {
    const std::size_t b = p_;
    while (p_ < s_.size() && isNameChar(s_[p_])) ++p_;
    if (p_ == b) fail("a name expected");
    return std::string(s_.substr(b, p_ - b));
  }
  // Replaced text is not read again, so &amp;lt; gives &lt;. p_ still stands at the start of the
  // value here, and errors report that byte.
  std::string value(std::string_view raw) const {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out += raw[i];
        continue;
      }
      const std::size_t semi = raw.find(';', i);
      if (semi == std::string_view::npos) fail("an unfinished entity");
      const std::string_view e = raw.substr(i + 1, semi - i - 1);
      if (e == "amp")
        out += '&';
      else if (e == "lt")
        out += '<';
      else if (e == "gt")
        out += '>';
      else if (e == "quot")
        out += '"';
      else if (e == "apos")
        out += '\'';
      else if (e.size() > 1 && e[0] == '#') {
        // Character references beyond ASCII have no use in these files' names.
        const bool hex = e[1] == 'x';
        const std::string_view digits = e.substr(hex ? 2 : 1);
        unsigned code = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // All the digits must be consumed: &#65; and &#x41; both give A, while &#6z; fails.
        if (digits.empty() || r.ptr != digits.data() + digits.size() || code == 0 || code > 127)
          fail("a character reference outside ASCII");
        out += char(code);
      } else {
        fail("an unknown entity");
      }
      i = semi;
    }
    return out;
  }
  // p_ must stand on the '<'; on return it is past the element, or at the first opaque byte.
  void element(XmlElement& e, int depth) {
    if (depth > kMaxDepth) fail("elements nested too deeply");
    ++p_;  // '<'
    e.name = name();
    for (;;) {
      skipSpace();
      if (startsWith("/>")) {
        p_ += 2;
        return;
      }
      if (at('>')) {
        ++p_;
        break;
      }
      std::string key = name();
      skipSpace();
      if (!at('=')) fail("'=' expected after " + key);
      ++p_;
      skipSpace();
      if (!at('"') && !at('\'')) fail("a quoted value expected for " + key);
      const char quote = s_[p_++];
      const std::size_t end = s_.find(quote, p_);
      if (end == std::string_view::npos) fail("an unfinished value of " + key);
      e.attributes.emplace_back(std::move(key), value(s_.substr(p_, end - p_)));
      p_ = end + 1;
    }
    // A self-closed opaque element has already returned above and leaves opaqueStart_ at npos.
    if (e.name == opaque_) {
      opaqueStart_ = p_;
      ended_ = true;
      return;
    }
    content(e, depth);
  }
  void content(XmlElement& e, int depth) {
    bool textSeen = false;
    for (;;) {
      const std::size_t b = p_;
      while (p_ < s_.size() && s_[p_] != '<') ++p_;
      if (p_ >= s_.size()) fail("no end tag of " + e.name);
      // The first run counts even when it is only the blanks before a child, and its entities stay
      // unreplaced.
      if (!textSeen && p_ > b) {
        e.text = s_.substr(b, p_ - b);
        textSeen = true;
      }
      if (startsWith("</")) {
        p_ += 2;
        if (name() != e.name) fail("the end tag of " + e.name + " expected");
        skipSpace();
        if (!at('>')) fail("'>' expected");
        ++p_;
        return;
      }
      if (startsWith("<!--") || startsWith("<?")) {
        skipPast(startsWith("<?") ? "?>" : "-->");
        continue;
      }
      // The reference stays valid during the call, which adds only to the child's own list.
      e.children.emplace_back();
      element(e.children.back(), depth + 1);
      if (ended_) return;
    }
  }

  std::string_view s_;
  std::string_view opaque_;
  // Never beyond s_.size(), where substr in startsWith would throw; equal to it means the end of
  // the text.
  std::size_t p_ = 0;
  std::size_t opaqueStart_ = std::string_view::npos;
  bool ended_ = false;
};

}  // namespace

// With a repeated name the first value wins; the pointer is good while the element's attribute
// list is unchanged.
const std::string* XmlElement::attribute(std::string_view key) const {
  for (const auto& [k, v] : attributes)
    if (k == key) return &v;
  return nullptr;
}

const XmlElement* XmlElement::child(std::string_view childName) const {
  for (const XmlElement& c : children)
    if (c.name == childName) return &c;
  return nullptr;
}

// The text members of the elements point into text, whose bytes must outlive the document.
XmlDocument parseXml(std::string_view text, std::string_view opaque) { return Parser(text, opaque).document(); }
