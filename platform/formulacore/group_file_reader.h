// Reads one formula group file (UTF-8 text, one directive a line, "#" comments) into records.
// The reader is pure and bounds-checked: a broken record is dropped with one "file:line:" report
// line while its neighbours load, and a file over the size cap is refused whole. A record runs
// from its "formula" line to its body's "end" (or to the next "formula" when it has no body),
// so a damaged line between records costs no record. Bodies and
// fragments are kept as written, with the line they start on, for the compiler.
//
// Thread safety: pure function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace fc {

inline constexpr size_t kMaxGroupFileBytes = 4u << 20;
inline constexpr int32_t kMaxFormulasPerFile = 4096;
inline constexpr size_t kMaxBodyBytes = 64u << 10;
inline constexpr int32_t kMaxParams = 16;

struct ParsedFormula {
  FormulaRecord record{};   // explanation still null, index still -1
  std::string explanation;  // GBK, lines joined with LF
  std::vector<ParamRecord> params;
  std::string body;       // UTF-8 as written, lines joined with LF
  int32_t line = 0;       // of the "formula" directive
  int32_t body_line = 0;  // of the first body line; 0 when there is none
};

struct ParsedFragment {
  std::string name;  // UTF-8, as "use NAME;" writes it
  std::string text;  // UTF-8, lines joined with LF
  int32_t first_line = 0;
};

struct ParsedGroupFile {
  std::vector<ParsedFormula> formulas;
  std::vector<ParsedFragment> fragments;
  std::vector<std::string> report;  // "file:line: message", one per dropped item
};

// `file_label` prefixes the report lines. `id_taken` says whether another group of the root
// already holds an id; it may be empty.
ParsedGroupFile ReadGroupFile(const std::string& bytes, const std::string& file_label,
                              uint8_t group, const std::function<bool(int32_t)>& id_taken);

}  // namespace fc
