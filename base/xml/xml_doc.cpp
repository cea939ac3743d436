/*
 * Parses XML text into a flat index of elements and edits text and index together. ParseDocument
 * turns tokens into entries that hold offsets and lengths in text_ and are linked by position;
 * position 0 is the document and doubles as "none" in the links. The cursor parent_, pos_ and
 * child_ moves over those links, and the getters read names, attributes and data straight from
 * text_. Edits go through Replace, which changes text_ and shifts the entries, after which the
 * caller corrects tag lengths and links. A new parse discards the old positions.
 */
#include "base/xml/xml_doc.h"

#include <cstdint>
#include <cwchar>
#include <vector>

#include "base/xml/xml_tokenizer.h"

using qrvl::xml::IsXmlBlank;
using qrvl::xml::NextXmlToken;
using qrvl::xml::XmlToken;

namespace {

// '[' and ']' are not in this set, so they stay part of a name read from the text, although
// RunMatches lets them end the name it compares with.
bool EndsCandidateName(wchar_t c) {
  return IsXmlBlank(c) || c == L'<' || c == L'>' || c == L'=' || c == L'\\' || c == L'/' ||
         c == L'?' || c == L'!';
}

// |run| matches |name| when |name| begins with exactly |run| and continues with its end, a
// blank, '=', '/', '[' or ']'.
bool RunMatches(const wchar_t* run, size_t run_length, const wchar_t* name, size_t name_length) {
  // A null or empty name matches any run, which is how a find without a name steps from sibling to
  // sibling.
  if (name == nullptr || name_length == 0) return true;
  // Run id matches the names "id" and "id x" but not "idx"; run idx fails against "id" because the
  // name is shorter.
  if (name_length < run_length || std::wmemcmp(name, run, run_length) != 0) return false;
  // With equal lengths this reads the character behind the name, so name must be NUL-terminated.
  const wchar_t next = name[run_length];
  return next == 0 || IsXmlBlank(next) || next == L'=' || next == L'/' || next == L'[' ||
         next == L']';
}

bool RunMatches(const wchar_t* run, size_t run_length, const wchar_t* name) {
  return RunMatches(run, run_length, name, name == nullptr ? 0 : std::wcslen(name));
}

size_t CandidateEnd(const std::wstring& text, size_t from) {
  size_t i = from;
  while (i < text.size() && !EndsCandidateName(text[i])) ++i;
  return i;
}

// Where one attribute of a start tag stands in the text.
struct AttrSpan {
  // For <r a="1"> at offset 0 and the name a: name_end is 4, the value runs from 5 to 8, the
  // content from 6 to 7, and last_token_end is 8.
  bool found = false;
  size_t name_end = 0;     // just past the attribute name
  bool has_value = false;
  size_t value_start = 0;  // the opening quote for quoted values
  size_t value_end = 0;    // just past the closing quote
  // The value without its quotes; for a bare value it is the same range as value_start to
  // value_end.
  size_t content_start = 0;
  size_t content_end = 0;
  size_t last_token_end = 0;  // end of the last name or value of the tag
};

// Scans the start tag [tag_start, tag_end) for |name|; the first match wins.
AttrSpan ScanAttributes(const std::wstring& text, size_t tag_start, size_t tag_end,
                        const wchar_t* name) {
  // The scan goes on after a match, so last_token_end ends up behind the last attribute whichever
  // name was asked for. SetAttribute inserts new attributes there.
  AttrSpan span;
  size_t i = tag_start + 1;
  while (i < tag_end && !IsXmlBlank(text[i]) && text[i] != L'/' && text[i] != L'>') ++i;
  span.last_token_end = i;
  while (i < tag_end) {
    const wchar_t c = text[i];
    if (IsXmlBlank(c) || c == L'/' || c == L'?') {
      ++i;
      continue;
    }
    if (c == L'>') break;
    const size_t name_start = i;
    while (i < tag_end && text[i] != L'=' && !IsXmlBlank(text[i]) && text[i] != L'>' &&
           text[i] != L'/' && text[i] != L'?') {
      ++i;
    }
    const size_t name_end = i;
    if (name_end == name_start) {  // a stray '='
      // Without this step the loop would stay on the same character for ever.
      ++i;
      continue;
    }
    span.last_token_end = name_end;
    size_t j = i;
    while (j < tag_end && IsXmlBlank(text[j])) ++j;
    bool has_value = false;
    size_t vs = 0, ve = 0, cs = 0, ce = 0;
    if (j < tag_end && text[j] == L'=') {
      ++j;
      while (j < tag_end && IsXmlBlank(text[j])) ++j;
      has_value = true;
      vs = j;
      if (j < tag_end && (text[j] == L'"' || text[j] == L'\'')) {
        const wchar_t q = text[j];
        cs = j + 1;
        size_t k = cs;
        while (k < tag_end && text[k] != q) ++k;
        // A quote that is not closed takes everything up to tag_end as content.
        ce = k;
        ve = k < tag_end ? k + 1 : k;
      } else {
        // A bare value ends at a blank or '>', so in x=1/> the slash belongs to the value.
        cs = j;
        size_t k = j;
        while (k < tag_end && !IsXmlBlank(text[k]) && text[k] != L'>') ++k;
        ce = ve = k;
      }
      i = ve;
      span.last_token_end = ve;
    }
    if (!span.found && RunMatches(text.data() + name_start, name_end - name_start, name)) {
      span.found = true;
      span.name_end = name_end;
      span.has_value = has_value;
      span.value_start = vs;
      span.value_end = ve;
      span.content_start = cs;
      span.content_end = ce;
    }
  }
  return span;
}

}  // namespace

