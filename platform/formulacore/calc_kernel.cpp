#include "platform/formulacore/calc_kernel.h"

#include <atomic>
#include <cstring>
#include <new>

#include "platform/formulacore/formula_root.h"
#include "platform/formulacore/kernel_data_io.h"
#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

// Kernel names key the plug-in's per-kernel environments, so a name is never handed out twice
// in a process, not even across roots.
std::atomic<uint32_t> g_kernel_serial{0};

}  // namespace

CalcKernel::CalcKernel(FormulaRoot* root, uint32_t serial) : root_(root) {
  ctx_.abi_version = kAbiVersion;
  ctx_.period = kPDay;
  ctx_.request_flag = 1;
  ctx_.full_calc = 1;
  ctx_.current_bar = -1;
  ctx_.base_dir = root->folder().c_str();
  ctx_.data_io = &KernelDataIO;
  std::snprintf(ctx_.kernel_name, sizeof ctx_.kernel_name, "K%08x", serial);
}

bool CalcKernel::Fail(std::string error) {
  last_error_ = std::move(error);
  return false;
}

bool CalcKernel::SetFormula(int32_t id, int32_t, int32_t) {
  if (!root_->OnRootThread("SetFormula")) return false;
  const StoredFormula* stored = root_->store().FindById(id);
  if (!stored) return Fail(FormatText("unknown formula id %d", id));
  formula_ = stored;
  params_ = stored->params;
  for (ParamRecord& p : params_) p.value = p.default_value;
  last_error_.clear();
  return true;
}

bool CalcKernel::SetData(int16_t period, uint16_t market, const char* code, const BarRecord* bars,
                         int32_t count, uint8_t exrights, int32_t) {
  if (!root_->OnRootThread("SetData")) return false;
  // Callers size their reads from bar_count, so a cut count would send them past the arrays:
  // an out-of-range count is refused and the previous bars stay.
  if (count < 0 || count > kMaxBars)
    return Fail(
        FormatText("SetData: bar count %d outside 0..%d; previous bars kept", count, kMaxBars));
  if (count > 0 && !bars) return Fail("SetData: no bars given; previous bars kept");
  const size_t code_len = code ? strnlen(code, sizeof ctx_.code) : 0;
  if (code_len >= sizeof ctx_.code)
    return Fail("SetData: security code longer than 15 bytes; previous bars kept");
  std::vector<BarRecord> copy;
  try {
    copy.assign(bars, bars + count);
  } catch (const std::bad_alloc&) {
    return Fail(FormatText("SetData: no memory for %d bars; previous bars kept", count));
  }
  const bool length_changed = !has_data_ || ctx_.bar_count != count;
  bars_.swap(copy);
  has_data_ = true;
  ctx_.period = period == kPTodayIntraday ? static_cast<int16_t>(kPIntraday) : period;
  ctx_.market = market;
  std::memset(ctx_.code, 0, sizeof ctx_.code);
  if (code_len) std::memcpy(ctx_.code, code, code_len);
  ctx_.bar_count = count;
  ctx_.bars = bars_.empty() ? nullptr : bars_.data();
  ctx_.exrights = exrights;
  ctx_.current_bar = count - 1;
  ctx_.first_visible_bar = 0;
  last_error_.clear();
  if (length_changed && root_->plugin()) root_->plugin()->Notify(&ctx_, kNotifyDataLength, 0, 0);
  return true;
}

bool CalcKernel::Calc() {
  if (!root_->OnRootThread("Calc")) return false;
  if (!formula_) return Fail("Calc: no formula bound");
  return Fail("Calc: this kernel build has no formula evaluator");
}

ParamRecord* CalcKernel::GetParams(int32_t* count) {
  if (count) *count = 0;
  if (!root_->OnRootThread("GetParams") || params_.empty()) return nullptr;
  if (count) *count = static_cast<int32_t>(params_.size());
  return params_.data();
}

const OutputRecord* CalcKernel::GetOutputs(int32_t* count) {
  if (count) *count = 0;
  root_->OnRootThread("GetOutputs");
  return nullptr;
}

const char* CalcKernel::GetLastError() {
  if (!root_->OnRootThread("GetLastError")) return "called off the formula root's thread";
  return last_error_.c_str();
}

ICalcKernel* NewCalcKernel() {
  FormulaRoot* root = FormulaRoot::Current();
  if (!root) {
    KernelLog(platform::LogLevel::kError, "NewCalcKernel: no formula root");
    return nullptr;
  }
  if (!root->OnRootThread("NewCalcKernel")) return nullptr;
  auto* kernel = new CalcKernel(root, ++g_kernel_serial);
  root->AddKernel(kernel);
  if (root->plugin()) root->plugin()->Notify(kernel->context(), kNotifyCreated, 0, 0);
  return kernel;
}

void DelCalcKernel(ICalcKernel* face) {
  if (!face) return;
  FormulaRoot* root = FormulaRoot::Current();
  if (root && !root->OnRootThread("DelCalcKernel")) return;
  if (!root || !root->IsLiveKernel(face)) {
    KernelLog(platform::LogLevel::kError, "DelCalcKernel: not a live kernel; ignored");
    return;
  }
  auto* kernel = static_cast<CalcKernel*>(face);
  if (root->plugin()) root->plugin()->Notify(kernel->context(), kNotifyDeleted, 0, 0);
  root->RemoveKernel(kernel);
  delete kernel;
}

}  // namespace fc
