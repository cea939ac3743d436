/*
 * Runs formulas through the calculation kernel on generated bars, with a fake host answering its
 * data requests. A test writes group files into a temporary folder, opens a root on it, which also
 * registers the host, loads a group, and then has a formula bound, calculated and its outputs
 * copied out. The host's answers depend only on the request, the bars and a few settings. Those
 * settings and the request counts are shared by the whole process, so a test that changes them has
 * to put them back.
 */
#include "shipped_set.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "platform/formulacore/gbk_text.h"

namespace formula_set {
namespace {

std::map<uint16_t, int32_t>& Counts() {
  static std::map<uint16_t, int32_t> counts;
  return counts;
}
// Takes precedence over any prepared capital pairs.
bool g_fail_capital = false;
// An empty list means that the host gives its default capital on every bar.
std::vector<fc::CapitalPair>& CapitalAnswer() {
  static std::vector<fc::CapitalPair> pairs;
  return pairs;
}

// A value per bar and request code that changes sign and size from bar to bar.
float HostValue(uint16_t code, uint32_t bar) {
  // The product wraps at 32 bits by design. The result is a multiple of 1000 between -10 and 10
  // million: code 200 at bar 0 leaves a remainder of 6264, which gives -3,736,000.
  const uint32_t h = (bar + 1) * 2654435761u ^ code * 40503u;
  return static_cast<float>(static_cast<int32_t>(h % 20001u) - 10000) * 1000.0f;
}

}  // namespace

// Text with no exact GBK form gives an empty string, the same as empty input.
std::string Gbk(const std::string& utf8) {
  std::string gbk;
  return fc::Utf8ToGbkExact(utf8, &gbk) ? gbk : std::string();
}

std::vector<fc::BarRecord> DayBars(int32_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> step(-0.3f, 0.3f), wick(0.0f, 0.25f);
  std::vector<fc::BarRecord> bars(static_cast<size_t>(count));
  float close = 20.0f;
  for (int32_t i = 0; i < count; ++i) {
    fc::BarRecord& b = bars[static_cast<size_t>(i)];
    // Twenty bars make a month and 240 a year, so dates keep rising: bar 20 is 1 February 2020 and
    // bar 245 is 6 January 2021.
    b.year = static_cast<uint16_t>(2020 + i / 240);
    b.month = static_cast<uint8_t>(1 + (i / 20) % 12);
    b.day = static_cast<uint8_t>(1 + i % 20);
    b.hour = 15;
    // Each bar opens at the previous close, so close must still hold the old value here.
    b.open = close;
    close = std::max(1.0f, close + step(rng));
    b.close = close;
    // The wicks are never negative, so high and low always enclose open and close.
    b.high = std::max(b.open, b.close) + wick(rng);
    b.low = std::max(0.5f, std::min(b.open, b.close) - wick(rng));
    b.volume = 100000 + static_cast<int64_t>(rng() % 900000);
    b.amount = static_cast<float>(b.volume) * (b.open + b.close) / 2;
  }
  return bars;
}

std::vector<fc::BarRecord> MinuteBars() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> step(-0.05f, 0.05f);
  std::vector<fc::BarRecord> bars;
  float price = 10.0f;
  for (int day = 0; day < 2; ++day) {
    for (int m = 0; m < 240; ++m) {
      fc::BarRecord b{};
      b.year = 2024;
      b.month = 3;
      b.day = static_cast<uint8_t>(4 + day);
      // Bars are stamped with the minute they end: m = 0 is 9:31, m = 119 is 11:30, m = 120 is
      // 13:01 and m = 239 is 15:00.
      const int minute = m < 120 ? 9 * 60 + 31 + m : 13 * 60 + 1 + (m - 120);
      b.hour = static_cast<uint8_t>(minute / 60);
      b.minute = static_cast<uint8_t>(minute % 60);
      price = std::max(1.0f, price + step(rng));
      b.open = b.high = b.low = b.close = price;
      b.volume = 1000 + static_cast<int64_t>(rng() % 50000);
      bars.push_back(b);
    }
  }
  return bars;
}

