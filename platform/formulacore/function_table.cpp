/*
 * Turns raw plug-in records into checked rows and answers which row serves a call of a given name
 * and argument count. Add checks a record field by field, then compares it with the rows already
 * held. Lookup scans rows in the order they were added, so the first fit wins. SetTailForm reaches
 * only rows already present, so it has to follow their Add. Lookup hands out pointers into the
 * vector, which a later Add or Clear can invalidate.
 */
#include "platform/formulacore/function_table.h"

#include <cctype>
#include <cstring>

#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

template <size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

// Bytes from 0x80 up pass unexamined, which lets multi-byte names through; a digit passes anywhere
// but first.
bool IsNameByte(unsigned char c, bool first) {
  if (c >= 0x80 || c == '_' || std::isalpha(c)) return true;
  return !first && std::isdigit(c);
}

// "NAME" or "NAME(digits)"; gives NAME.
bool BaseName(const char* text, std::string* base) {
  const std::string s = text;
  size_t i = 0;
  while (i < s.size() && IsNameByte(static_cast<unsigned char>(s[i]), i == 0)) ++i;
  if (i == 0) return false;
  if (i < s.size()) {
    // The shortest suffix taken is three bytes, as in "(7)"; "FINANCE()" leaves two and is
    // refused, as is text after the closing bracket.
    if (s[i] != '(' || s.back() != ')' || s.size() - i < 3) return false;
    for (size_t j = i + 1; j + 1 < s.size(); ++j) {
      if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
    }
  }
  *base = s.substr(0, i);
  return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

bool FunctionTable::Add(const CalcFunctionRecord& r, std::string* why) {
  // This test has to come first: the code below reads these fields as C strings and would run past
  // an unterminated one.
  if (!Terminated(r.name) || !Terminated(r.category) || !Terminated(r.title) ||
      !Terminated(r.signature) || !Terminated(r.help) || !Terminated(r.draw_signature)) {
    *why = "a text field is not terminated";
    return false;
  }
  FunctionRow row;
  if (!BaseName(r.name, &row.name)) {
    *why = FormatText("bad name \"%s\"", r.name);
    return false;
  }
  if (!r.fn) {
    *why = "null function";
    return false;
  }
  row.signature = r.signature;
  if (row.signature.empty()) {
    *why = "empty signature";
    return false;
  }
  for (char& c : row.signature) {
    if (!std::strchr("012BE6X", c) || c == '\0') {
      *why = FormatText("signature \"%s\" holds '%c'", r.signature, c);
      return false;
    }
    // Folded before the duplicate test below, so rows that differ only in '6' against '2' count as
    // having the same signature.
    if (c == '6') c = '2';
  }
  // The first character is the result kind, so "222" has two arguments.
  row.arg_count = static_cast<int32_t>(row.signature.size()) - 1;
  if (row.arg_count > kMaxArgs) {
    *why = FormatText("%d arguments", row.arg_count);
    return false;
  }
  // Both bounds at zero mean a fixed count, taken from the signature: "222" accepts 2 to 2.
  if (r.min_args == 0 && r.max_args == 0) {
    row.min_args = row.max_args = row.arg_count;
  } else if (r.min_args > r.max_args || r.max_args > row.arg_count) {
    *why = FormatText("argument range %u-%u outside the signature's %d", r.min_args, r.max_args,
                      row.arg_count);
    return false;
  } else {
    row.min_args = r.min_args;
    row.max_args = r.max_args;
  }
  row.category = r.category;
  row.draw_signature = r.draw_signature;
  row.fn = r.fn;
  row.record_flag = r.record_flag;
  row.is_drawing = r.is_drawing;
  row.writes_args = r.writes_args;

  for (const FunctionRow& other : rows_) {
    if (other.name != row.name) continue;
    if (other.fn == row.fn && other.signature == row.signature && other.min_args == row.min_args &&
        other.max_args == row.max_args)
      return true;  // one function listed twice (two categories, the NAME(n) variants)
    // Two closed ranges meet when each starts no later than the other ends: 1-2 and 2-3 meet at 2,
    // while 1-2 and 3-4 do not.
    if (other.min_args <= row.max_args && row.min_args <= other.max_args) {
      KernelLog(platform::LogLevel::kWarn,
                FormatText("plug-in rows %s \"%s\" and \"%s\" take the same argument count; "
                           "the first is used",
                           row.name.c_str(), other.signature.c_str(), row.signature.c_str()));
    }
  }
  rows_.push_back(std::move(row));
  return true;
}

FunctionLookup FunctionTable::Lookup(const std::string& name, int32_t nargs) const {
  std::vector<const FunctionRow*> matches;
  for (const FunctionRow& row : rows_) {
    if (row.name == name) matches.push_back(&row);
  }
  // An exact name stops the case-insensitive search from running, even when none of its rows takes
  // this argument count.
  if (matches.empty()) {
    for (const FunctionRow& row : rows_) {
      if (EqualsNoCase(row.name, name)) matches.push_back(&row);
    }
    // Spellings that differ only in case are one function only when they share it.
    for (const FunctionRow* a : matches) {
      for (const FunctionRow* b : matches) {
        // Decided before the argument count is looked at, so a count that only one spelling
        // accepts does not settle it.
        if (a->name != b->name && a->fn != b->fn) return {LookupStatus::kAmbiguous, nullptr};
      }
    }
  }
  if (matches.empty()) return {LookupStatus::kUnknown, nullptr};
  for (const FunctionRow* row : matches) {
    if (row->Accepts(nargs)) return {LookupStatus::kFound, row};
  }
  return {LookupStatus::kWrongArgCount, nullptr};
}

bool FunctionTable::SetTailForm(CalcFn fn, TailFn tail) {
  bool found = false;
  for (FunctionRow& row : rows_) {
    // Several rows may share one function, so the scan goes on after the first match.
    if (row.fn != fn) continue;
    row.tail = tail;
    found = true;
  }
  return found;
}

}  // namespace fc