// Parsing the empty text creates entry 0, which the link and cursor code relies on.
XmlDoc::XmlDoc() { ParseDocument(); }

// Returns the new entry's position, still unlinked. Entries are not erased one by one, so a
// position stays valid until the next ParseDocument.
int32_t XmlDoc::NewEntry() {
  index_.emplace_back();
  return static_cast<int32_t>(index_.size() - 1);
}

int32_t XmlDoc::LastChild(int32_t parent) const {
  const int32_t first = index_[parent].first_child;
  // The first child's prev points to the last child, so no walk along the siblings is needed.
  return first ? index_[first].prev : 0;
}

// Keeps the sibling rule: next ends with 0, while the first child's prev holds the last child.
// With children 2, 3, 5, appending 6 sets 5.next and 2.prev to 6, and 6.prev to 5. An only child
// is its own prev.
void XmlDoc::LinkLastChild(int32_t parent, int32_t pos) {
  Entry& e = index_[pos];
  e.parent = parent;
  e.next = 0;
  Entry& p = index_[parent];
  if (!p.first_child) {
    p.first_child = pos;
    e.prev = pos;
  } else {
    const int32_t last = index_[p.first_child].prev;
    index_[last].next = pos;
    e.prev = last;
    index_[p.first_child].prev = pos;
  }
}

void XmlDoc::LinkAfter(int32_t after, int32_t pos) {
  const int32_t parent = index_[after].parent;
  Entry& e = index_[pos];
  e.parent = parent;
  e.prev = after;
  e.next = index_[after].next;
  index_[after].next = pos;
  if (e.next) {
    index_[e.next].prev = pos;
  } else {
    // pos is the new last child, so the first child's prev has to follow; otherwise the next
    // append would link behind the wrong sibling.
    index_[index_[parent].first_child].prev = pos;
  }
}

void XmlDoc::Unlink(int32_t pos) {
  Entry& e = index_[pos];
  Entry& p = index_[e.parent];
  if (p.first_child == pos) {
    p.first_child = e.next;
    // The second child becomes the first and inherits the pointer to the last child, or points to
    // itself if it is now alone.
    if (e.next) index_[e.next].prev = e.prev == pos ? e.next : e.prev;
  } else {
    index_[e.prev].next = e.next;
    if (e.next) {
      index_[e.next].prev = e.prev;
    } else {
      index_[p.first_child].prev = e.prev;
    }
  }
  // The parent field is left as it was; LinkAfter overwrites it when the entry is linked in again.
  e.next = e.prev = 0;
}

