/*
 * Parses a group file with a line-driven state machine. Run cuts the bytes into numbered lines,
 * and OnLine either stores a line in the open body or fragment or passes it to OnDirective, which
 * fills the current record. Faults inside a record go through Break, which only remembers the
 * first one; FinishRecord then decides whether the record is kept or reported. Reading goes on in
 * the same mode after a fault, so the remaining lines of a broken record are still consumed as its
 * own.
 */
#include "platform/formulacore/group_file_reader.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/formulacore/gbk_text.h"
#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Text made only of blanks gives an empty string, since both ends then meet at its length.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A "#" starts a comment at the start of a line or after a blank, so that texts may still
// hold one inside a word.
std::string StripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Runs of blanks count as one separator, so no empty words come out.
std::vector<std::string> SplitBlanks(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// Letters, digits, "_" and any non-ASCII character (CJK names); GBK form checked separately.
bool IsNameText(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (c >= 0x80) continue;
    if (!(std::isalnum(c) || c == '_')) return false;
  }
  return true;
}

bool ParseId(const std::string& s, int32_t* out) {
  // Ten digits cover INT32_MAX and cannot overflow the 64-bit sum; 2147483648 passes here and is
  // refused by the range test below.
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v <= 0 || v > INT32_MAX) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

bool ParseFloat(const std::string& s, float* out) {
  if (s.empty() || s.size() > 64) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // The end test refuses trailing text such as "5x", errno catches values out of float's range,
  // and isfinite refuses "inf" and "nan", which strtof accepts.
  if (end != s.c_str() + s.size() || errno != 0 || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool EqualsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  // The loop stops at the shorter string's end, so the two are equal only when both have reached
  // their terminator.
  return *a == *b;
}

// Serves a single Run, which moves the result out of the reader.
class Reader {
 public:
  Reader(const std::string& label, uint8_t group, const std::function<bool(int32_t)>& id_taken)
      : label_(label), group_(group), id_taken_(id_taken) {}

  ParsedGroupFile Run(const std::string& bytes) {
    if (bytes.size() > kMaxGroupFileBytes) {
      Report(1, FormatText("file larger than %zu bytes; nothing loaded", kMaxGroupFileBytes));
      return std::move(out_);
    }
    size_t pos = 0;
    // A UTF-8 byte order mark is skipped, as it would otherwise become part of the first
    // directive's word.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    int32_t line_no = 0;
    // The bound includes the size itself, so an empty file, or one ending in a newline, yields one
    // last empty line; the break below ends the loop there.
    while (pos <= bytes.size()) {
      size_t nl = bytes.find('\n', pos);
      if (nl == std::string::npos) nl = bytes.size();
      std::string line = bytes.substr(pos, nl - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++line_no;
      OnLine(line, line_no);
      if (nl == bytes.size()) break;
      pos = nl + 1;
    }
    OnEnd(line_no);
    return std::move(out_);
  }

 private:
  // kTop is outside any record, kRecord takes directives, and the two block modes store lines as
  // text until "end".
  enum class Mode { kTop, kRecord, kBody, kFragment };

  void Report(int32_t line, const std::string& message) {
    out_.report.push_back(FormatText("%s:%d: ", label_.c_str(), line) + message);
  }

  // The first fault of a record is its report line; the rest of it is read and dropped.
  void Break(int32_t line, const std::string& message) {
    // Later faults often follow from the first, so they are not recorded.
    if (broken_) return;
    broken_ = true;
    broken_line_ = line;
    broken_message_ = message;
  }

  void OnLine(const std::string& raw, int32_t line_no) {
    if (mode_ == Mode::kBody || mode_ == Mode::kFragment) {
      // The stripped copy serves only to recognise "end" and new records, so "  end  # done"
      // closes a block, while stored lines keep their blanks and comments.
      const std::string bare = Trim(StripComment(raw));
      if (bare == "end") {
        CloseBlock();
        return;
      }
      const std::vector<std::string> words = SplitBlanks(bare);
      // A second word is required, so a line holding just "formula" stays body text. A body line
      // that starts with "formula" or "fragment" followed by a blank and more text cannot be
      // stored; it ends the block.
      if (!words.empty() && words.size() >= 2 &&
          (words[0] == "formula" || words[0] == "fragment")) {
        // A new record where "end" was due: the open block never ended.
        UnendedBlock();
        OnDirective(bare, line_no);
        return;
      }
      AppendBlockLine(raw, line_no);
      return;
    }
    const std::string bare = Trim(StripComment(raw));
    if (bare.empty()) return;
    OnDirective(bare, line_no);
  }

  void AppendBlockLine(const std::string& raw, int32_t line_no) {
    std::string& text = mode_ == Mode::kBody ? current_.body : fragment_.text;
    // Set even for an empty line, and blank lines are stored too, so line n of the text is file
    // line first + n, counting n from 0.
    if (block_first_line_ == 0) block_first_line_ = line_no;
    if (block_overflow_) return;
    if (text.size() + raw.size() + 1 > kMaxBodyBytes) {
      // The flag makes the rest of the block be read and dropped, so its lines are not mistaken
      // for directives. A body breaks its record at once; a fragment is reported by
      // FinishFragment.
      block_overflow_ = true;
      text.clear();
      if (mode_ == Mode::kBody)
        Break(block_start_, FormatText("body larger than %zu bytes", kMaxBodyBytes));
      return;
    }
    // The flag covers a block that opens with empty lines: "" followed by "x" must give "\nx", or
    // the later line numbers would shift by one.
    if (!text.empty() || block_has_lines_) text += '\n';
    text += raw;
    block_has_lines_ = true;
  }

  void CloseBlock() {
    if (mode_ == Mode::kBody) {
      // The body closes its record, so a damaged line after it cannot take this record down.
      current_.body_line = block_first_line_;
      FinishRecord();
    } else {
      FinishFragment(true);
      mode_ = Mode::kTop;
    }
  }

  void UnendedBlock() {
    if (mode_ == Mode::kBody) {
      // The record stays open here so that the FinishRecord call that follows, from OnDirective or
      // OnEnd, reports it.
      Break(block_start_, "body has no \"end\"");
      mode_ = Mode::kRecord;
    } else {
      FinishFragment(false);
      mode_ = Mode::kTop;
    }
  }

  void StartBlock(Mode mode, int32_t line_no) {
    mode_ = mode;
    block_start_ = line_no;
    block_first_line_ = 0;
    block_overflow_ = false;
    block_has_lines_ = false;
  }

  void OnDirective(const std::string& bare, int32_t line_no) {
    size_t split = 0;
    while (split < bare.size() && !IsBlank(bare[split])) ++split;
    const std::string word = bare.substr(0, split);
    const std::string rest = Trim(bare.substr(split));

    if (word == "formula") {
      // A record without a body has no "end", so the next "formula" or "fragment" is what closes
      // it.
      FinishRecord();
      StartRecord(rest, line_no);
      return;
    }
    if (word == "fragment") {
      FinishRecord();
      mode_ = Mode::kTop;
      fragment_ = ParsedFragment();
      // The name is checked only when the block closes, so a fragment with a bad name still
      // consumes its own lines.
      fragment_.name = rest;
      fragment_line_ = line_no;
      StartBlock(Mode::kFragment, line_no);
      return;
    }
    // After a body's "end" the mode is kTop again, so a stray directive there is reported without
    // harming the finished record.
    if (mode_ != Mode::kRecord) {
      Report(line_no, "\"" + word + "\" outside a formula; line ignored");
      return;
    }
    if (word == "id") {
      if (seen_id_) return Break(line_no, "id given twice");
      // Set before parsing, so an unreadable id is not also treated as a missing one.
      seen_id_ = true;
      id_line_ = line_no;
      if (!ParseId(rest, &current_.record.id)) Break(line_no, "bad id \"" + rest + "\"");
    } else if (word == "desc") {
      if (seen_desc_) return Break(line_no, "desc given twice");
      seen_desc_ = true;
      std::string gbk;
      if (!Utf8ToGbkExact(rest, &gbk)) return Break(line_no, "description has no GBK form");
      // Equality is refused too, which leaves a byte for the terminator; the record starts zeroed,
      // so the copy below needs none of its own.
      if (gbk.size() >= sizeof current_.record.description)
        return Break(line_no, "description longer than 127 bytes");
      std::memcpy(current_.record.description, gbk.data(), gbk.size());
    } else if (word == "region") {
      // "sub" is the default and sets no flag.
      if (rest == "main") {
        current_.record.flags |= kMainRegion;
      } else if (rest != "sub") {
        Break(line_no, "bad region \"" + rest + "\"");
      }
    } else if (word == "range") {
      if (rest != "output0") return Break(line_no, "bad range \"" + rest + "\"");
      current_.record.flags |= kRangeFromOutput0;
    } else if (word == "param") {
      OnParam(rest, line_no);
    } else if (word == "explain") {
      std::string gbk;
      if (!Utf8ToGbkExact(rest, &gbk)) return Break(line_no, "explanation has no GBK form");
      // Tests the flag and not the text, so an empty first "explain" line still keeps its line
      // break.
      if (seen_explain_) current_.explanation += '\n';
      seen_explain_ = true;
      current_.explanation += gbk;
    } else if (word == "body") {
      // On this fault the mode stays kRecord, so the intended body lines are read as directives;
      // their faults add no report lines, because the first one is kept.
      if (!rest.empty()) return Break(line_no, "text after \"body\"");
      StartBlock(Mode::kBody, line_no);
    } else {
      Break(line_no, "unknown directive \"" + word + "\"");
    }
  }

  void OnParam(const std::string& rest, int32_t line_no) {
    const std::vector<std::string> words = SplitBlanks(rest);
    // "param N 1 100 5" gives N a minimum of 1, a maximum of 100, and 5 as both default and
    // starting value.
    if (words.size() != 4) return Break(line_no, "param needs a name, min, max and default");
    if (current_.params.size() >= static_cast<size_t>(kMaxParams))
      return Break(line_no, FormatText("more than %d parameters", kMaxParams));
    ParamRecord p{};
    std::string gbk;
    if (!IsNameText(words[0]) || !Utf8ToGbkExact(words[0], &gbk))
      return Break(line_no, "bad parameter name \"" + words[0] + "\"");
    if (gbk.size() >= sizeof p.name) return Break(line_no, "parameter name longer than 31 bytes");
    std::memcpy(p.name, gbk.data(), gbk.size());
    // Compared in GBK form and without regard to case, so "n" after "N" is a duplicate.
    for (const ParamRecord& other : current_.params) {
      if (EqualsNoCase(other.name, p.name))
        return Break(line_no, "duplicate parameter " + words[0]);
    }
    if (!ParseFloat(words[1], &p.min_value) || !ParseFloat(words[2], &p.max_value) ||
        !ParseFloat(words[3], &p.default_value))
      return Break(line_no, "bad number in param " + words[0]);
    if (p.min_value > p.max_value) return Break(line_no, "param " + words[0] + ": min above max");
    if (p.default_value < p.min_value || p.default_value > p.max_value)
      return Break(line_no, "param " + words[0] + ": default outside [min, max]");
    p.value = p.default_value;
    current_.params.push_back(p);
  }

  void StartRecord(const std::string& name, int32_t line_no) {
    // The record is opened before its name is checked, so the lines after a bad name still belong
    // to it and are dropped with it.
    mode_ = Mode::kRecord;
    in_record_ = true;
    current_ = ParsedFormula();
    current_.line = line_no;
    current_.record.group = group_;
    current_.record.index = -1;
    broken_ = false;
    seen_id_ = seen_desc_ = seen_explain_ = false;
    id_line_ = line_no;
    std::string gbk;
    // The name is everything after "formula", so "MA 5" fails here because of its blank.
    if (!IsNameText(name)) return Break(line_no, "bad name \"" + name + "\"");
    if (!Utf8ToGbkExact(name, &gbk)) return Break(line_no, "name \"" + name + "\" has no GBK form");
    if (gbk.size() >= sizeof current_.record.name)
      return Break(line_no, "name longer than 63 bytes");
    std::memcpy(current_.record.name, gbk.data(), gbk.size());
  }

  void FinishRecord() {
    // Callers may call this with no record open, or after a body has already closed one.
    if (!in_record_) return;
    in_record_ = false;
    mode_ = Mode::kTop;
    const std::string name = current_.record.name;
    // The checks run from here on in order, each skipped once the record is broken, so the
    // duplicate tests see only a parsed id and a usable name.
    if (!broken_ && !seen_id_) Break(current_.line, "missing id");
    if (!broken_ &&
        (ids_.count(current_.record.id) || (id_taken_ && id_taken_(current_.record.id))))
      Break(id_line_, FormatText("duplicate id %d", current_.record.id));
    // Names are compared as exact GBK bytes, so "MA" and "ma" may both stand in one file.
    if (!broken_ && names_.count(name)) Break(current_.line, "duplicate name");
    if (!broken_ && static_cast<int32_t>(out_.formulas.size()) >= kMaxFormulasPerFile)
      Break(current_.line, FormatText("more than %d formulas in the file", kMaxFormulasPerFile));
    if (broken_) {
      Report(broken_line_, broken_message_ + "; formula dropped");
      return;
    }
    // Only a kept record claims its id and name; a later record may reuse those of a dropped one.
    ids_.insert(current_.record.id);
    names_.insert(name);
    out_.formulas.push_back(std::move(current_));
  }

  void FinishFragment(bool ended) {
    if (!ended) return Report(fragment_line_, "fragment has no \"end\"; fragment dropped");
    if (!IsNameText(fragment_.name))
      return Report(fragment_line_,
                    "bad fragment name \"" + fragment_.name + "\"; fragment dropped");
    if (block_overflow_)
      return Report(fragment_line_,
                    FormatText("fragment larger than %zu bytes; fragment dropped", kMaxBodyBytes));
    // Fragment names are compared exactly, in UTF-8, and the first one given is kept.
    for (const ParsedFragment& f : out_.fragments) {
      if (f.name == fragment_.name)
        return Report(fragment_line_, "duplicate fragment " + f.name + "; fragment dropped");
    }
    fragment_.first_line = block_first_line_;
    out_.fragments.push_back(std::move(fragment_));
  }

  void OnEnd(int32_t last_line) {
    (void)last_line;
    // An unended body only marks its record broken; the call below then reports it. A record still
    // open without a body is finished normally.
    if (mode_ == Mode::kBody || mode_ == Mode::kFragment) UnendedBlock();
    FinishRecord();
  }

  // The label and the callback are held by reference, so both arguments must outlive the reader.
  const std::string& label_;
  const uint8_t group_;
  const std::function<bool(int32_t)>& id_taken_;
  ParsedGroupFile out_;
  Mode mode_ = Mode::kTop;

  bool in_record_ = false;
  ParsedFormula current_;
  bool broken_ = false;
  int32_t broken_line_ = 0;
  std::string broken_message_;
  bool seen_id_ = false, seen_desc_ = false, seen_explain_ = false;
  int32_t id_line_ = 0;

  ParsedFragment fragment_;
  int32_t fragment_line_ = 0;

  int32_t block_start_ = 0, block_first_line_ = 0;
  bool block_overflow_ = false, block_has_lines_ = false;

  std::set<int32_t> ids_;
  std::set<std::string> names_;
};

}  // namespace

ParsedGroupFile ReadGroupFile(const std::string& bytes, const std::string& file_label,
                              uint8_t group, const std::function<bool(int32_t)>& id_taken) {
  return Reader(file_label, group, id_taken).Run(bytes);
}

}  // namespace fc
