/*
 * Turns a compile-time list of rows into the fixed-size records handed to the kernel. Each row's
 * function is wrapped in a guard that is told how many arguments its signature declares. The first
 * request for the table copies the rows into zeroed records, and later requests get the same
 * storage.
 */
#include "plugins/calcplug/function_table.h"

#include <cstring>
#include <vector>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/drawing_rows.h"

namespace calcplug {

namespace {

// The number of pointer arguments a signature's function reads (its characters after the
// result kind).
constexpr int ArgCount(const char* signature) {
  int n = 0;
  while (signature[n] != '\0') ++n;
  // A three-character signature gives 2, and an empty one gives 0 rather than -1.
  return n > 0 ? n - 1 : 0;
}

struct RowSource {
  const char* category;
  const char* name;
  const char* title;
  const char* signature;
  fc::CalcFn fn;
  const char* help;
  uint8_t record_flag;
  uint8_t writes_args;
};

#define CALC_ROW(category, name, title, signature, function, help, flag, writes)          \
  {category, name, title, signature, &FunctionGuard<&function, ArgCount(signature)>, help, \
   flag, writes},

const RowSource kRows[] = {
#include "plugins/calcplug/function_rows_gbk.inc"
};

#undef CALC_ROW

template <size_t N>
void CopyText(char (&field)[N], const char* text) {
  // Byte N - 1 is not written, so the terminator of a long text comes from the caller having
  // zeroed the record first.
  std::strncpy(field, text, N - 1);
}

std::vector<fc::CalcFunctionRecord> BuildTable() {
  std::vector<fc::CalcFunctionRecord> table(sizeof kRows / sizeof kRows[0] + 1);
  for (auto& record : table) std::memset(&record, 0, sizeof record);
  for (size_t i = 0; i < sizeof kRows / sizeof kRows[0]; ++i) {
    const RowSource& row = kRows[i];
    fc::CalcFunctionRecord& record = table[i];
    CopyText(record.category, row.category);
    CopyText(record.name, row.name);
    CopyText(record.title, row.title);
    CopyText(record.signature, row.signature);
    CopyText(record.help, row.help);
    record.fn = row.fn;
    record.record_flag = row.record_flag;
    record.writes_args = row.writes_args;
    FillDrawingFields(&record);
  }
  return table;
}

}  // namespace

const fc::CalcFunctionRecord* FunctionTable() {
  // Built once and not changed afterwards, so the returned pointer stays valid between calls.
  static const std::vector<fc::CalcFunctionRecord> table = BuildTable();
  return table.data();
}

size_t FunctionRowCount() { return sizeof kRows / sizeof kRows[0]; }

}  // namespace calcplug