// The element ends at its start tag; its children move up to follow it under its parent.
// Several open elements are closed outermost first, so that every element moves at most once.
void XmlDoc::CloseImplicitly(int32_t pos) {
  Entry& e = index_[pos];
  // What followed the start tag no longer belongs to this element, so its data reads as empty.
  e.length = e.start_tag_len;
  e.end_tag_len = 0;
  e.not_ended = true;
  ill_formed_ = true;
  int32_t after = pos;
  // Moving after along keeps the children in order, and each child brings its own subtree. For
  // <a><b><c> with nothing closed, closing a puts b beside it, then closing b puts c beside b,
  // which leaves three top-level siblings.
  while (int32_t c = index_[pos].first_child) {
    Unlink(c);
    LinkAfter(after, c);
    after = c;
  }
}

bool XmlDoc::ParseDocument() {
  // The caller's status arrives in result_, which is needed below for the first error message, so
  // it is set aside and joined on at the end.
  const std::wstring kept = result_;
  parent_ = pos_ = child_ = 0;
  node_type_ = 0;
  ill_formed_ = false;
  index_.clear();
  index_.emplace_back();  // position 0: the document
  result_.clear();

  if (text_.empty()) {
    result_ = L"Empty document";
  } else if (text_.size() >= static_cast<size_t>(INT32_MAX)) {
    // Positions are 32-bit; a text this long is not indexed at all.
    result_ = L"No root element";
  } else {
    struct Open {
      int32_t pos;
      // The name as the tokenizer delimits it, used in messages. Matching measures the run from
      // name_start with CandidateEnd instead.
      size_t name_start, name_length;
    };
    std::vector<Open> stack;
    stack.reserve(6);
    // How many open elements have each name run: an end tag that matches none of them is
    // rejected without scanning the stack, so crafted input cannot make the parse quadratic.
    std::unordered_map<std::wstring, int> open_runs;
    // How many open elements have a name run of each length: only prefixes of an end tag's
    // name with one of these lengths are looked up, so a long end-tag name costs one pass.
    std::unordered_map<size_t, int> open_run_lengths;
    size_t longest_run = 0;  // of all runs ever opened: no longer prefix needs a look
    auto run_of = [&](const Open& o) {
      return text_.substr(o.name_start, CandidateEnd(text_, o.name_start) - o.name_start);
    };
    auto push_run = [&](const std::wstring& run) {
      ++open_runs[run];
      ++open_run_lengths[run.size()];
      if (run.size() > longest_run) longest_run = run.size();
    };
    auto pop_to = [&](size_t depth) {
      while (stack.size() > depth) {
        const std::wstring run = run_of(stack.back());
        auto it = open_runs.find(run);
        // A count that drops to zero has to be erased, because the end-tag lookup tests whether a
        // key is present, not its count.
        if (it != open_runs.end() && --it->second == 0) open_runs.erase(it);
        auto len = open_run_lengths.find(run.size());
        if (len != open_run_lengths.end() && --len->second == 0) open_run_lengths.erase(len);
        stack.pop_back();
      }
    };
    const wchar_t* t = text_.data();
    const size_t size = text_.size();
    size_t at = 0;
    for (;;) {
      XmlToken tok = NextXmlToken(t, size, at);
      if (tok.type == qrvl::xml::kTokEnd) break;
      at = tok.start + tok.length;
      if (tok.type == qrvl::xml::kTokElement) {
        const int32_t pos = NewEntry();
        Entry& e = index_[pos];
        e.start = static_cast<int32_t>(tok.start);
        e.start_tag_len = static_cast<int32_t>(tok.length);
        // The innermost open element is the parent, or the document if none is open.
        LinkLastChild(stack.empty() ? 0 : stack.back().pos, pos);
        // An empty-element tag is complete at once and is not pushed, since no end tag will come
        // for it.
        if (tok.empty_element) {
          index_[pos].length = static_cast<int32_t>(tok.length);
        } else {
          stack.push_back({pos, tok.name_start, tok.name_length});
          push_run(run_of(stack.back()));
        }
      } else if (tok.type == qrvl::xml::kTokEndTag) {
        const std::wstring end_name = text_.substr(tok.name_start, tok.name_length);
        size_t found = stack.size();
        bool possible = false;
        // Tries the prefixes of the end tag's name that stop before a character RunMatches accepts
        // as an end. For the name a[1] with a open, k = 1 sees '[' and finds the run a. This
        // decides only whether a match is possible; the scan below finds which element it is.
        for (size_t k = 0; k <= end_name.size() && k <= longest_run && !possible; ++k) {
          const wchar_t c = k < end_name.size() ? end_name[k] : 0;
          if ((c == 0 || c == L'=' || c == L'[' || c == L']' || IsXmlBlank(c) || c == L'/') &&
              open_run_lengths.count(k) > 0) {
            possible = open_runs.count(end_name.substr(0, k)) > 0;
          }
        }
        // For matching, the name stops at its first NUL, while the messages print it whole.
        const size_t end_name_length = std::wcslen(end_name.c_str());
        // Goes from the innermost element outwards, so of two open elements with the same name the
        // inner one is closed.
        for (size_t k = possible ? stack.size() : 0; k-- > 0;) {
          const size_t run_end = CandidateEnd(text_, stack[k].name_start);
          if (RunMatches(t + stack[k].name_start, run_end - stack[k].name_start,
                         end_name.c_str(), end_name_length)) {
            found = k;
            break;
          }
        }
        if (found == stack.size()) {
          ill_formed_ = true;
          if (result_.empty()) {
            result_ = L"No start tag for end tag '" + end_name + L"' at offset " +
                      std::to_wstring(tok.start);
          }
          // The stack is left alone, so in <a></b></a> the later </a> still closes a.
          continue;
        }
        // Elements opened inside the matched one are still open. They are closed at their start
        // tags, and the matched element is then on top of the stack.
        if (found + 1 < stack.size()) {
          const Open& inner = stack.back();
          if (result_.empty()) {
            result_ = L"End tag '" + end_name + L"' at offset " + std::to_wstring(tok.start + 1) +
                      L" does not match start tag '" +
                      text_.substr(inner.name_start, inner.name_length) + L"' at offset " +
                      std::to_wstring(index_[inner.pos].start);
          }
          for (size_t k = found + 1; k < stack.size(); ++k) CloseImplicitly(stack[k].pos);
          pop_to(found + 1);
        }
        Entry& e = index_[stack.back().pos];
        e.end_tag_len = static_cast<int32_t>(tok.length);
        // For <a>x</a> at offset 0 the start tag is 3 long, the end tag 4 and the length 8, which
        // leaves the data between 3 and 4.
        e.length = static_cast<int32_t>(tok.start + tok.length) - e.start;
        pop_to(found);
      } else if (tok.type == qrvl::xml::kTokMalformed) {
        // A malformed token makes the document ill-formed but does not stop the loop; the first
        // message is kept.
        ill_formed_ = true;
        if (result_.empty()) result_ = tok.message;
      }
    }
    if (!stack.empty() && result_.empty()) {
      const Open& inner = stack.back();
      result_ = L"Element '" + text_.substr(inner.name_start, inner.name_length) +
                L"' at offset " + std::to_wstring(index_[inner.pos].start) + L" not ended";
    }
    // The stack is in opening order, so this goes from the outermost element inwards, as
    // CloseImplicitly needs.
    for (const Open& open : stack) CloseImplicitly(open.pos);
    index_[0].length = static_cast<int32_t>(text_.size());
    const int32_t root = index_[0].first_child;
    // These two messages replace an earlier one, because they are set without looking at result_.
    if (!root) {
      result_ = L"No root element";
    } else if (index_[root].next) {
      result_ = L"Root element has sibling";
    }
  }
  if (!kept.empty()) result_ = result_.empty() ? kept : kept + L", " + result_;
  const int32_t root = index_[0].first_child;
  // Success needs exactly one top-level element and no error on the way, whatever result_ holds,
  // since a read status may be in it.
  return root && !index_[root].next && !ill_formed_;
}

