/*
 * Keeps work buffers for each named formula kernel and follows that kernel's notifications.
 * EnvironmentMap::Notify looks the environment up by name, creates or releases it, and hands other
 * codes to OnNotify, which sizes the buffers to the bar count. Buffers stay null until a
 * data-length notification succeeds, and that needs an earlier creation. The map owns the
 * environments and frees them through Release.
 */
#include "plugins/calcplug/calc_env.h"

#include <new>

#include "plugins/calcplug/debug_print.h"

namespace calcplug {

namespace {

// The scan is bounded by the array, so a name that fills it without a terminator still gives a
// key. Kernels with equal names share one environment.
std::string KernelKey(const fc::CalcKernelContext* kernel) {
  const char* name = kernel->kernel_name;
  size_t n = 0;
  while (n < sizeof kernel->kernel_name && name[n] != '\0') ++n;
  return std::string(name, n);
}

}  // namespace

int CBasicEnvInfo::SetKernel(fc::CalcKernelContext* kernel) {
  kernel_ = kernel;
  return 1;
}

int CBasicEnvInfo::OnNotify(int code, unsigned sub_code, int /*value*/) {
  if (code != fc::kNotifyDataLength || !kernel_) return 0;
  if (sub_code <= 2) {
    remembered_bar_count_ = kernel_->bar_count;
    return Resize() ? 0 : -1;
  }
  if (sub_code == 3 && kernel_->bar_count != remembered_bar_count_) return Resize() ? 0 : -1;
  return 0;
}

void CBasicEnvInfo::Release() { delete this; }

CBasicEnvInfo::~CBasicEnvInfo() { FreeBuffers(); }

void CBasicEnvInfo::FreeBuffers() {
  delete[] buffer_a_;
  delete[] buffer_b_;
  buffer_a_ = buffer_b_ = nullptr;
  buffer_elements_ = 0;
}

// Frees first, so old contents are lost and a failure leaves both buffers null; on success their
// floats start uninitialised.
bool CBasicEnvInfo::Resize() {
  FreeBuffers();
  for (uint32_t& v : work_values_) v = 0;
  // Widened before the addition so a bar count near the 32-bit limit cannot overflow; 1000 bars
  // give 1200 elements.
  const int64_t elements = static_cast<int64_t>(kernel_->bar_count) + kExtraElements;
  // The element count must fit a 32-bit byte count; anything else is refused up front.
  if (elements <= 0 || elements * static_cast<int64_t>(sizeof(float)) > UINT32_MAX) {
    DebugPrint("calcplug: cannot size work buffers for %d bars", kernel_->bar_count);
    return false;
  }
  buffer_a_ = new (std::nothrow) float[elements];
  buffer_b_ = new (std::nothrow) float[elements];
  if (!buffer_a_ || !buffer_b_) {
    FreeBuffers();
    DebugPrint("calcplug: out of memory for work buffers of %d bars", kernel_->bar_count);
    return false;
  }
  buffer_elements_ = static_cast<int32_t>(elements);
  return true;
}

EnvironmentMap& EnvironmentMap::Get() {
  static EnvironmentMap map;
  return map;
}

EnvironmentMap::~EnvironmentMap() {
  for (auto& entry : entries_) {
    if (entry.second) entry.second->Release();
  }
  entries_.clear();
}

ICalcClassInterface* EnvironmentMap::Find(const fc::CalcKernelContext* kernel) const {
  if (!kernel) return nullptr;
  auto it = entries_.find(KernelKey(kernel));
  return it == entries_.end() ? nullptr : it->second;
}

int32_t EnvironmentMap::Notify(fc::CalcKernelContext* kernel, int32_t type, uint32_t a,
                               int32_t b) {
  int32_t result = 0;
  if (kernel) {
    const std::string key = KernelKey(kernel);
    auto it = entries_.find(key);
    if (it == entries_.end() && type == fc::kNotifyCreated) {
      it = entries_.emplace(key, new CBasicEnvInfo(kernel)).first;
    }
    if (it == entries_.end() || !it->second) return 0;
    if (type == fc::kNotifyCreated) {
      // A repeated creation under the same name rebinds the existing environment to the new kernel
      // and keeps its buffers.
      it->second->SetKernel(kernel);
    } else if (type == fc::kNotifyDeleted) {
      it->second->Release();
      entries_.erase(it);
    } else {
      result = it->second->OnNotify(type, a, b);
    }
    return result;
  }
  // Without a kernel: a broadcast. Creation has no kernel to bind, so it does nothing.
  if (type == fc::kNotifyCreated) return 0;
  for (auto& entry : entries_) {
    if (!entry.second) continue;
    if (type == fc::kNotifyDeleted) {
      // Entries stay in the map until the clear after the loop, since erasing here would
      // invalidate the iterator in use.
      entry.second->Release();
    } else if (entry.second->OnNotify(type, a, b) != 0) {
      result = -1;
    }
  }
  if (type == fc::kNotifyDeleted) entries_.clear();
  return result;
}

}  // namespace calcplug
