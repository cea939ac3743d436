// A test host for the formula plug-in that behaves as the formula kernel does towards it:
// registration, kernel life notifications, calls by name and argument count with the kernel's
// argument layout, and data requests answered from scripted replies and recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace calc_host {

struct PluginExports {
  uint32_t (*abi_version)() = nullptr;
  int32_t (*register_extern_calc)(fc::RegisterFunctionFn, fc::DataIOFn) = nullptr;
  int32_t (*notify)(fc::CalcKernelContext*, int32_t, uint32_t, int32_t) = nullptr;
};

// The exports of a library opened with dlopen(RTLD_NOW | RTLD_LOCAL); closed on destruction.
class LoadedPlugin {
 public:
  static std::unique_ptr<LoadedPlugin> Open(const std::string& path, std::string* error);
  ~LoadedPlugin();
  const PluginExports& exports() const { return exports_; }

 private:
  LoadedPlugin() = default;
  void* handle_ = nullptr;
  PluginExports exports_;
};

// One argument as a formula passes it.
struct Arg {
  enum class Kind { kNumber, kSeries, kText };
  Kind kind = Kind::kNumber;
  float number = 0;
  std::vector<float> series;
  std::string text;
  static Arg Number(float v) { Arg a; a.kind = Kind::kNumber; a.number = v; return a; }
  static Arg Series(std::vector<float> v) { Arg a; a.kind = Kind::kSeries; a.series = std::move(v); return a; }
  static Arg Text(std::string t) { Arg a; a.kind = Kind::kText; a.text = std::move(t); return a; }
};

struct RecordedRequest {
  bool ctx_set = false;
  const fc::CalcKernelContext* ctx = nullptr;
  std::string code;
  uint16_t market = 0, request = 0;
  uint32_t count = 0;
  uint8_t flag = 0;
  bool dates_zero = true;
  const void* extra = nullptr;
};

class CalcHost;

// One kernel instance: its context and bars. Created and deleted with the life notifications.
class Kernel {
 public:
  ~Kernel();
  // Copies the bars; notifies a data-length change (sub-code 0) when the count changed.
  void SetBars(std::vector<fc::BarRecord> bars);
  // A bar count without bar records (functions that read only their arguments).
  void SetBarCount(int32_t count);
  fc::CalcKernelContext& ctx() { return ctx_; }
  int32_t last_notify_result() const { return last_notify_result_; }

 private:
  friend class CalcHost;
  explicit Kernel(CalcHost* host);
  void CountChanged(int32_t old_count);
  CalcHost* host_;
  fc::CalcKernelContext ctx_{};
  std::vector<fc::BarRecord> bars_;
  int32_t last_notify_result_ = 0;
  bool data_seen_ = false;
};

struct CallResult {
  bool called = false;               // a row matched and its function ran
  const fc::CalcFunctionRecord* row = nullptr;
  bool returned_output = false;     // the function returned its output pointer
  std::vector<float> out;            // bar_count floats (slot 0 for drawing rows)
  std::vector<unsigned char> text_out;  // text results instead: 256 bytes, or 256 per bar
  std::vector<std::vector<float>> args_after;  // every number or series argument after the call
  // Drawing rows: the bytes of output slots 1 .. 31 after the call (empty for a null slot).
  std::vector<std::vector<unsigned char>> slots_after;
};

class CalcHost {
 public:
  // Registers with the plug-in and collects its rows.
  explicit CalcHost(const PluginExports& exports);
  // Sends the kernel-less deletion notification, as the kernel does before unloading.
  ~CalcHost();

  const std::vector<fc::CalcFunctionRecord>& rows() const { return rows_; }
  // Every scratch pointer the registration passed, and whether each pointed at 500 zero bytes.
  const std::vector<const void*>& scratch_pointers() const { return scratch_pointers_; }
  bool scratch_always_zero() const { return scratch_always_zero_; }

  std::unique_ptr<Kernel> NewKernel();

  // The row a call NAME(args) binds: exact name first, else the only case-insensitive match
  // (by function), chosen by argument count; the first of equal rows wins.
  const fc::CalcFunctionRecord* Find(const std::string& name, int32_t nargs) const;

  // Calls a row as the kernel does: each argument in a buffer of exactly its size (numbers
  // broadcast over the bars, texts in 256-byte slots), the output prefilled invalid, or with
  // `prefill` when given (its bytes, as far as they fit, for a text result).
  CallResult Call(Kernel& kernel, const std::string& name, const std::vector<Arg>& args,
                  const std::vector<float>* prefill = nullptr);

  // Scripted replies per request code; unanswered requests return -1.
  void Answer(uint16_t request, std::function<int32_t(const fc::DataRequest&)> reply);
  const std::vector<RecordedRequest>& requests() const { return requests_; }

  const PluginExports& exports() const { return exports_; }

 private:
  friend class Kernel;
  static int32_t DataIO(const fc::DataRequest* request);
  static int32_t Collect(const fc::CalcFunctionRecord* row, void* scratch);

  PluginExports exports_;
  std::vector<fc::CalcFunctionRecord> rows_;
  std::vector<const void*> scratch_pointers_;
  bool scratch_always_zero_ = true;
  std::map<uint16_t, std::function<int32_t(const fc::DataRequest&)>> replies_;
  std::vector<RecordedRequest> requests_;
};

// A bar series of `count` bars from a list of closes (open = high = low = close, date counting
// days from 2024-01-02, volume 1000 shares).
std::vector<fc::BarRecord> BarsFromCloses(const std::vector<float>& closes);

}  // namespace calc_host