bool XmlDoc::NameMatches(int32_t pos, const wchar_t* name) const {
  const size_t from = static_cast<size_t>(index_[pos].start) + 1;
  const size_t end = CandidateEnd(text_, from);
  return RunMatches(text_.data() + from, end - from, name);
}

int32_t XmlDoc::FindFrom(int32_t first, const wchar_t* name) const {
  for (int32_t p = first; p; p = index_[p].next) {
    if (NameMatches(p, name)) return p;
  }
  return 0;
}

bool XmlDoc::FindElement(const wchar_t* name) {
  if (index_.size() <= 1) return false;
  // Starts behind the current element, or at the parent's first child if none is current. When
  // nothing matches, the cursor stays where it was.
  const int32_t first = pos_ ? index_[pos_].next : index_[parent_].first_child;
  const int32_t found = FindFrom(first, name);
  if (!found) return false;
  pos_ = found;
  parent_ = index_[found].parent;
  child_ = 0;
  node_type_ = 1;
  return true;
}

bool XmlDoc::FindChildElement(const wchar_t* name) {
  // Without a current element the first one at this level is made current, and it stays so even if
  // the child search fails.
  if (!pos_ && !FindElement(nullptr)) return false;
  const int32_t first = child_ ? index_[child_].next : index_[pos_].first_child;
  const int32_t found = FindFrom(first, name);
  if (!found) return false;
  child_ = found;
  return true;
}

