/*
 * Fetches a file into a uniquely named temporary, moves it over the target, and on failure retries
 * once with the host text in the URL exchanged.
 */
#include "webapi/file_download_fallback.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "base/util/native_path.h"
#include "src/netfw/http_sync_helpers.h"

namespace {

std::atomic<uint64_t> g_serial{0};

}  // namespace

bool DownloadFileInPlace(const std::wstring& url, const std::wstring& local_path) {
  // Process id and serial make the name unique across processes and threads: process 812's first
  // download of a.dat goes to a.dat.812-1.part.
  const std::wstring temp = local_path + L"." + std::to_wstring(::getpid()) + L"-" +
                            std::to_wstring(g_serial.fetch_add(1) + 1) + L".part";
  bool ok = AUtil::Net::DownloadFile(url, temp);
  const std::string native_temp = ToNativePath(temp);
  if (ok) ok = std::rename(native_temp.c_str(), ToNativePath(local_path).c_str()) == 0;
  // Removes a partial download as well as a complete one that could not be renamed.
  if (!ok) std::remove(native_temp.c_str());
  return ok;
}

bool DownloadFileWithDomainFallback(const HttpRequestFileInfo& info, const std::wstring& cdn_domain,
                                    const std::wstring& source_domain) {
  if (DownloadFileInPlace(info.url, info.localPath)) return true;
  // Searching for an empty text would match at position 0 and put the source host before the whole
  // URL.
  if (cdn_domain.empty()) return false;
  const size_t at = info.url.find(cdn_domain);
  if (at == std::wstring::npos) return false;
  std::wstring source_url = info.url;
  source_url.replace(at, cdn_domain.size(), source_domain);
  return DownloadFileInPlace(source_url, info.localPath);
}
