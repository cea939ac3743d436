// The reference-data downloads of the data-file updater: each changed file from the CDN, then
// from its source address, verified against the list's MD5 before it replaces the copy the
// store imports from; then one import of everything that arrived.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cwctype>
#include <vector>

#include "base/files/app_paths.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/native_path.h"
#include "base/util/param_template.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"
#include "webapi/static_file_settings.h"

namespace {

std::atomic<uint64_t> g_part_serial{0};

// A list name becomes a path below the temporary folder; anything that could leave it is
// refused.
bool IsPlainFileName(const std::wstring& name) {
  return !name.empty() && name.find_first_of(L"/\\:") == std::wstring::npos && name != L"." &&
         name != L"..";
}

// Downloads |url| to a temporary of its own beside |target| and moves it over |target| only
// when its MD5 is |md5|; a failed or wrong download leaves the previous copy as it was.
bool DownloadVerified(const std::wstring& url, const std::wstring& target, const std::wstring& md5,
                      bool* downloaded) {
  const std::wstring temp = target + L"." + std::to_wstring(::getpid()) + L"-" +
                            std::to_wstring(g_part_serial.fetch_add(1) + 1) + L".part";
  const std::string native_temp = ToNativePath(temp);
  *downloaded = AUtil::Net::DownloadFile(url, temp);
  bool ok = *downloaded && SameMd5Text(AnsiToWide(FileMd5Hex(temp)), md5);
  if (ok) ok = std::rename(native_temp.c_str(), ToNativePath(target).c_str()) == 0;
  if (!ok) std::remove(native_temp.c_str());
  return ok;
}

}  // namespace

bool SameMd5Text(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

StaticFileSettings& MutableStaticFileSettings() {
  static StaticFileSettings settings;
  return settings;
}

void DataWeb::DownloadStaticFiles(const FileInfoList& list) {
  const std::wstring cdn_template = GetUrlTemplate(L"IDR_URL_DOWN_STATIC_FILE_CDN");
  Schedule([this, list, cdn_template] { DoGetFile(list, cdn_template); });
}

void DataWeb::DoGetFile(const FileInfoList& list, const std::wstring& cdn_template) {
  data_web_signal::FileResultMap results;
  std::vector<std::wstring> fetched;
  const std::wstring folder = GetAppDataDir() + L"data/TEMP/";
  MakeSureDirExists(folder.c_str());
  const StaticFileSettings settings = MutableStaticFileSettings();
  for (const auto& entry : list) {
    const FileInfo& file = entry.second;
    if (!IsPlainFileName(file.Name)) continue;
    data_center::CPTMinInfo previous, current;
    data_center::CPTDBEngine::GetInstance()->GetCPTMin(1, previous, current);
    // Without a clock there is no date to name the CDN copy by.
    if (current.dwTradeDate == 0) continue;
    const std::wstring target = folder + file.Name;
    CParamTemplate params;
    params.SetParamInt(L"DATE", static_cast<int32_t>(current.dwTradeDate));
    params.SetParam(L"FILENAME", file.Name.c_str());
    const std::wstring cdn_url = params.ExpandToStr(cdn_template.c_str());
    fw::log::LogInfo(L"DataWeb::DoGetFile | cdn url:%s", cdn_url);
    bool downloaded = false;
    bool ok = DownloadVerified(cdn_url, target, file.ID, &downloaded);
    if (downloaded) {
      fw::log::LogInfo("DataWeb::DoGetFile | download by cdn success");
    } else {
      fw::log::LogError("DataWeb::DoGetFile | download by cdn fail");
    }
    if (!ok) {
      const std::wstring source_url =
          ReplaceAllWString(file.URL, settings.source_port_from, settings.source_port_to);
      ok = DownloadVerified(source_url, target, file.ID, &downloaded);
    }
    if (!ok) continue;
    results[file.Name] = file.ID;
    fetched.push_back(file.Name);
  }
  // A file the store could not take stays unrecorded, so the next cycle fetches it again.
  for (const std::wstring& failed : data_center::CPTDBEngine::GetInstance()->ImportDataFiles(fetched)) {
    results.erase(failed);
  }
  const int ok = results.size() == list.size() ? 1 : 0;
  DeliverGetFile(ok, results);
}
