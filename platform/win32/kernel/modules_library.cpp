// LoadLibraryW and the resource calls (see win32/modules.h): resource modules go to the loader
// the resource pack installs, everything else to dlopen.
#include <dlfcn.h>

#include <cwctype>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/log_sink.h"
#include "registry_utf8.h"
#include "win32/errors.h"
#include "win32/modules.h"

namespace {

// Module bookkeeping shared by every thread: the loader hook, the names it serves and the
// references to the shared libraries this kernel opened.
struct ModuleState {
  // Guards the fields below. It is not recursive, so it is released before calls into dlopen,
  // dlclose or the loader, which may come back here.
  std::mutex mu;
  // Borrowed, not owned: the registered object must stay alive as long as calls can reach it.
  const platform::modules::ResourceModuleLoader* loader = nullptr;
  std::set<std::wstring> resource_names;  // lower-case file names
  // Raised by each successful LoadLibraryW. A handle that is not in this map is taken to belong to
  // the loader.
  std::map<void*, int> libraries;         // dlopen handle -> references
};

// Created on first use and never destroyed, so it still works when libraries are unloaded during
// process exit.
ModuleState& State() {
  static auto* state = new ModuleState();
  return *state;
}

// Reduces a path to the key used in resource_names: "Dir\Res.DLL" becomes "res.dll". A path that
// ends in a separator gives an empty string.
std::wstring FileNameLower(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return name;
}

// "dir\X.dll" -> "dir/libX.so"; other names keep their form with "/" separators.
std::string SharedLibraryPath(const std::wstring& name) {
  std::string path = platform::kernel_text::ToUtf8(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string file = path.substr(dir.size());
  // The extension matches in any case, but the rest of the name keeps its case: "Foo.DLL" becomes
  // "libFoo.so". A bare ".dll" is too short and stays as it is.
  if (file.size() > 4) {
    std::string ext = file.substr(file.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dll") file = "lib" + file.substr(0, file.size() - 4) + ".so";
  }
  return dir + file;
}

// Copies the pointer under the lock and lets the caller use it unlocked, so a loader function can
// call back into this module.
const platform::modules::ResourceModuleLoader* Loader() {
  std::lock_guard<std::mutex> lock(State().mu);
  return State().loader;
}

bool IsLibrary(HMODULE module) {
  std::lock_guard<std::mutex> lock(State().mu);
  return State().libraries.count(module) != 0;
}

}  // namespace

// The registered resource names decide the route: a match goes to the loader, and any other name
// is rewritten and opened with dlopen.
HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
  if (!lpLibFileName || !*lpLibFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::wstring name = lpLibFileName;
  // A registered name does not fall back to dlopen; without a loader the call fails.
  if (platform::modules::IsResourceModule(name)) {
    const auto* loader = Loader();
    if (!loader) {
      platform::Log(platform::LogLevel::kWarn,
                    "modules: no resource loader for " + platform::kernel_text::ToUtf8(name));
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    const size_t slash = name.find_last_of(L"/\\");
    // The loader gets the bare file name in its original case, without the directory.
    return loader->load(slash == std::wstring::npos ? name.c_str() : name.c_str() + slash + 1);
  }
  const std::string path = SharedLibraryPath(name);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read straight after the failure, since later dl calls replace the message; it may be null.
    const char* why = dlerror();
    platform::Log(platform::LogLevel::kInfo,
                  "modules: cannot load " + path + (why ? std::string(": ") + why : std::string()));
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Taken only after dlopen, because a library's constructors may call LoadLibraryW themselves and
  // would deadlock on a held lock.
  std::lock_guard<std::mutex> lock(State().mu);
  ++State().libraries[handle];
  return reinterpret_cast<HMODULE>(handle);
}

// Frees one reference, through dlclose for libraries opened here and through the loader for other
// handles.
BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
  if (!hLibModule) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool library = false;
  {
    std::lock_guard<std::mutex> lock(State().mu);
    auto it = State().libraries.find(hLibModule);
    if (it != State().libraries.end()) {
      library = true;
      // After two loads the first free leaves a count of 1 and the handle stays known; the second
      // removes it, and IsLibrary then says no.
      if (--it->second == 0) State().libraries.erase(it);
    }
  }
  // Outside the lock: a library's destructors may load or free modules themselves.
  if (library) {
    dlclose(hLibModule);
    return TRUE;
  }
  const auto* loader = Loader();
  if (!loader) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return loader->free(hLibModule);
}

// Works only for libraries opened by LoadLibraryW. A resource module handle fails with
// ERROR_PROC_NOT_FOUND, null arguments with ERROR_INVALID_PARAMETER.
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (!hModule || !lpProcName || !IsLibrary(hModule)) {
    SetLastError(hModule && lpProcName ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* symbol = dlsym(hModule, lpProcName);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  if (!hModule || !lpName || !lpType) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Shared libraries carry no Windows resources, so their handles are turned away before they
  // reach the loader.
  if (IsLibrary(hModule)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const auto* loader = Loader();
  if (!loader) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return loader->find(hModule, lpName, lpType);
}

// Only hResInfo is checked here; hModule goes to the loader as given.
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  const auto* loader = Loader();
  if (!hResInfo || !loader) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return loader->load_resource(hModule, hResInfo);
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  const auto* loader = Loader();
  if (!hResInfo || !loader) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return loader->size(hModule, hResInfo);
}

// Returns null without setting the last error, unlike the other resource calls.
LPVOID WINAPI LockResource(HGLOBAL hResData) {
  const auto* loader = Loader();
  return hResData && loader ? loader->lock(hResData) : nullptr;
}

namespace platform::modules {

// Replaces the previous loader; null removes it, and resource calls then fail.
void RegisterResourceModuleLoader(const ResourceModuleLoader* loader) {
  std::lock_guard<std::mutex> lock(State().mu);
  State().loader = loader;
}

// Adds or removes a name. Registering twice has no further effect, and a name without a file part
// is ignored.
void RegisterResourceModule(const std::wstring& module_name, bool registered) {
  const std::wstring name = FileNameLower(module_name);
  if (name.empty()) return;
  std::lock_guard<std::mutex> lock(State().mu);
  if (registered) State().resource_names.insert(name);
  else State().resource_names.erase(name);
}

// Uses the same reduction as registration, so after "Res.dll" is registered, "C:\x\RES.DLL"
// matches as well.
bool IsResourceModule(const std::wstring& module_name) {
  const std::wstring name = FileNameLower(module_name);
  std::lock_guard<std::mutex> lock(State().mu);
  return State().resource_names.count(name) != 0;
}

}  // namespace platform::modules
