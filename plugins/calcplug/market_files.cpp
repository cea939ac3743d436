/*
 * Turns dated text files into one float per bar. Each Calc function hands MarketFileSeries a file
 * name and whether its lines carry values; the file is read whole, ParseMarketText turns it into a
 * date map, and each bar's date is looked up there. Text and bars meet only through the key year *
 * 10000 + month * 100 + day, so both sides must build it alike. Nothing is kept between calls: the
 * file is read again each time.
 */
#include "plugins/calcplug/market_files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/debug_print.h"
#include "plugins/calcplug/text_helpers.h"

namespace calcplug {

namespace {

// Columns for a line like "2024-03-05 1.25"; the separators at 4, 7 and 10 are not looked at.
constexpr size_t kYearAt = 0, kMonthAt = 5, kDayAt = 8, kValueAt = 11;
constexpr size_t kMaxValueChars = 64;

// Leading decimal digits at `at`, at most `max_digits` of them; false when there is none.
bool Digits(std::string_view line, size_t at, size_t max_digits, int32_t* number) {
  // The callers ask for at most 4 digits, so n cannot overflow.
  int32_t n = 0;
  size_t i = at;
  for (; i < line.size() && i - at < max_digits && line[i] >= '0' && line[i] <= '9'; ++i) {
    n = n * 10 + (line[i] - '0');
  }
  // Also taken when `at` lies past the end, which spares the callers a length check.
  if (i == at) return false;
  *number = n;
  return true;
}

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ParseMarketLine(std::string_view line, bool with_value, int32_t* yyyymmdd, float* value) {
  int32_t year = 0, month = 0, day = 0;
  if (!Digits(line, kYearAt, 4, &year) || !Digits(line, kMonthAt, 2, &month) ||
      !Digits(line, kDayAt, 2, &day)) {
    return false;
  }
  // Plain ranges, not a calendar: day 31 passes in every month.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  *yyyymmdd = year * 10000 + month * 100 + day;
  *value = 1.0f;
  if (!with_value) return true;
  if (line.size() <= kValueAt) return false;
  // strtod needs a terminated copy; a value has no business being longer than this.
  const std::string_view rest = line.substr(kValueAt, kMaxValueChars);
  const std::string field(rest.begin(), rest.end());
  const char* begin = field.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // Only a missing number fails; text after it, such as the '\r' of a CRLF line, is ignored.
  if (end == begin) return false;
  const float f = static_cast<float>(v);
  // strtod accepts "inf" and "nan", and 1e39 is finite as a double but too large for a float,
  // hence both tests.
  if (!std::isfinite(v) || !std::isfinite(f)) return false;
  *value = f;
  return true;
}

std::unordered_map<int32_t, float> ParseMarketText(std::string_view text, bool with_value) {
  std::unordered_map<int32_t, float> by_date;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    // Advanced before the `continue` below, so a skipped line cannot stall the loop.
    begin = end + 1;
    int32_t date = 0;
    float value = 0;
    if (line.empty() || !ParseMarketLine(line, with_value, &date, &value)) continue;
    // emplace leaves an existing key alone; assigning instead would let the last line win.
    by_date.emplace(date, value);
  }
  return by_date;
}

void* MarketFileSeries(fc::CalcKernelContext* ctx, void* out, const char* file, bool with_value) {
  if (!ctx->base_dir) return out;
  const std::string path = std::string(ctx->base_dir) + "/data/special/" + file;
  DebugPrint("%s\r\n", path.c_str());
  // Read-only: the program folder may not be writable.
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return out;
  const int64_t length = GetFileLength(f.get());
  // Must precede the cast to size_t, which would turn -1 into a huge size.
  if (length < 0) return out;
  if (length > kMaxMarketFileBytes) {
    DebugPrint("%s: %lld bytes, over the limit of %lld; ignored", path.c_str(),
               static_cast<long long>(length), static_cast<long long>(kMaxMarketFileBytes));
    return out;
  }
  std::string text(static_cast<size_t>(length), '\0');
  // Cuts the text to what was really read, so a short read leaves no zero bytes at the end.
  text.resize(std::fread(&text[0], 1, text.size(), f.get()));
  f.reset();
  const std::unordered_map<int32_t, float> by_date = ParseMarketText(text, with_value);

  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars) return out;
  float* series = static_cast<float*>(out);
  for (int32_t k = 0; k < count; ++k) {
    const fc::BarRecord& b = ctx->bars[k];
    const auto it = by_date.find(b.year * 10000 + b.month * 100 + b.day);
    series[k] = it == by_date.end() ? 0.0f : it->second;
  }
  return out;
}

void* CalcINDEXDPD(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return MarketFileSeries(ctx, out, "DPD.txt", false);
}
void* CalcDPTZ1(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return MarketFileSeries(ctx, out, "dptz1.txt", true);
}
void* CalcDPTZ2(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return MarketFileSeries(ctx, out, "dptz2.txt", true);
}
void* CalcDPTZ3(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return MarketFileSeries(ctx, out, "dptz3.txt", true);
}
void* CalcDPTZ4(fc::CalcKernelContext* ctx, void* out, void* const*, int32_t) {
  return MarketFileSeries(ctx, out, "dptz4.txt", true);
}

}  // namespace calcplug