bool XmlDoc::EnterElement() {
  if (!pos_) return false;
  parent_ = pos_;
  // A child found before becomes current. Without one pos_ is 0, so the next find starts at the
  // first child.
  pos_ = child_;
  child_ = 0;
  node_type_ = 1;
  return true;
}

bool XmlDoc::LeaveElement() {
  if (!parent_) return false;
  // Remembers the element being left, so that entering again returns to it.
  child_ = pos_;
  pos_ = parent_;
  parent_ = index_[pos_].parent;
  node_type_ = 1;
  return true;
}

std::wstring XmlDoc::GetNodeName() const {
  if (!pos_) return std::wstring();
  const size_t from = static_cast<size_t>(index_[pos_].start) + 1;
  return text_.substr(from, CandidateEnd(text_, from) - from);
}

std::wstring XmlDoc::GetNodeAttribute(int32_t position, const wchar_t* name) const {
  // Besides a valid position this needs a cursor that has been placed on an element since the
  // parse; before that node_type_ is 0.
  if (position <= 0 || position >= static_cast<int32_t>(index_.size()) || node_type_ != 1) {
    return std::wstring();
  }
  const Entry& e = index_[position];
  const AttrSpan span =
      ScanAttributes(text_, e.start, static_cast<size_t>(e.start + e.start_tag_len), name);
  if (!span.found || !span.has_value) return std::wstring();
  return UnescapeText(text_.data() + span.content_start, span.content_end - span.content_start);
}

bool XmlDoc::IsEmptyElementTag(int32_t pos) const {
  const Entry& e = index_[pos];
  // An element closed implicitly has no end tag either; the slash before '>' tells the two apart.
  return e.end_tag_len == 0 && e.start_tag_len >= 2 &&
         text_[static_cast<size_t>(e.start + e.start_tag_len) - 2] == L'/';
}

std::wstring XmlDoc::GetElementData(int32_t position) const {
  if (position <= 0 || position >= static_cast<int32_t>(index_.size())) return std::wstring();
  const Entry& e = index_[position];
  // An element with child elements has no data here, even if text stands beside them.
  if (e.first_child || e.end_tag_len == 0) return std::wstring();
  const size_t from = static_cast<size_t>(e.start + e.start_tag_len);
  const size_t to = static_cast<size_t>(e.start + e.length - e.end_tag_len);
  if (to <= from) return std::wstring();
  // Shortcut for plain text: without a '<' before the end tag there is nothing to tokenize.
  if (text_.find(L'<', from) >= to) return UnescapeText(text_.data() + from, to - from);
  std::wstring out;
  size_t at = from;
  while (at < to) {
    // The end of the content is passed as the text size, so the tokenizer stops before the end tag
    // while its offsets still count from the start of text_.
    const XmlToken tok = NextXmlToken(text_.data(), to, at);
    // A token of length 0 would not advance the loop, so it ends the data as well.
    if (tok.type == qrvl::xml::kTokEnd || tok.length == 0) break;
    if (tok.type == qrvl::xml::kTokText) {
      out += UnescapeText(text_.data() + tok.start, tok.length);
    } else if (tok.type == qrvl::xml::kTokCData && tok.length >= 12) {
      // "<![CDATA[" ... "]]>"
      out.append(text_, tok.start + 9, tok.length - 12);
    }
    at = tok.start + tok.length;
  }
  return out;
}

