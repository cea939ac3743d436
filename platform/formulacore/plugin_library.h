// The loaded calcplug: its three exports checked at load, its calls kept inside try/catch so a
// throw becomes a log line, and dlclose at destruction. A plug-in crash cannot be caught;
// argument checks and the sanitizer builds guard against those.
//
// Thread safety: none; the root calls it on its own thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/formulacore/calc_abi.h"

namespace fc {

class PluginLibrary {
 public:
  // Opens `path` with RTLD_NOW|RTLD_LOCAL and checks the exports and the ABI version. Null,
  // with the reason in `error`, when any of that fails.
  static std::unique_ptr<PluginLibrary> Open(const std::string& path, std::string* error);

  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  // RegisterExternCalc. False when it threw.
  bool Register(RegisterFunctionFn reg, DataIOFn data_io);
  // RegisterTailForms, when the plug-in has it (newest-bar forms are optional); a throw is
  // logged and the forms given so far stay.
  void RegisterTailForms(RegisterTailFormFn reg);
  // NotifyDelICalcKernel; a throw is logged and swallowed.
  void Notify(CalcKernelContext* ctx, int32_t type, uint32_t a, int32_t b);

  const std::string& path() const { return path_; }

 private:
  using VersionFn = uint32_t (*)();
  using RegisterFn = int32_t (*)(RegisterFunctionFn, DataIOFn);
  using NotifyFn = int32_t (*)(CalcKernelContext*, int32_t, uint32_t, int32_t);
  using TailFormsFn = int32_t (*)(RegisterTailFormFn);

  PluginLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  void* handle_;
  std::string path_;
  RegisterFn register_ = nullptr;
  NotifyFn notify_ = nullptr;
  TailFormsFn tail_forms_ = nullptr;
};

}  // namespace fc
