#pragma once
// One XML document held as its text plus an index of element positions; there are no node
// objects. Readers move a cursor over the index and cut names, attribute values and element
// text out of the document text; writers edit the text in place and shift the positions after
// the edit, so a document never needs a second parse before it is written.
//
// Positions are stable: 0 is the document itself, parsed elements are numbered from 1 in the
// order of their start tags, added elements take the next free number. Names compare
// case-sensitively. Offsets in messages count characters of the text.
//
// Errors are results: ParseDocument returns false for a document that is not well-formed and
// leaves its first message in GetResult(); what was recognised stays indexed and readable.
// Thread safety: none; one object belongs to the thread that uses it.
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <string>

class XmlDoc {
 public:
  XmlDoc();

  XmlDoc(const XmlDoc&) = delete;
  XmlDoc& operator=(const XmlDoc&) = delete;

  // The document text, character for character what a save writes. Assigning it clears the
  // result text; a caller that read the text from a file sets the read status afterwards.
  const std::wstring& GetDocText() const { return text_; }
  void SetDocText(std::wstring text) {
    text_ = std::move(text);
    result_.clear();
  }

  // Status of the last file read followed by the first message of the last parse.
  const std::wstring& GetResult() const { return result_; }
  void SetResult(std::wstring result) { result_ = std::move(result); }

  // Rebuilds the index and resets the cursor. True when there is exactly one root element and
  // nothing was ill-formed.
  bool ParseDocument();

  // Cursor moves; each returns false and changes nothing when there is nothing to move to.
  bool FindElement(const wchar_t* name = nullptr);
  bool FindChildElement(const wchar_t* name = nullptr);
  bool EnterElement();
  bool LeaveElement();

  std::wstring GetNodeName() const;
  std::wstring GetAttrib(const wchar_t* name) const { return GetNodeAttribute(pos_, name); }
  std::wstring GetNodeAttribute(int32_t position, const wchar_t* name) const;
  std::wstring GetData() const { return GetElementData(pos_); }
  std::wstring GetElementData(int32_t position) const;

  // Back to the top of the document without parsing again: the next FindElement finds the
  // first top-level element.
  void ResetPos() { parent_ = pos_ = child_ = 0; }
  // Back to before the first child of the current element: the next FindChildElement searches
  // all of its children again, whatever order a writer put them in.
  void ResetChildPos() { child_ = 0; }

  // Current cursor positions (0 when none).
  int32_t CurrentPos() const { return pos_; }
  int32_t ParentPos() const { return parent_; }
  int32_t ChildPos() const { return child_; }

  // New empty element after the current one (or last under the parent level); it becomes
  // current. Always true.
  bool AddElement(const wchar_t* name);
  bool SetAttribute(int32_t position, const wchar_t* name, const std::wstring& value);
  bool SetData(int32_t position, const std::wstring& value);

  static constexpr int kEscapeQuotes = 256;
  static std::wstring EscapeText(const std::wstring& text, int flags);
  static std::wstring UnescapeText(const wchar_t* text, size_t length);

 private:
  struct Entry {
    int32_t start = 0;
    int32_t length = 0;
    int32_t start_tag_len = 0;
    int32_t end_tag_len = 0;  // 0 for an empty-element tag and an element never ended
    bool not_ended = false;
    int32_t parent = 0;
    int32_t first_child = 0;
    int32_t next = 0;
    int32_t prev = 0;  // the first child's prev is the last child of the parent
  };

  int32_t NewEntry();
  void LinkLastChild(int32_t parent, int32_t pos);
  void LinkAfter(int32_t after, int32_t pos);
  void Unlink(int32_t pos);
  int32_t LastChild(int32_t parent) const;
  void CloseImplicitly(int32_t pos);
  int32_t FindFrom(int32_t first, const wchar_t* name) const;
  bool NameMatches(int32_t pos, const wchar_t* name) const;
  bool IsEmptyElementTag(int32_t pos) const;
  // Replaces text_[off, off + old_len) and shifts/grows the other entries; |owner| is the
  // element whose own tags or content are edited (it keeps its start and grows).
  void Replace(int32_t owner, size_t off, size_t old_len, const std::wstring& with);

  std::wstring text_;
  std::wstring result_;
  bool ill_formed_ = false;
  std::deque<Entry> index_;  // grows without moving existing entries
  int32_t parent_ = 0;
  int32_t pos_ = 0;
  int32_t child_ = 0;
  int node_type_ = 0;
};
