// The plug-in's functions as the compiler sees them: each registered record copied and checked,
// and looked up by name and argument count. Names are exact first, then the one case-insensitive
// match; "NAME(n)" rows (FINANCE(7), DYNAINFO(11)) register as NAME, the n being the formula's
// argument. Rows sharing name, function and signature are one row.
//
// Thread safety: none; the root fills and reads it on its own thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace fc {

struct FunctionRow {
  std::string name;  // base name, as formulas write it
  std::string category;
  std::string signature;  // result kind, then one character per argument; '6' read as '2'
  std::string draw_signature;
  CalcFn fn = nullptr;
  TailFn tail = nullptr;  // the row's newest-bar form, when the plug-in gives one
  int32_t arg_count = 0;               // the signature's
  int32_t min_args = 0, max_args = 0;  // equal to arg_count for a fixed count
  uint8_t record_flag = 0, is_drawing = 0, writes_args = 0;

  bool Accepts(int32_t nargs) const { return nargs >= min_args && nargs <= max_args; }
};

enum class LookupStatus { kFound, kUnknown, kAmbiguous, kWrongArgCount };

struct FunctionLookup {
  LookupStatus status = LookupStatus::kUnknown;
  const FunctionRow* row = nullptr;  // set for kFound only
};

class FunctionTable {
 public:
  static constexpr int32_t kMaxArgs = 32;

  // Copies one record. False, with the reason in `why`, for a row that must not be called: a
  // bad or unterminated name or text, a null function, a signature character outside
  // "0 1 2 B E 6 X", or more than 32 arguments. A row that only repeats an earlier one is
  // merged (true); a row that ties with an earlier one is kept behind it and logged.
  bool Add(const CalcFunctionRecord& record, std::string* why);

  // Gives the rows whose function is `fn` their newest-bar form. False when no row has `fn`.
  bool SetTailForm(CalcFn fn, TailFn tail);

  FunctionLookup Lookup(const std::string& name, int32_t nargs) const;

  size_t size() const { return rows_.size(); }
  const FunctionRow& row(size_t i) const { return rows_[i]; }
  void Clear() { rows_.clear(); }

 private:
  std::vector<FunctionRow> rows_;
};

}  // namespace fc
