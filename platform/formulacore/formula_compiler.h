// Compiles one formula body into its flat program (formula_program.h). Names resolve as a
// variable, then a parameter, then one of the kernel's own names (bar columns, IF, colours),
// then a plug-in row; "use NAME;" splices a fragment of the same group. The first error stops
// the compile and is given as "file:line:col: message".
//
// Thread safety: pure; the function table must not change while it runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "platform/formulacore/formula_program.h"
#include "platform/formulacore/function_table.h"
#include "platform/formulacore/group_file_reader.h"

namespace fc {

inline constexpr int32_t kMaxStatements = 512, kMaxOutputs = 64, kMaxNesting = 64,
                         kMaxTextBytes = 255;

struct CompileSource {
  const std::string* body = nullptr;  // UTF-8
  int32_t first_line = 1;
  std::string file;                   // for error positions
  const std::vector<ParamRecord>* params = nullptr;
  const std::vector<ParsedFragment>* fragments = nullptr;  // may be null
  const FunctionTable* functions = nullptr;
};

struct CompileError {
  std::string text;  // "file:line:col: message"
  int32_t line = 0;
};

bool CompileFormula(const CompileSource& source, CompiledFormula* out, CompileError* error);

}  // namespace fc
