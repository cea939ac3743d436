// The chip functions: WINNER, LWINNER, PWINNER and COSTEX build the distribution from the bars
// and the per-bar tradable shares; PPART needs only volumes; COST reads the distribution the
// kernel computes (request 400). All run over every bar whatever the mode.
#include <cmath>
#include <cstring>
#include <vector>

#include "plugins/calcplug/calc_env.h"
#include "plugins/calcplug/calc_functions.h"
#include "plugins/calcplug/calc_series.h"
#include "plugins/calcplug/chip_grid.h"
#include "plugins/calcplug/data_requests.h"
#include "plugins/calcplug/data_slot.h"

namespace calcplug {

namespace {

constexpr float kMinTradable = 0.0001f;

// The tradable shares of every bar, or empty when the host has none to give.
std::vector<float> TradableShares(const fc::CalcKernelContext* ctx) {
  std::vector<fc::CapitalPair> capital(static_cast<size_t>(ctx->bar_count));
  int32_t records = 0;
  if (!LoadCapitalSeries(ctx, capital.data(), &records)) return {};
  std::vector<float> tradable(capital.size());
  for (size_t i = 0; i < capital.size(); ++i) tradable[i] = capital[i].tradable_shares;
  return tradable;
}

// A window count read from the last element: none when it is not positive or no window of it
// fits in the bars.
int32_t WindowBars(const void* arg, int32_t count) {
  const int32_t n = TruncToInt(static_cast<const float*>(arg)[count - 1]);
  return n <= 0 || n > count ? 0 : n;
}

// LWINNER and PWINNER: per bar i from n - 1 on, the share of the chips of bars
// [first(i), last(i)] priced at or below P[i].
template <typename Range>
void* WindowWinner(fc::CalcKernelContext* ctx, void* out_p, void* const* args, Range range) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars) return out_p;
  const int32_t n = WindowBars(args[0], count);
  if (n == 0) return out_p;
  const std::vector<float> tradable = TradableShares(ctx);
  if (tradable.empty()) return out_p;
  const float* price = static_cast<const float*>(args[1]);
  float* out = static_cast<float*>(out_p);
  ChipGrid grid;
  for (int32_t i = n - 1; i < count; ++i) {
    int32_t first = 0, last = 0;
    range(i, n, &first, &last);
    if (!grid.Reset(ctx->bars, first, last)) return out_p;
    double part = 0, total = 0;
    if (!grid.empty()) {
      for (int32_t j = first; j <= last; ++j) {
        if (tradable[j] < kMinTradable) continue;
        grid.AddBar(ctx->bars[j], tradable[j]);
      }
      grid.Ratio(price[i], &part, &total);
    }
    if (total > 0 && part > 0 && total >= part) {
      out[i] = static_cast<float>(part / total);
    } else if (i > 0) {
      out[i] = out[i - 1];
    }
  }
  return out_p;
}

}  // namespace

void CBasicEnvInfo::CalcWinner(const float* price, float* out) {
  const fc::CalcKernelContext* ctx = kernel_;
  const int32_t count = ctx ? ctx->bar_count : 0;
  if (count <= 0 || !ctx->bars) return;
  // The buffers exist only after a data-length notification and must cover every bar.
  if (!buffer_a_ || !buffer_b_ || buffer_elements_ < count) return;
  std::vector<fc::CapitalPair> capital(static_cast<size_t>(count));
  int32_t records = 0;
  if (LoadCapitalSeries(ctx, capital.data(), &records)) {
    for (int32_t i = 0; i < count; ++i) {
      buffer_a_[i] = capital[i].total_shares;
      buffer_b_[i] = capital[i].tradable_shares;
    }
  }
  if (count < 2) return;
  ChipGrid grid;
  if (!grid.Reset(ctx->bars, 0, count - 1) || grid.empty()) return;
  const float bounds[2] = {static_cast<float>(grid.lo()), static_cast<float>(grid.hi())};
  std::memcpy(&work_values_[0], &bounds[0], sizeof(float));
  std::memcpy(&work_values_[1], &bounds[1], sizeof(float));
  for (int32_t j = 0; j < count; ++j) {
    if (buffer_b_[j] < kMinTradable) return;  // later bars keep their output
    grid.AddBar(ctx->bars[j], buffer_b_[j]);
    double part = 0, total = 0;
    grid.Ratio(price[j], &part, &total);
    if (total > 0) {
      out[j] = static_cast<float>(part / total);
    } else if (j > 0) {
      out[j] = out[j - 1];
    }
  }
}