// Returns the number of items written, or -1 for a refusal. The request is counted first, so
// refused ones show in the counts too.
int32_t FakeHost(const fc::DataRequest* r) {
  ++Counts()[r->request];
  const bool day = r->ctx->period == fc::kPDay;
  switch (r->request) {
    case fc::kReqCapital: {
      if (g_fail_capital) return -1;
      auto* out = static_cast<fc::CapitalPair*>(r->out);
      const std::vector<fc::CapitalPair>& given = CapitalAnswer();
      if (!given.empty()) {
        // A short list answers only its own length and a long one is cut to the request: five
        // pairs for three bars give three.
        const uint32_t n = std::min<uint32_t>(r->count, static_cast<uint32_t>(given.size()));
        std::copy(given.begin(), given.begin() + n, out);
        return static_cast<int32_t>(n);
      }
      for (uint32_t i = 0; i < r->count; ++i) out[i] = {2.0e9f, 1.0e9f};
      return static_cast<int32_t>(r->count);
    }
    case fc::kReqQuote: {
      auto* q = static_cast<fc::QuoteSnapshot*>(r->out);
      *q = fc::QuoteSnapshot{};
      const fc::BarRecord& last = r->ctx->bars[r->ctx->bar_count - 1];
      q->open = last.open;
      q->high = last.high;
      q->low = last.low;
      q->price = last.close;
      // With a single bar there is no previous close, so that bar's open takes its place.
      q->prev_close = r->ctx->bar_count > 1 ? r->ctx->bars[r->ctx->bar_count - 2].close : last.open;
      return 1;
    }
    case fc::kReqMessageBox:
      return 0;
    default:
      break;
  }
  // Capital, quotes and message boxes are answered above for any period; everything else is
  // refused unless the bars are daily.
  if (!day) return -1;
  if (r->request >= fc::kReqMoneyFlow && r->request <= fc::kReqMoneyFlow + 3) {
    auto* out = static_cast<fc::MoneyFlowRecord*>(r->out);
    // The eight flows use the codes from the request upwards, so flow[1] of one request equals
    // flow[0] of the next. Their signs are removed, so no flow is negative.
    for (uint32_t i = 0; i < r->count; ++i) {
      out[i].reserved = 0;
      for (int k = 0; k < 8; ++k)
        out[i].flow[k] = std::fabs(HostValue(static_cast<uint16_t>(r->request + k), i));
    }
    return static_cast<int32_t>(r->count);
  }
  // The chip request is left out and falls through to the refusal, so a formula that needs it must
  // get its answer from the kernel.
  if (r->request >= 200 && r->request < 900 && r->request != fc::kReqChips) {
    auto* out = static_cast<float*>(r->out);
    for (uint32_t i = 0; i < r->count; ++i) out[i] = HostValue(r->request, i);
    return static_cast<int32_t>(r->count);
  }
  return -1;
}

// Uses find because indexing the map would add an entry for a code that was never asked for.
int32_t HostRequestsSeen(uint16_t code) {
  auto it = Counts().find(code);
  return it == Counts().end() ? 0 : it->second;
}
void ResetHostCounts() { Counts().clear(); }
void FailCapital(bool fail) { g_fail_capital = fail; }
void SetCapitalAnswer(std::vector<fc::CapitalPair> pairs) { CapitalAnswer() = std::move(pairs); }

ProgramFolder::ProgramFolder() {
  std::string templ = (std::filesystem::temp_directory_path() / "formula_set_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and creates the
  // directory under the resulting unique name.
  path_ = mkdtemp(templ.data());
  std::filesystem::create_directory(path_ + "/formulas");
}

ProgramFolder::~ProgramFolder() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void ProgramFolder::Write(const std::string& file, const std::string& text) const {
  // Binary mode keeps damaged bytes and newlines as given. The temporary stream closes at the end
  // of the statement, so the file is complete before a load reads it.
  std::ofstream(path_ + "/formulas/" + file, std::ios::binary) << text;
}

std::string ProgramFolder::ShippedText(int group) {
  std::ifstream in(std::string(FORMULA_FILES_DIR) + "/group" + std::to_string(group) + ".fml",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ShippedRoot::ShippedRoot(const std::string& folder) {
  root_ = fc::NewSelfFaceEx(fc::RootOptions{folder.c_str(), CALCPLUG_SO_PATH});
  // The registration is global and the destructor clears it, so two of these should not be alive
  // at once.
  fc::RegisterDataIO(&FakeHost);
}

ShippedRoot::~ShippedRoot() {
  fc::RegisterDataIO(nullptr);
  fc::DelSelfFace(root_);
}

RunResult RunFormula(int32_t id, int16_t period, const std::vector<fc::BarRecord>& bars,
              const std::vector<std::pair<std::string, float>>& params) {
  RunResult r;
  fc::ICalcKernel* k = fc::NewCalcKernel();
  r.bound = k->SetFormula(id, 0, 0);
  if (!r.bound) r.error = k->GetLastError();
  if (r.bound) {
    int32_t np = 0;
    fc::ParamRecord* p = k->GetParams(&np);
    for (const auto& [name, value] : params) {
      // Parameters are matched by name and a name the formula lacks is ignored. They are set
      // before Calc so that the calculation uses them.
      for (int32_t i = 0; i < np; ++i)
        if (name == p[i].name) p[i].value = value;
    }
    k->SetData(period, 1, "600000", bars.data(), static_cast<int32_t>(bars.size()), 0, 0);
    r.calculated = k->Calc();
    if (!r.calculated) r.error = k->GetLastError();
    int32_t n = 0;
    const fc::OutputRecord* out = k->GetOutputs(&n);
    for (int32_t i = 0; i < n; ++i) {
      r.records.push_back(out[i]);
      r.values.emplace_back();
      // An output without values still gets an empty list, so records and values keep the same
      // indexes. Otherwise one float per bar is copied.
      if (out[i].values) r.values.back().assign(out[i].values, out[i].values + bars.size());
      // The copied record still points at data obtained through the kernel, which is deleted
      // below, so the pointers are cleared and callers read r.values instead.
      for (fc::DrawArg& a : r.records.back().args) a.values = nullptr, a.text = nullptr;
      r.records.back().values = nullptr;
    }
  }
  fc::DelCalcKernel(k);
  return r;
}

}  // namespace formula_set
