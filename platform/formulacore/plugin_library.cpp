/*
 * Loads a calculation plug-in as a shared library, resolves its entry points and forwards the
 * kernel's calls to them. Open() must find the required exports and a matching interface version
 * before a caller gets an object, so the later methods call register_ and notify_ without null
 * checks. What the called exports throw is caught here and reported through KernelLog, or through
 * the error string while opening.
 */
#include "platform/formulacore/plugin_library.h"

#include <dlfcn.h>

#include "platform/formulacore/kernel_log.h"

namespace fc {

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::string& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    *error = FormatText("cannot load the plug-in %s: %s", path.c_str(), why ? why : "unknown");
    return nullptr;
  }
  // The object owns the handle from here on, so each early return below unloads the library
  // through the destructor.
  std::unique_ptr<PluginLibrary> lib(new PluginLibrary(handle, path));
  auto version = reinterpret_cast<VersionFn>(dlsym(handle, "CalcPlugAbiVersion"));
  lib->register_ = reinterpret_cast<RegisterFn>(dlsym(handle, "RegisterExternCalc"));
  lib->notify_ = reinterpret_cast<NotifyFn>(dlsym(handle, "NotifyDelICalcKernel"));
  // A null here is accepted: the export is left out of the check below and RegisterTailForms()
  // returns early.
  lib->tail_forms_ = reinterpret_cast<TailFormsFn>(dlsym(handle, "RegisterTailForms"));
  const char* missing = !version          ? "CalcPlugAbiVersion"
                        : !lib->register_ ? "RegisterExternCalc"
                        : !lib->notify_   ? "NotifyDelICalcKernel"
                                          : nullptr;
  if (missing) {
    *error = FormatText("the plug-in %s lacks the export %s", path.c_str(), missing);
    return nullptr;
  }
  uint32_t found = 0;
  try {
    found = version();
  } catch (...) {
    *error = FormatText("the plug-in %s threw from CalcPlugAbiVersion", path.c_str());
    return nullptr;
  }
  if (found != kAbiVersion) {
    *error = FormatText("the plug-in %s speaks interface version %u, the kernel %u", path.c_str(),
                        found, kAbiVersion);
    return nullptr;
  }
  return lib;
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

bool PluginLibrary::Register(RegisterFunctionFn reg, DataIOFn data_io) {
  try {
    const int32_t rc = register_(reg, data_io);
    // A nonzero result is only logged; false is kept for a throw, so the return value does not
    // tell 0 from 3.
    if (rc != 0)
      KernelLog(platform::LogLevel::kWarn, FormatText("RegisterExternCalc returned %d", rc));
    return true;
  } catch (...) {
    KernelLog(platform::LogLevel::kError, "the plug-in threw from RegisterExternCalc");
    return false;
  }
}

void PluginLibrary::RegisterTailForms(RegisterTailFormFn reg) {
  if (!tail_forms_) return;
  try {
    tail_forms_(reg);
  } catch (...) {
    KernelLog(platform::LogLevel::kError, "the plug-in threw from RegisterTailForms");
  }
}

void PluginLibrary::Notify(CalcKernelContext* ctx, int32_t type, uint32_t a, int32_t b) {
  try {
    notify_(ctx, type, a, b);
  } catch (...) {
    KernelLog(platform::LogLevel::kError,
              FormatText("the plug-in threw from NotifyDelICalcKernel(%s, %d, %u, %d)",
                         ctx ? ctx->kernel_name : "null", type, a, b));
  }
}

}  // namespace fc