void* CalcWINNER(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  // A drawing-form row: the result goes to the block's first slot.
  float* slot = static_cast<float*>(static_cast<void* const*>(out)[0]);
  if (!slot) return out;
  auto* env = dynamic_cast<CBasicEnvInfo*>(EnvironmentMap::Get().Find(ctx));
  if (env) env->CalcWinner(static_cast<const float*>(args[0]), slot);
  return out;
}

void* CalcLWINNER(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return WindowWinner(ctx, out, args, [](int32_t i, int32_t n, int32_t* first, int32_t* last) {
    *first = i - n + 1;
    *last = i;
  });
}

void* CalcPWINNER(fc::CalcKernelContext* ctx, void* out, void* const* args, int32_t) {
  return WindowWinner(ctx, out, args, [](int32_t i, int32_t n, int32_t* first, int32_t* last) {
    *first = 0;
    *last = i - n + 1;
  });
}

void* CalcCOSTEX(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars) return out_p;
  const std::vector<float> tradable = TradableShares(ctx);
  if (tradable.empty()) return out_p;
  ChipGrid grid;
  if (!grid.Reset(ctx->bars, 0, count - 1) || grid.empty()) return out_p;
  const float* p1 = static_cast<const float*>(args[0]);
  const float* p2 = static_cast<const float*>(args[1]);
  float* out = static_cast<float*>(out_p);
  for (int32_t j = 0; j < count; ++j) {
    if (tradable[j] < kMinTradable) continue;
    grid.AddBar(ctx->bars[j], tradable[j]);
    double s1 = 0, w1 = 0, s2 = 0, w2 = 0;
    grid.CostBelow(p1[j], &s1, &w1);
    grid.CostBelow(p2[j], &s2, &w2);
    const double d = s1 - s2;
    if (std::fabs(d) > 0.001) {
      out[j] = static_cast<float>(d / (w1 - w2));
    } else if (j > 0) {
      out[j] = out[j - 1];
    }
  }
  return out_p;
}

void* CalcPPART(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (count <= 0 || !ctx->bars) return out_p;
  const int32_t n = WindowBars(args[0], count);
  if (n == 0) return out_p;
  const std::vector<float> tradable = TradableShares(ctx);
  if (tradable.empty()) return out_p;
  float* out = static_cast<float*>(out_p);
  for (int32_t i = n; i < count; ++i) {
    float sum = 0;
    for (int32_t j = i - n; j < i; ++j) sum += static_cast<float>(static_cast<double>(ctx->bars[j].volume));
    if (tradable[i] > kMinTradable) out[i] = 1.0f - sum / tradable[i];
  }
  return out_p;
}

void* CalcCOST(fc::CalcKernelContext* ctx, void* out_p, void* const* args, int32_t) {
  const int32_t count = ctx->bar_count;
  if (!GetDataIO() || count <= 0) return out_p;
  const double pct = static_cast<const float*>(args[0])[count - 1] / 100.0;
  if (!(pct >= 0.000001 && pct <= 1.0)) return out_p;
  std::vector<const fc::CostList*> lists(static_cast<size_t>(count * 1.5 + 100), nullptr);
  if (RequestRecord(ctx, fc::kReqChips, lists.data(), static_cast<uint32_t>(count)) < 0) {
    return out_p;
  }
  float* out = static_cast<float*>(out_p);
  for (int32_t k = 0; k < count; ++k) {
    const fc::CostList* list = lists[k];
    if (!list || list->count <= 0 || !list->entries) continue;
    const double total = list->entries[list->count - 1].cumulative;
    if (total == 0) continue;
    for (int32_t e = 0; e < list->count; ++e) {
      if (list->entries[e].cumulative / total >= pct) {
        out[k] = static_cast<float>(list->entries[e].price);
        break;
      }
    }
  }
  return out_p;
}

}  // namespace calcplug
