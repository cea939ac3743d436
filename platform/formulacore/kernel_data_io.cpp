#include "platform/formulacore/kernel_data_io.h"

#include <atomic>

#include "platform/formulacore/formula_root.h"
#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

std::atomic<DataIOFn> g_host{nullptr};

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
  // Chip lists are built by the kernel itself from its bars; until then nobody answers them.
  if (request->request == kReqChips) return -1;
  DataIOFn host = g_host.load();
  return host ? host(request) : -1;
}

}  // namespace fc
