/*
 * Provides the calculation rows that formula tests call in place of a real plug-in, with results
 * simple enough to predict by hand. The evaluator passes a row its arguments and an output buffer;
 * the row writes its result there and returns the buffer, and most rows also log the call. Tests
 * then read the log and the kept texts, which are global and must be cleared between runs.
 * FormulaTestRows ties names and signatures to the functions.
 */
#include "formula_test_rows.h"

#include <cstring>
#include <stdexcept>

#include "formulacore_test_support.h"

namespace fc_test {

// Run by the ASK row while a calculation is under way; null means that nothing runs.
void (*g_during_call)() = nullptr;
// When false, Record adds nothing, so code that edits the last entry must check this first.
bool g_record_calls = true;

// A function-local static is built on first use, so it does not depend on initialisation order
// between source files.
std::vector<std::string>& RowCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// Holds the texts of the latest TXT or BTXT call only, as each replaces what was there.
std::vector<std::string>& RowTexts() {
  static std::vector<std::string> texts;
  return texts;
}

namespace {

float* F(void* p) { return static_cast<float*>(p); }
// Reads element 0, which is where a number argument sits even when it arrives as a whole series.
// The argument must not be null.
float Arg0(void* const* args, int i) { return F(args[i])[0]; }

// Logs one line per call, with a 1 for each null argument. VARG(C,1) with two empty tails gives
// "VARG nargs=4 null=0011".
void Record(const char* name, void* const* args, int32_t nargs) {
  if (!g_record_calls) return;
  std::string line = std::string(name) + " nargs=" + std::to_string(nargs) + " null=";
  for (int32_t i = 0; i < nargs; ++i) line += args[i] ? "0" : "1";
  RowCalls().push_back(line);
}

// Shifts the series by n bars and leaves the first n bars unwritten. For 10, 11, 12 and n = 1,
// bars 1 and 2 become 10 and 11.
void* Ref(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  Record("REF", args, nargs);
  const int n = static_cast<int>(Arg0(args, 1));
  for (int i = n; i < ctx->bar_count; ++i) F(out)[i] = F(args[0])[i - n];
  return out;
}

void* Sum(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  Record("SUM", args, nargs);
  const int n = static_cast<int>(Arg0(args, 1));
  for (int i = 0; i < ctx->bar_count; ++i) {
    // Bars before the first full window are left unwritten. With n = 2, closes 10, 11, 12 give
    // nothing, 21, 23; with n = 0 the sum runs from bar 0.
    if (n > 0 && i + 1 < n) continue;
    float s = 0;
    for (int k = n > 0 ? i + 1 - n : 0; k <= i; ++k) s += F(args[0])[k];
    F(out)[i] = s;
  }
  return out;
}

void* Ma(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  Sum(ctx, out, args, nargs);
  // Sum has just logged the call under its own name, so the entry is renamed. With recording off
  // there may be no entry, and back() on an empty list is undefined.
  if (g_record_calls) RowCalls().back().replace(0, 3, "MA");
  const float n = Arg0(args, 1);
  for (int i = 0; i < ctx->bar_count; ++i) {
    // Bars that Sum left invalid are skipped, so that dividing the marker cannot turn it into a
    // valid-looking value.
    if (!fc::IsInvalid(F(out)[i])) F(out)[i] /= n;
  }
  return out;
}

// STD and Std differ only in case and give 1 and 2, so the result shows which row a name reached.
void* StdUpper(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("STD", args, nargs);
  F(out)[0] = 1;
  return out;
}
void* StdMixed(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("Std", args, nargs);
  F(out)[0] = 2;
  return out;
}
// Serves both the Count and COUNT rows and logs COUNT for either.
void* Count(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("COUNT", args, nargs);
  F(out)[0] = 3;
  return out;
}

// Registered as "FINANCE(7)" and still given the 7 as an argument, so the result is 700.
void* Finance(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("FINANCE", args, nargs);
  F(out)[0] = Arg0(args, 0) * 100;
  return out;
}

// PICK has two rows that differ in argument count; the result, 2 or 3, tells which was chosen.
void* Pick2(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("PICK2", args, nargs);
  F(out)[0] = 2;
  return out;
}
void* Pick3(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("PICK3", args, nargs);
  F(out)[0] = 3;
  return out;
}

void* Rgb(fc::CalcKernelContext*, void* out, void* const* args, int32_t) {
  const int r = static_cast<int>(Arg0(args, 0)), g = static_cast<int>(Arg0(args, 1)),
            b = static_cast<int>(Arg0(args, 2));
  // Packs red into the low byte, then green, then blue: 1, 2, 3 gives 1 + 512 + 196608 = 197121.
  // The masks keep the sum within 24 bits, which a float holds exactly.
  F(out)[0] = static_cast<float>((r & 0xFF) + ((256 * g) & 0xFFFF) + ((65536 * b) & 0xFFFFFF));
  return out;
}

// A text argument: its length, and all 256 bytes kept.
void* TextLen(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("TXT", args, nargs);
  // An explicit length keeps the bytes after the terminator, so tests can check the zero padding.
  RowTexts().assign(1, std::string(static_cast<const char*>(args[0]), fc::kTextBytes));
  F(out)[0] = static_cast<float>(strnlen(static_cast<const char*>(args[0]), fc::kTextBytes));
  return out;
}

// A per-bar text argument: each bar's text kept.
void* BarText(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  Record("BTXT", args, nargs);
  RowTexts().clear();
  for (int i = 0; i < ctx->bar_count; ++i)
    RowTexts().emplace_back(static_cast<const char*>(args[0]) + i * fc::kTextBytes);
  F(out)[0] = 0;
  return out;
}

// A per-bar text result: "bN" at bar N.
void* MakeBarText(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  Record("MKTXT", args, nargs);
  for (int i = 0; i < ctx->bar_count; ++i)
    std::snprintf(static_cast<char*>(out) + i * fc::kTextBytes, fc::kTextBytes, "b%d", i);
  return out;
}

// Up to four series, null past the written ones: the sum of the present ones' element 0.
void* VarArgs(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("VARG", args, nargs);
  float s = 0;
  for (int i = 0; i < nargs; ++i) {
    if (args[i]) s += F(args[i])[0];
  }
  F(out)[0] = s;
  return out;
}

// Leaves every bar but the last alone, as functions that compute a window do.
void* LastOnly(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  Record("LAST", args, nargs);
  if (ctx->bar_count > 0) F(out)[ctx->bar_count - 1] = F(args[0])[ctx->bar_count - 1];
  return out;
}

// Fills its argument in place and gives it: allowed, it says writes_args.
void* FillIn(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  Record("FILLIN", args, nargs);
  for (int i = 0; i < ctx->bar_count; ++i) F(args[0])[i] = 7;
  std::memcpy(out, args[0], sizeof(float) * static_cast<size_t>(ctx->bar_count));
  return out;
}

// The same write without declaring it.
void* BadWrite(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs) {
  Record("BADW", args, nargs);
  for (int i = 0; i < ctx->bar_count; ++i) F(args[0])[i] = 7;
  return out;
}

// Throws before writing a result or logging the call.
void* Boom(fc::CalcKernelContext*, void*, void* const*, int32_t) {
  throw std::runtime_error("boom");
}

void* NanRow(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  // Alternates the two kinds of non-finite value: NaN on even bars, infinity on odd ones.
  for (int i = 0; i < ctx->bar_count; ++i) F(out)[i] = i % 2 ? 1.0f / 0.0f : 0.0f / 0.0f;
  return out;
}

void* Ask(fc::CalcKernelContext*, void* out, void* const*, int32_t) {
  if (g_during_call) g_during_call();
  F(out)[0] = 0;
  return out;
}

// Drawing rows copy their arguments into the slots, as the real ones do.
void* Draw(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t nargs,
           const char* kinds, const char* name) {
  Record(name, args, nargs);
  // For these rows out is an array of pointers, one per drawing slot, not a float buffer.
  void** slots = static_cast<void**>(out);
  for (int i = 0; kinds[i] && i < nargs; ++i) {
    // An argument or slot that is null is skipped, and the others are still copied.
    if (!args[i] || !slots[i]) continue;
    const size_t n = static_cast<size_t>(ctx->bar_count);
    switch (kinds[i]) {
      case '2': std::memcpy(slots[i], args[i], 4 * n); break;
      case '0': F(slots[i])[0] = F(args[i])[0]; break;
      case '1': std::memcpy(slots[i], args[i], fc::kTextBytes); break;
      case 'B': std::memcpy(slots[i], args[i], fc::kTextBytes * n); break;
    }
  }
  return out;
}
void* StickLine(fc::CalcKernelContext* c, void* o, void* const* a, int32_t n) {
  return Draw(c, o, a, n, "22222", "STICKLINE");
}
void* DrawText(fc::CalcKernelContext* c, void* o, void* const* a, int32_t n) {
  return Draw(c, o, a, n, "22B", "DRAWTEXT");
}
void* DrawTextAbs(fc::CalcKernelContext* c, void* o, void* const* a, int32_t n) {
  return Draw(c, o, a, n, "001", "DRAWTEXTABS");
}
// Unlike the other drawing rows it writes five floats straight into out, so the buffer must hold
// five even when there are fewer bars.
void* DrawRectRel(fc::CalcKernelContext*, void* out, void* const* args, int32_t nargs) {
  Record("DRAWRECTREL", args, nargs);
  for (int i = 0; i < 5; ++i) F(out)[i] = Arg0(args, i);
  return out;
}

fc::CalcFunctionRecord Row(const char* name, const char* signature, fc::CalcFn fn,
                           uint8_t min_args = 0, uint8_t max_args = 0) {
  fc::CalcFunctionRecord r = MakeRow(name, signature, fn);
  r.min_args = min_args;
  r.max_args = max_args;
  return r;
}

// Skips the result kind, so "E22B" gives the draw signature "22B". The signature must have at
// least one character.
fc::CalcFunctionRecord DrawRow(const char* name, const char* signature, fc::CalcFn fn) {
  fc::CalcFunctionRecord r = MakeRow(name, signature, fn);
  // The argument kinds, without the result kind (DRAWRECTREL has a '2' in its place).
  std::snprintf(r.draw_signature, sizeof r.draw_signature, "%s", signature + 1);
  r.is_drawing = 1;
  return r;
}

}  // namespace

std::vector<fc::CalcFunctionRecord> FormulaTestRows() {
  std::vector<fc::CalcFunctionRecord> rows = {
      Row("REF", "222", &Ref),         Row("SUM", "222", &Sum),
      Row("MA", "222", &Ma),           Row("STD", "022", &StdUpper),
      Row("Std", "022", &StdMixed),    Row("Count", "022", &Count),
      Row("COUNT", "022", &Count),     Row("FINANCE(7)", "00", &Finance),
      Row("PICK", "022", &Pick2),      Row("PICK", "0222", &Pick3),
      Row("RGB", "0000", &Rgb),        Row("TXT", "01", &TextLen),
      Row("BTXT", "0B", &BarText),     Row("MKTXT", "B", &MakeBarText),
      Row("VARG", "02222", &VarArgs, 1, 4), Row("LAST", "22", &LastOnly),
      Row("FILLIN", "22", &FillIn),    Row("BADW", "22", &BadWrite),
      Row("BOOM", "2", &Boom),         Row("NANS", "2", &NanRow),
      Row("ASK", "0", &Ask),
      DrawRow("STICKLINE", "E22222", &StickLine),
      DrawRow("DRAWTEXT", "E22B", &DrawText),
      DrawRow("DRAWTEXTABS", "E001", &DrawTextAbs),
      DrawRow("DRAWRECTREL", "200000", &DrawRectRel),
  };
  // The index counts from 0 in the list above, so a row inserted before FILLIN would move this
  // flag to another row.
  rows[16].writes_args = 1;  // FILLIN
  return rows;
}

}  // namespace fc_test
