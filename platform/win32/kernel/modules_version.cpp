// GetModuleFileNameW and the version resource of the running program (see win32/modules.h).
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <algorithm>
#include <memory>
#include <mutex>

#include "registry_utf8.h"
#include "win32/errors.h"
#include "win32/modules.h"

namespace {

// GetFileVersionInfoW stamps this into the block, and VerQueryValueW refuses a buffer without it.
constexpr uint32_t kBlockMagic = 0x51525656;  // "QRVV"
// Counts the terminator, so a product name keeps at most 127 characters.
constexpr size_t kMaxProductChars = 128;

// What GetFileVersionInfoW copies into the caller's buffer.
struct VersionBlock {
  uint32_t magic;
  VS_FIXEDFILEINFO fixed;
  // The texts are stored inline so that the block can be copied as plain bytes and VerQueryValueW
  // can return pointers into the caller's buffer.
  wchar_t product[kMaxProductChars];
  wchar_t file_version[32];
};

// Hold this for every use of Resource(). Both objects live on the heap and are never freed, so
// they outlast static destruction.
std::mutex& ResourceMutex() {
  static auto* mu = new std::mutex();
  return *mu;
}
std::unique_ptr<platform::modules::VersionResource>& Resource() {
  static auto* r = new std::unique_ptr<platform::modules::VersionResource>();
  return *r;
}

// Resolves symbolic links. A path that does not exist gives an empty string.
std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// QRVL_HOME replaces only the directory; the file name still comes from the real executable. With
// "/opt/a/" and "/usr/lib/app" the result is "/opt/a/app".
std::wstring ModulePath() {
  const std::string self = RealPath("/proc/self/exe");
  if (const char* home = std::getenv("QRVL_HOME"); home && *home) {
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    return platform::kernel_text::FromUtf8(h + "/" + self.substr(self.rfind('/') + 1));
  }
  return platform::kernel_text::FromUtf8(self);
}

bool IsOwnExecutable(LPCWSTR file) {
  if (!file) return false;
  std::string path = platform::kernel_text::ToUtf8(file);
  for (char& c : path)
    if (c == '\\') c = '/';
  // The path reported by GetModuleFileNameW is accepted as text first, because with QRVL_HOME set
  // it need not exist on disk.
  if (platform::kernel_text::FromUtf8(path) == ModulePath()) return true;
  const std::string real = RealPath(path);
  // Without the empty check, two failed lookups would count as the same file.
  return !real.empty() && real == RealPath("/proc/self/exe");
}

bool SameText(const std::wstring& a, const wchar_t* b) {
  std::wstring bb(b);
  if (a.size() != bb.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(bb[i])))
      return false;
  return true;
}

}  // namespace

// Serves only the null module, meaning the program itself. The length returned on success leaves
// out the terminator.
DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  if (hModule) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::wstring path = ModulePath();
  // A path of 10 characters with nSize 8 is cut to 7 plus a terminator and returns 8. A result
  // equal to nSize therefore means truncation.
  if (path.size() + 1 > nSize) {
    std::memcpy(lpFilename, path.data(), (nSize - 1) * sizeof(wchar_t));
    lpFilename[nSize - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

// The size is fixed, whatever the texts hold. The handle output is set to zero even when the call
// fails.
DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  if (!platform::modules::HasVersionResource() || !IsOwnExecutable(lptstrFilename)) {
    SetLastError(1813);  // ERROR_RESOURCE_TYPE_NOT_FOUND
    return 0;
  }
  return sizeof(VersionBlock);
}

BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  if (!lpData || dwLen < sizeof(VersionBlock) || !IsOwnExecutable(lptstrFilename)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(ResourceMutex());
  const auto& r = Resource();
  // Tested again here, since the resource may have been removed after the size was asked for.
  if (!r) {
    SetLastError(1813);
    return FALSE;
  }
  // Zero-filling supplies the terminator for the product name and the value of every field not set
  // below.
  VersionBlock block{};
  block.magic = kBlockMagic;
  block.fixed.dwSignature = VS_FFI_SIGNATURE;
  block.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
  block.fixed.dwFileVersionMS = (DWORD{r->file_version[0]} << 16) | r->file_version[1];
  block.fixed.dwFileVersionLS = (DWORD{r->file_version[2]} << 16) | r->file_version[3];
  block.fixed.dwProductVersionMS = block.fixed.dwFileVersionMS;
  block.fixed.dwProductVersionLS = block.fixed.dwFileVersionLS;
  block.fixed.dwFileType = 1;  // VFT_APP
  const size_t n = std::min(r->product_name.size(), kMaxProductChars - 1);
  std::memcpy(block.product, r->product_name.data(), n * sizeof(wchar_t));
  std::swprintf(block.file_version, 32, L"%u.%u.%u.%u", r->file_version[0], r->file_version[1],
                r->file_version[2], r->file_version[3]);
  std::memcpy(lpData, &block, sizeof block);
  return TRUE;
}

// Copies nothing: the returned pointers lead into pBlock and stay valid only as long as that
// buffer. Failures leave the last error alone.
BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen) {
  if (!pBlock || !lpSubBlock || !lplpBuffer || !puLen) return FALSE;
  auto* block = static_cast<VersionBlock*>(const_cast<void*>(pBlock));
  if (block->magic != kBlockMagic) return FALSE;
  const std::wstring sub = lpSubBlock;
  // The root query reports its length in bytes, while the text queries below report characters
  // including the terminator.
  if (sub == L"\\") {
    *lplpBuffer = &block->fixed;
    *puLen = sizeof(VS_FIXEDFILEINFO);
    return TRUE;
  }
  const wchar_t* text = nullptr;
  if (SameText(sub, L"\\StringFileInfo\\080404b0\\ProductName")) text = block->product;
  if (SameText(sub, L"\\StringFileInfo\\080404b0\\FileVersion")) text = block->file_version;
  // An empty text counts as a missing value.
  if (!text || !*text) return FALSE;
  *lplpBuffer = const_cast<wchar_t*>(text);
  *puLen = static_cast<UINT>(std::wcslen(text) + 1);
  return TRUE;
}

namespace platform::modules {

// Stores its own copy, so the caller may discard the argument; null removes the resource.
void SetVersionResource(const VersionResource* resource) {
  std::lock_guard<std::mutex> lock(ResourceMutex());
  if (resource) {
    Resource() = std::make_unique<VersionResource>(*resource);
  } else {
    Resource().reset();
  }
}

bool HasVersionResource() {
  std::lock_guard<std::mutex> lock(ResourceMutex());
  return Resource() != nullptr;
}

}  // namespace platform::modules
