// Seeded mutations of well-formed formula bodies: whatever the damage, the compiler stays inside
// its bounds and either compiles or gives one positioned error.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/formulacore/formula_compiler.h"

namespace {

// Stands in for a calculation function so that rows have a pointer to register; these tests
// compile formulas and do not run them.
void* Nothing(fc::CalcKernelContext*, void* out, void* const*, int32_t) { return out; }

// Builds the rows that the seeds and splices call. A signature starts with the result kind and
// goes on with one character per argument, so "222" takes two series and gives one.
fc::FunctionTable MakeRows() {
  fc::FunctionTable table;
  const char* rows[][2] = {{"MA", "222"},  {"EMA", "222"}, {"REF", "222"}, {"SMA", "2222"},
                           {"HHV", "222"}, {"LLV", "222"}, {"TXT", "01"},  {"MK", "B"},
                           {"STICKLINE", "E22222"}, {"DRAWTEXT", "E22B"}, {"CROSS", "222"}};
  for (const auto& r : rows) {
    fc::CalcFunctionRecord rec{};
    std::snprintf(rec.name, sizeof rec.name, "%s", r[0]);
    std::snprintf(rec.signature, sizeof rec.signature, "%s", r[1]);
    rec.fn = &Nothing;
    std::string why;
    // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(table.Add(rec, &why)) << why;
  }
  return table;
}

// Compiles one body against fixed parameters and fragments. The source holds pointers, so body and
// rows must outlive the call. Reported lines count from 10 for the body and from 50 for LOOP,
// which uses itself so that recursion can be tested.
bool Compile(const fc::FunctionTable& rows, const std::string& body, std::string* error) {
  static const std::vector<fc::ParamRecord> params = {{"N", 1, 100, 9, 9}, {"M", 1, 50, 3, 3}};
  static const std::vector<fc::ParsedFragment> fragments = {{"F", "Z:C*2;", 40},
                                                            {"LOOP", "use LOOP;", 50}};
  fc::CompileSource source;
  source.body = &body;
  source.first_line = 10;
  source.file = "m.fml";
  source.params = &params;
  source.fragments = &fragments;
  source.functions = &rows;
  fc::CompiledFormula program;
  fc::CompileError e;
  const bool ok = fc::CompileFormula(source, &program, &e);
  *error = e.text;
  return ok;
}

TEST(FormulaMutationTest, DamagedBodiesCompileOrFailWithAPosition) {
  const fc::FunctionTable rows = MakeRows();
  const std::vector<std::string> seeds = {
      "RSV:=(C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100; K:SMA(RSV,M,1); D:SMA(K,M,1); J:3*K-2*D;",
      "DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,N); MACD:(DIF-DEA)*2,COLORSTICK;",
      "use F; 强:IF(CROSS(C,MA(C,N)) AND C>O,1,0),COLORFF00FF,LINETHICK2;",
      "STICKLINE(C>O,O,C,6,0),COLORRED; DRAWTEXT(C>REF(C,1),L,'涨'); X:TXT(\"abc\")+VOL;",
  };
  std::string error;
  // The seeds must compile undamaged, or failures after the edits would say nothing about the
  // damage.
  for (const std::string& seed : seeds) ASSERT_TRUE(Compile(rows, seed, &error)) << error;
  const std::vector<std::string> splices = {"(", ")", ",", ";", ":=", ":", "'", "{", "//", "use ",
                                            "use LOOP;", "STICKLINE(C,C,C,C,C)", "NOT", "IF(",
                                            "强", "\xFF", "1e40", std::string(1, '\0')};
  // A fixed seed replays the same edits on each run. Adding a seed or splice changes which bodies
  // come out.
  std::mt19937 rng(20241217);
  int compiled = 0, failed = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string body = seeds[rng() % seeds.size()];
    const int edits = 1 + static_cast<int>(rng() % 3);
    // Truncating at 0 can empty the body, and the next rng() % body.size() would then divide by
    // zero.
    for (int e = 0; e < edits && !body.empty(); ++e) {
      const size_t at = rng() % body.size();
      switch (rng() % 4) {
        case 0: body[at] = static_cast<char>(body[at] ^ (1 << (rng() % 8))); break;
        case 1: body.resize(at); break;
        case 2: body.insert(at, splices[rng() % splices.size()]); break;
        case 3: body.erase(at, 1 + rng() % 8); break;
      }
    }
    if (Compile(rows, body, &error)) {
      ++compiled;
    } else {
      ++failed;
      // rfind with position 0 tests for a prefix.
      EXPECT_EQ(error.rfind("m.fml:", 0), 0u) << body << " gave " << error;
    }
  }
  // Both outcomes must occur, or the edits are too harsh or too mild to exercise both paths.
  EXPECT_GT(failed, 0);
  EXPECT_GT(compiled, 0);
  // The extremes: very deep nesting and very long strings fail cleanly.
  EXPECT_FALSE(Compile(rows, "X:" + std::string(10000, '(') + "1" + std::string(10000, ')') + ";",
                       &error));
  EXPECT_NE(error.find("nesting deeper than 64"), std::string::npos) << error;
  EXPECT_FALSE(Compile(rows, "X:" + std::string(10000, '-') + "1;", &error));
  EXPECT_FALSE(Compile(rows, "X:TXT('" + std::string(1 << 20, 'a') + "');", &error));
  EXPECT_NE(error.find("string longer than 255 bytes"), std::string::npos) << error;
  EXPECT_FALSE(Compile(rows, "use LOOP;", &error));
  EXPECT_NE(error.find("m.fml:50:5: fragment LOOP uses itself"), std::string::npos) << error;
}

}  // namespace
