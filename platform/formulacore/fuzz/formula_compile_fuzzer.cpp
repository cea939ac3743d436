// libFuzzer target for the formula compiler: any text must compile or fail with a positioned
// error, without a fault, against a table of rows of every argument kind.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/formulacore/formula_compiler.h"

namespace {

// FunctionTable::Add refuses a null function, so the rows share this one; it returns the output
// buffer without writing to it.
void* Nothing(fc::CalcKernelContext*, void* out, void* const*, int32_t) { return out; }

const fc::FunctionTable& Rows() {
  // Built on the first input and kept for the life of the process, so later inputs skip the setup.
  static fc::FunctionTable* table = [] {
    auto* t = new fc::FunctionTable;
    const char* rows[][2] = {{"MA", "222"},   {"REF", "222"},     {"TXT", "01"},
                             {"BT", "0B"},    {"MK", "B"},        {"STICKLINE", "E22222"},
                             {"DRAWTEXT", "E22B"}, {"V", "02222"}};
    for (const auto& r : rows) {
      // Zeroed argument bounds make Add take a fixed count from the signature, so "E22222" needs
      // exactly five arguments.
      fc::CalcFunctionRecord rec{};
      std::snprintf(rec.name, sizeof rec.name, "%s", r[0]);
      std::snprintf(rec.signature, sizeof rec.signature, "%s", r[1]);
      rec.fn = &Nothing;
      std::string why;
      t->Add(rec, &why);
    }
    return t;
  }();
  return *table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const std::vector<fc::ParamRecord> params(1, fc::ParamRecord{"N", 1, 100, 5, 5});
  // G uses itself, so an input holding "use G;" confronts the compiler with an endless expansion;
  // F expands to a plain statement.
  const std::vector<fc::ParsedFragment> fragments = {{"F", "Y:C+1;", 1}, {"G", "use G;", 1}};
  fc::CompileSource source;
  source.body = &body;
  source.file = "fuzz.fml";
  source.params = &params;
  source.fragments = &fragments;
  source.functions = &Rows();
  fc::CompiledFormula program;
  fc::CompileError error;
  // Searching backwards from position 0 makes this a prefix test.
  if (!fc::CompileFormula(source, &program, &error) && error.text.rfind("fuzz.fml:", 0) != 0)
    std::abort();
  return 0;
}
