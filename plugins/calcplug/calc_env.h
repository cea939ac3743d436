// One environment per live formula kernel, keyed by the kernel's name: work storage that the
// chip functions keep between calls. Not locked: a kernel's calls and notifications arrive one
// at a time on its own thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

class ICalcClassInterface {
 public:
  virtual int SetKernel(fc::CalcKernelContext* kernel) = 0;
  virtual int OnNotify(int code, unsigned sub_code, int value) = 0;
  virtual void Release() = 0;

 protected:
  virtual ~ICalcClassInterface() = default;
};

class CBasicEnvInfo : public ICalcClassInterface {
 public:
  static constexpr int32_t kExtraElements = 200;
  static constexpr int kWorkValueCount = 10;

  explicit CBasicEnvInfo(fc::CalcKernelContext* kernel) : kernel_(kernel) {}

  int SetKernel(fc::CalcKernelContext* kernel) override;
  // Code 84 re-sizes the work buffers (sub-codes 0-2 always, 3 only on a changed bar count).
  // Returns 0, or -1 when the buffers could not be allocated (they are then absent).
  int OnNotify(int code, unsigned sub_code, int value) override;
  void Release() override;

  fc::CalcKernelContext* kernel() const { return kernel_; }
  float* buffer_a() const { return buffer_a_; }
  float* buffer_b() const { return buffer_b_; }
  int32_t buffer_elements() const { return buffer_elements_; }
  uint32_t* work_values() { return work_values_; }
  int32_t remembered_bar_count() const { return remembered_bar_count_; }

  // WINNER on this environment's kernel: the share of the chips priced at or below `price`,
  // per bar, into `out`. Writes nothing without buffers covering every bar.
  void CalcWinner(const float* price, float* out);

 private:
  ~CBasicEnvInfo() override;
  bool Resize();
  void FreeBuffers();

  fc::CalcKernelContext* kernel_;
  float* buffer_a_ = nullptr;
  float* buffer_b_ = nullptr;
  int32_t buffer_elements_ = 0;
  uint32_t work_values_[kWorkValueCount] = {};
  int32_t remembered_bar_count_ = 0;
};

// The process-wide map from kernel name to environment. Destroying it (at unload) releases
// the environments still in it.
class EnvironmentMap {
 public:
  static EnvironmentMap& Get();
  ~EnvironmentMap();

  // The notification export's work; returns its result.
  int32_t Notify(fc::CalcKernelContext* kernel, int32_t type, uint32_t a, int32_t b);

  ICalcClassInterface* Find(const fc::CalcKernelContext* kernel) const;
  size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, ICalcClassInterface*> entries_;
};

}  // namespace calcplug