// Replaces the five named entities and numeric references in one pass. The output is not scanned
// again, so &amp;lt; gives &lt; and not '<'.
std::wstring XmlDoc::UnescapeText(const wchar_t* text, size_t length) {
  struct Named {
    const wchar_t* entity;
    size_t length;
    wchar_t ch;
  };
  static const Named kNamed[] = {{L"&lt;", 4, L'<'},
                                 {L"&amp;", 5, L'&'},
                                 {L"&gt;", 4, L'>'},
                                 {L"&apos;", 6, L'\''},
                                 {L"&quot;", 6, L'"'}};
  std::wstring out;
  out.reserve(length);
  size_t i = 0;
  while (i < length) {
    if (text[i] != L'&') {
      out.push_back(text[i++]);
      continue;
    }
    bool done = false;
    for (const Named& n : kNamed) {
      if (i + n.length <= length && std::wmemcmp(text + i, n.entity, n.length) == 0) {
        out.push_back(n.ch);
        i += n.length;
        done = true;
        break;
      }
    }
    if (!done && i + 1 < length && text[i + 1] == L'#') {
      // Looks for the ';' at most eight characters behind the '&'. That leaves room for six
      // decimal or five hexadecimal digits, so code cannot overflow.
      size_t semi = i + 1;
      while (semi < length && semi <= i + 8 && text[semi] != L';') ++semi;
      if (semi < length && semi <= i + 8 && text[semi] == L';') {
        const bool hex = i + 2 < semi && text[i + 2] == L'x';
        size_t d = i + (hex ? 3 : 2);
        uint32_t code = 0;
        // False for &#; and &#x;, which have nothing between the prefix and the ';'.
        bool digits = d < semi;
        for (; d < semi && digits; ++d) {
          const wchar_t c = text[d];
          int v = -1;
          if (c >= L'0' && c <= L'9') v = c - L'0';
          else if (hex && c >= L'a' && c <= L'f') v = c - L'a' + 10;
          else if (hex && c >= L'A' && c <= L'F') v = c - L'A' + 10;
          if (v < 0) digits = false;
          else code = code * (hex ? 16 : 10) + static_cast<uint32_t>(v);
        }
        // Zero, surrogates and values above the Unicode range are not turned into characters; the
        // reference stays as text.
        const bool valid = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (digits && valid) {
          out.push_back(static_cast<wchar_t>(code));
          i = semi + 1;
          done = true;
        }
      }
    }
    // Nothing matched: the '&' is copied, and the characters after it follow as ordinary text.
    if (!done) out.push_back(text[i++]);
  }
  return out;
}

// The '&' has to be escaped too, or a value that contains &lt; literally would read back as '<'.
// Quotes matter only inside an attribute value, so they depend on the flag.
std::wstring XmlDoc::EscapeText(const std::wstring& text, int flags) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'<': out += L"&lt;"; break;
      case L'&': out += L"&amp;"; break;
      case L'>': out += L"&gt;"; break;
      case L'\'':
        if (flags & kEscapeQuotes) out += L"&apos;";
        else out.push_back(c);
        break;
      case L'"':
        if (flags & kEscapeQuotes) out += L"&quot;";
        else out.push_back(c);
        break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Changes the text and adapts start and length of the entries. In <r><p/><q/></r>, replacing p's 4
