/*
 * Serves module and resource handles out of zip packs that are read whole into memory.
 * LoadLibraryW reads a pack through ReadPack, or adds a reference to the one already loaded. The
 * module handle is the address of the Pack, and a resource handle is the address of an Entry
 * inside it. FindResourceW gets from name and type to the Entry through EntryKey. g_mu guards both
 * maps and the reference counts, and an initializer at the end registers these functions with the
 * kernel's module layer.
 */
#include "resource_pack.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <minizip/unzip.h>

#include "platform/log_sink.h"
#include "win32/codepage.h"
#include "win32/errors.h"
#include "win32/modules.h"

namespace platform::respack {

namespace {

struct Entry {
  std::string bytes;
};

struct Pack {
  std::wstring module;
  int refs = 0;
  // Each Entry's address is handed out as HRSRC and HGLOBAL, so entries must not be replaced or
  // removed while the pack is loaded.
  std::map<std::string, std::unique_ptr<Entry>> entries;  // key upper-cased
};

std::mutex g_mu;
// Both maps are keyed by UpperW of the module name. They are never deleted, so a call made while
// static objects are being destroyed still finds them.
std::map<std::wstring, std::string>* g_paths = new std::map<std::wstring, std::string>();
std::map<std::wstring, Pack*>* g_packs = new std::map<std::wstring, Pack*>();

std::string Narrow(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::wstring UpperW(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return s;
}

std::string DefaultPackPath(const std::wstring& module) {
  std::string name = Narrow(module);
  // Only the last extension is replaced: "a.b.dll" gives "a.b.pak".
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  name += ".pak";
  const char* home = getenv("QRVL_HOME");
  if (home && *home) return std::string(home) + "/" + name;
  wchar_t exe[4096];
  DWORD n = GetModuleFileNameW(nullptr, exe, 4096);
  std::string path = Narrow(std::wstring(exe, n));
  size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + name;
}

bool ReadPack(const std::string& path, Pack* pack) {
  unzFile zf = unzOpen64(path.c_str());
  if (!zf) return false;
  bool ok = true;
  uint64_t total = 0;
  for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
    char fname[512];
    unz_file_info64 info{};
    // The declared sizes are checked before anything is allocated: at most 256 MiB for an entry
    // and 1 GiB for the pack. An entry over its own cap stops the test before its size is added,
    // so the sum cannot overflow.
    if (unzGetCurrentFileInfo64(zf, &info, fname, sizeof(fname), nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxEntryBytes || (total += info.uncompressed_size) > 4 * kMaxEntryBytes) {
      ok = false;
      break;
    }
    auto e = std::make_unique<Entry>();
    e->bytes.resize(static_cast<size_t>(info.uncompressed_size));
    if (unzOpenCurrentFile(zf) != UNZ_OK) {
      ok = false;
      break;
    }
    int n = e->bytes.empty() ? 0 : unzReadCurrentFile(zf, &e->bytes[0], static_cast<unsigned>(e->bytes.size()));
    // Closing reports a checksum mismatch once the data has been read, so a short read and corrupt
    // data both fail the whole pack. The entry cap keeps the size within an int.
    if (unzCloseCurrentFile(zf) != UNZ_OK || n != static_cast<int>(e->bytes.size())) {
      ok = false;
      break;
    }
    // Names that differ only in case share a key, and the later entry replaces the earlier.
    pack->entries[Upper(fname)] = std::move(e);
  }
  unzClose(zf);
  return ok;
}

// The caller must hold g_mu. The handle is compared by address and not dereferenced, so one that
// matches no loaded pack simply gives null.
Pack* Live(HMODULE module) {
  for (auto& kv : *g_packs)
    if (reinterpret_cast<HMODULE>(kv.second) == module) return kv.second;
  return nullptr;
}

}  // namespace

void SetPackPath(const std::wstring& module, const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    // The path is used at the next real load; a pack that is already loaded keeps its contents.
    if (path.empty()) g_paths->erase(UpperW(module));
    else (*g_paths)[UpperW(module)] = path;
  }
  // Clearing the path of QRVLRes.dll, in any letter case, is the one call that leaves the
  // registration alone. Clearing that of Extra.dll unregisters it.
  if (!path.empty() || UpperW(module) != UpperW(kResourceModule))
    platform::modules::RegisterResourceModule(module, !path.empty());
}

HMODULE LoadLibraryW(const wchar_t* module_name) {
  if (!module_name || !*module_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::wstring key = UpperW(module_name);
  // Held through the file read, so two threads loading the same module cannot both build a pack:
  // the second waits, then takes a reference.
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = g_packs->find(key);
  if (it != g_packs->end()) {
    ++it->second->refs;
    return reinterpret_cast<HMODULE>(it->second);
  }
  auto p = g_paths->find(key);
  // The default path uses the name as the caller spelled it, not the upper-cased key, which
  // matters where file names are case-sensitive.
  std::string path = p != g_paths->end() ? p->second : DefaultPackPath(module_name);
  auto pack = std::make_unique<Pack>();
  if (!ReadPack(path, pack.get())) {
    platform::Log(platform::LogLevel::kWarn, "respack: cannot load resource pack " + path);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  pack->module = key;
  pack->refs = 1;
  Pack* raw = pack.release();
  (*g_packs)[key] = raw;
  return reinterpret_cast<HMODULE>(raw);
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> lock(g_mu);
  Pack* pack = Live(module);
  if (!pack) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--pack->refs == 0) {
    // The key is read from the pack itself, so the map entry goes before the pack is deleted.
    g_packs->erase(pack->module);
    delete pack;
  }
  return TRUE;
}

std::string EntryKey(const wchar_t* name, const wchar_t* type) {
  auto part = [](const wchar_t* s) -> std::string {
    // This test must come first: an integer id is a small number in a pointer's place and cannot
    // be read as a string.
    if (IS_INTRESOURCE(s)) {
      auto id = static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(s));
      if (s == RT_RCDATA) return "RCDATA";
      if (s == RT_ICON) return "ICON";
      // Icon groups and single icons share one folder, so either type with id 102 finds
      // "ICON/102".
      if (s == RT_GROUP_ICON) return "ICON";
      return std::to_string(id);
    }
    std::string n = Narrow(s);
    // The text "#128" and the integer 128 give the same key part, "128".
    if (!n.empty() && n[0] == '#') n.erase(0, 1);
    return n;
  };
  return Upper(part(type) + "/" + part(name));
}

HRSRC FindResourceW(HMODULE module, const wchar_t* name, const wchar_t* type) {
  std::lock_guard<std::mutex> lock(g_mu);
  Pack* pack = Live(module);
  if (!pack || !name || !type) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto it = pack->entries.find(EntryKey(name, type));
  if (it == pack->entries.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(it->second.get());
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  if (!resource) return nullptr;
  std::lock_guard<std::mutex> lock(g_mu);
  // The same pointer goes on as HGLOBAL. Only the module is checked, so the resource must have
  // come from a live pack.
  return Live(module) ? reinterpret_cast<HGLOBAL>(resource) : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  if (!resource) return 0;
  std::lock_guard<std::mutex> lock(g_mu);
  if (!Live(module)) return 0;
  return static_cast<DWORD>(reinterpret_cast<Entry*>(resource)->bytes.size());
}

// No module is passed, so nothing can be checked here: the handle must belong to a pack that is
// still loaded, and the pointer dies with its last reference.
LPVOID LockResource(HGLOBAL data) {
  if (!data) return nullptr;
  return &reinterpret_cast<Entry*>(data)->bytes[0];
}

namespace {

const platform::modules::ResourceModuleLoader kLoader = {
    &platform::respack::LoadLibraryW,  &platform::respack::FreeLibrary,
    &platform::respack::FindResourceW, &platform::respack::LoadResource,
    &platform::respack::SizeofResource, &platform::respack::LockResource,
};

// The return value only gives the variable at the end something to be initialized with.
int InstallModuleLoader() {
  platform::modules::RegisterResourceModuleLoader(&kLoader);
  platform::modules::RegisterResourceModule(kResourceModule);
  return 1;
}

}  // namespace

}  // namespace platform::respack

// Runs at start-up; the library's link options keep this object in every program that links it,
// even one that only calls the kernel's LoadLibraryW.
extern "C" {
int qrvl_respack_module_hook = platform::respack::InstallModuleLoader();
}
