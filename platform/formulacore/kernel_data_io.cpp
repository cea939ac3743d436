#include "platform/formulacore/kernel_data_io.h"

#include <atomic>
#include <vector>

#include "platform/formulacore/calc_kernel.h"
#include "platform/formulacore/formula_root.h"
#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

std::atomic<DataIOFn> g_host{nullptr};

// Request 400: the kernel's own bars and the host's share capital (103) give the chip lists;
// `out` is one list pointer per bar. Without the capital answer there is nothing to build.
int32_t AnswerChips(CalcKernel* kernel, const DataRequest* request, DataIOFn host) {
  const CalcKernelContext* ctx = request->ctx;
  const int32_t bars = ctx->bar_count;
  if (!host || !request->out || bars <= 0 || !ctx->bars) return -1;
  if (request->count < static_cast<uint32_t>(bars)) return -1;
  std::vector<int32_t> dates(static_cast<size_t>(bars));
  for (int32_t i = 0; i < bars; ++i) {
    const BarRecord& b = ctx->bars[i];
    dates[static_cast<size_t>(i)] = b.year * 10000 + b.month * 100 + b.day;
  }
  std::vector<CapitalPair> capital(static_cast<size_t>(bars), CapitalPair{0, 0});
  DataRequest ask = *request;
  ask.request = kReqCapital;
  ask.out = capital.data();
  ask.count = static_cast<uint32_t>(bars);
  ask.extra = dates.data();
  const int32_t answered = host(&ask);
  if (answered <= 0) return -1;
  ChipLists& lists = kernel->chip_lists();
  lists.Build(ctx->bars, bars, capital.data(), answered < bars ? answered : bars);
  auto** out = static_cast<const CostList**>(request->out);
  for (int32_t i = 0; i < bars; ++i) out[i] = lists.ListAt(i);
  return bars;
}

}  // namespace

void RegisterDataIO(DataIOFn host) { g_host.store(host); }

int32_t KernelDataIO(const DataRequest* request) {
  FormulaRoot* root = FormulaRoot::Current();
  if (!root || !root->OnRootThread("a data request", /*during_calc=*/true)) return -1;
  // The context is the plug-in's word for which kernel asks; only a live one reaches the host.
  if (!request || !request->ctx || !root->IsLiveContext(request->ctx)) {
    KernelLog(platform::LogLevel::kError, "data request without a live kernel's context; refused");
    return -1;
  }
  DataIOFn host = g_host.load();
  // Chip lists are built by the kernel itself; the host never sees request 400.
  if (request->request == kReqChips) return AnswerChips(root->KernelOf(request->ctx), request, host);
  return host ? host(request) : -1;
}

}  // namespace fc