// characters with <p>x</p> gives a delta of 4: p as owner grows from 4 to 8, q moves from 7 to 11
// and r grows from 15 to 19. Tag lengths are not touched, so a caller that changes a tag has to
// update them.
void XmlDoc::Replace(int32_t owner, size_t off, size_t old_len, const std::wstring& with) {
  text_.replace(off, old_len, with);
  const int32_t delta = static_cast<int32_t>(with.size()) - static_cast<int32_t>(old_len);
  const int64_t o = static_cast<int64_t>(off);
  const int64_t old_end = o + static_cast<int64_t>(old_len);
  for (size_t i = 1; i < index_.size(); ++i) {
    Entry& e = index_[i];
    // The owner is handled first because a change that starts at its own first character would
    // fail the strict enclosure test below.
    if (static_cast<int32_t>(i) == owner) {
      e.length += delta;
      continue;
    }
    const int64_t start = e.start;
    const int64_t end = start + e.length;
    // For an insertion old_end equals off: an element starting there moves, and one ending there
    // keeps its length.
    if (start >= old_end) {
      e.start += delta;
    } else if (start < o && end > old_end) {
      e.length += delta;
    }
  }
  index_[0].length = static_cast<int32_t>(text_.size());
}

// Adds an empty element after the current one, or as the last child of parent_, or at the end of
// the document, and makes it current.
bool XmlDoc::AddElement(const wchar_t* name) {
  const std::wstring tag = std::wstring(L"<") + (name ? name : L"") + L"/>";
  const int32_t parent = parent_;
  // The entry is created before references into index_ are taken, and its links are set only once
  // the text is in place.
  const int32_t pos = NewEntry();
  size_t off;
  std::wstring insert;
  if (!pos_ && parent && IsEmptyElementTag(parent)) {
    // The parent becomes a start tag, the new element, and the parent's end tag.
    Entry& p = index_[parent];
    const size_t pstart = static_cast<size_t>(p.start);
    // Drops the "/>" and adds '>'. With parent <c/> and new element d the text becomes <c>, <d/>
    // and </c> on three lines: 3 + 2 + 4 + 2 + 4 = 15 characters, with d at offset 5 from the
    // parent's start.
    const std::wstring start_tag = text_.substr(pstart, static_cast<size_t>(p.start_tag_len) - 2) + L">";
    const size_t name_end = CandidateEnd(text_, pstart + 1);
    const std::wstring end_tag = L"</" + text_.substr(pstart + 1, name_end - pstart - 1) + L">";
    const std::wstring with = start_tag + L"\r\n" + tag + L"\r\n" + end_tag;
    const int32_t old_len = p.start_tag_len;
    const int32_t new_start = p.start + static_cast<int32_t>(start_tag.size()) + 2;
    index_[pos].start = -1;  // not shifted by its own insertion
    Replace(parent, pstart, static_cast<size_t>(old_len), with);
    index_[pos].start = new_start;
    index_[pos].start_tag_len = index_[pos].length = static_cast<int32_t>(tag.size());
    // Replace has already adjusted the parent's length; here the tags get their new sizes too, so
    // that the data range between them is right.
    Entry& pp = index_[parent];
    pp.start_tag_len = static_cast<int32_t>(start_tag.size());
    pp.end_tag_len = static_cast<int32_t>(end_tag.size());
    pp.length = static_cast<int32_t>(with.size());
    LinkLastChild(parent, pos);
  } else {
    bool before_crlf = false;
    if (pos_) {
      off = static_cast<size_t>(index_[pos_].start + index_[pos_].length);
    } else if (parent) {
      const Entry& p = index_[parent];
      const int32_t last = LastChild(parent);
      if (last) {
        off = static_cast<size_t>(index_[last].start + index_[last].length);
      } else {
        off = static_cast<size_t>(p.start + p.length - p.end_tag_len);
        // Only when nothing stands between the tags does the new element need its own line break
        // in front: <s></s> becomes <s>, <u/> and </s> on separate lines.
        before_crlf = p.end_tag_len > 0 && p.length == p.start_tag_len + p.end_tag_len;
      }
    } else {
      off = text_.size();
    }
    size_t skip = off;
    while (skip < text_.size() && IsXmlBlank(text_[skip])) ++skip;
    // Blanks are stepped over only if a tag or the end of the text follows, which keeps the next
    // sibling's indentation in front of the new element. Before other text the offset stays where
    // it was.
    if (skip == text_.size() || text_[skip] == L'<') off = skip;
    insert = (before_crlf ? L"\r\n" : L"") + tag + L"\r\n";
    // The new entry must not be shifted by its own insertion.
    index_[pos].start = -1;
    Replace(parent, off, 0, insert);
    if (!parent) index_[0].length = static_cast<int32_t>(text_.size());
    Entry& e = index_[pos];
    // With a leading line break the element starts two characters behind the insertion point.
    e.start = static_cast<int32_t>(off) + (before_crlf ? 2 : 0);
    e.start_tag_len = e.length = static_cast<int32_t>(tag.size());
    if (pos_) {
      LinkAfter(pos_, pos);
    } else {
      LinkLastChild(parent, pos);
    }
  }
  pos_ = pos;
  child_ = 0;
  node_type_ = 1;
  return true;
}

// Sets or adds an attribute in the start tag at position. It is refused for the document, an
// unknown position, an empty name, or while no element has been made current.
bool XmlDoc::SetAttribute(int32_t position, const wchar_t* name, const std::wstring& value) {
  if (position <= 0 || position >= static_cast<int32_t>(index_.size()) || node_type_ != 1 ||
      name == nullptr || name[0] == 0) {
    return false;
  }
  const std::wstring quoted = L"\"" + EscapeText(value, kEscapeQuotes) + L"\"";
  Entry& e = index_[position];
  const size_t tag_end = static_cast<size_t>(e.start + e.start_tag_len);
  const AttrSpan span = ScanAttributes(text_, static_cast<size_t>(e.start), tag_end, name);
  size_t off, old_len;
  std::wstring with;
  if (span.found && span.has_value) {
    // The range includes the old quotes, so a='old' turns into a double-quoted value.
    off = span.value_start;
    old_len = span.value_end - span.value_start;
    with = quoted;
  } else if (span.found) {
    // The name stands there without a value, so only '=' and the value are inserted behind it.
    off = span.name_end;
    old_len = 0;
    with = L"=" + quoted;
  } else {
    // Goes behind the last name or value, ahead of blanks, '/' and '>': <r/> becomes <r a="1"/>.
    off = span.last_token_end;
    old_len = 0;
    with = std::wstring(L" ") + name + L"=" + quoted;
  }
  Replace(position, off, old_len, with);
  // Replace has changed the owner's length but not its tag length. In <r/> the six inserted
  // characters take start_tag_len from 4 to 10.
  index_[position].start_tag_len += static_cast<int32_t>(with.size()) - static_cast<int32_t>(old_len);
  return true;
}

bool XmlDoc::SetData(int32_t position, const std::wstring& value) {
  if (position <= 0 || position >= static_cast<int32_t>(index_.size())) return false;
  Entry& e = index_[position];
  // Replacing the content would remove child elements from the text while their entries stayed in
  // the index.
  if (e.first_child) return false;
  const std::wstring escaped = EscapeText(value, 0);
  const size_t start = static_cast<size_t>(e.start);
  if (e.end_tag_len == 0) {
    // An empty-element tag (or one never ended) becomes start tag, value, end tag.
    const bool empty_form = IsEmptyElementTag(position);
    // Cuts "/>" or just '>' before adding '>' again, so the attributes are kept.
    const std::wstring start_tag =
        text_.substr(start, static_cast<size_t>(e.start_tag_len) - (empty_form ? 2 : 1)) + L">";
    const size_t name_end = CandidateEnd(text_, start + 1);
    const std::wstring end_tag = L"</" + text_.substr(start + 1, name_end - start - 1) + L">";
    const std::wstring with = start_tag + escaped + end_tag;
    const int32_t old_len = e.start_tag_len;
    Replace(position, start, static_cast<size_t>(old_len), with);
    Entry& ee = index_[position];
    ee.start_tag_len = static_cast<int32_t>(start_tag.size());
    ee.end_tag_len = static_cast<int32_t>(end_tag.size());
    ee.length = static_cast<int32_t>(with.size());
    // The element now has a real end tag. ill_formed_ is not reset, as it describes the last
    // parse.
    ee.not_ended = false;
    return true;
  }
  const size_t from = start + static_cast<size_t>(e.start_tag_len);
  const size_t to = start + static_cast<size_t>(e.length - e.end_tag_len);
  // Replaces all that stands between the tags, comments and CDATA sections included. Both tags
  // keep their size, so the length adjusted by Replace is the only change the entry needs.
  Replace(position, from, to - from, escaped);
  return true;
}
