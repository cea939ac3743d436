// Single data files for the panels: a caller-built URL with a fall-back from the CDN domain to
// the source domain for the source-only paths, a server-relative path from the CDN base and
// then the quote server, and the request operations of the indicator and change-date files.
// Every download goes through a temporary file, so a failed one leaves the old copy whole.
#include <cstdio>
#include <exception>
#include <vector>

#include "base/files/app_paths.h"
#include "base/files/atomic_file.h"
#include "base/files/gzip_file.h"
#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "data_center/hq_settings.h"
#include "data_center/proxy_and_server_manager.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/file_download_fallback.h"
#include "webapi/request_building.h"
#include "webapi/web_records.h"

namespace {

// The paths below the CDN domain that only the source domain serves, in the order tried.
const wchar_t* const kSourceOnlySegments[] = {L"/fund", L"/hero", L"/simu", L"/foreign", L"/manage",
                                              L"/trade"};

// Writes the inflated copy of a ".gz" file beside it, without the ".gz"; a path without ".gz"
// is left alone. False when the file cannot be read as gzip or the copy cannot be written: the
// page would otherwise read a stale or missing copy as the one just fetched. The copy is
// replaced whole, so after a failure an earlier copy stays as it was.
bool InflateBeside(const std::wstring& gz_path) {
  if (gz_path.find(L".gz") == std::wstring::npos) return true;
  try {
    std::vector<uint8_t> bytes;
    if (!ReadGzFileData(WideToAnsi(gz_path).c_str(), bytes)) return false;
    return WriteFileBytesAtomic(gz_path.substr(0, gz_path.size() - 3), bytes.data(), bytes.size());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void DataWeb::GetSingleFile(const HttpRequestFileInfo& info) {
  const std::wstring cdn = GetUrlTemplate(L"IDR_URL_FILE_CDN_DOMAIN_NAME");
  const std::wstring source = GetUrlTemplate(L"IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  Schedule([this, info, cdn, source] { DoGetSingleFile(info, cdn, source); });
}

void DataWeb::DoGetSingleFile(const HttpRequestFileInfo& info, const std::wstring& cdn_domain,
                              const std::wstring& source_domain) {
  data_web_signal::HttpRequestFileRsp rsp;
  rsp.id = info.id;
  rsp.url = info.url;
  rsp.fileName = info.fileName;
  rsp.localPath = info.localPath;
  int ok = DownloadFileInPlace(info.url, info.localPath) ? 1 : 0;
  if (!ok && !cdn_domain.empty()) {
    for (const wchar_t* segment : kSourceOnlySegments) {
      if (info.url.find(cdn_domain + segment) == std::wstring::npos) continue;
      std::wstring source_url = info.url;
      source_url.replace(source_url.find(cdn_domain), cdn_domain.size(), source_domain);
      ok = DownloadFileInPlace(source_url, info.localPath) ? 1 : 0;
      break;
    }
  }
  if (ok && !InflateBeside(info.localPath)) {
    fw::log::LogError(L"DataWeb::DoGetSingleFile | error gzip extract:%s, url:%s", info.localPath,
                      info.url);
    ok = 0;
  }
  DeliverGetSingleFile(ok, rsp);
}

void DataWeb::GetFileCdnFirst(const HttpRequestFileCDNFirstInfo& info) {
  const std::wstring base = GetUrlTemplate(L"IDR_URL_CDN");
  const std::wstring data_server = AnsiToWide(data_center::ReadDataServerHttpBase(data_center::ServerIniPath()));
  Schedule([this, info, base, data_server] { DoGetFileCdnFirst(info, base, data_server); });
}

void DataWeb::DoGetFileCdnFirst(const HttpRequestFileCDNFirstInfo& info, const std::wstring& cdn_base,
                                const std::wstring& data_server_base) {
  data_web_signal::HttpRequestFileCDNFirstRsp rsp;
  rsp.id = info.id;
  rsp.path = info.path;
  rsp.fileName = info.fileName;
  rsp.localPath = info.localPath;
  rsp.cdnFirst = info.cdnFirst;
  const std::wstring host =
      !data_server_base.empty()
          ? data_server_base
          : AnsiToWide(data_center::ProxyAndServerManager::GetInstance()->GetPickedServerHost());
  std::wstring url = cdn_base + info.path;
  bool done = info.cdnFirst && DownloadFileInPlace(url, info.localPath);
  // Without a picked quote server there is no host to ask.
  if (!done && !host.empty()) {
    url = host + info.path;
    done = DownloadFileInPlace(url, info.localPath);
  }
  int ok = done ? 1 : 0;
  if (ok && !InflateBeside(info.localPath)) {
    fw::log::LogError(L"DataWeb::DoGetFileCdnFirst | error gzip extract:%s, url:%s", info.localPath,
                      url);
    ok = 0;
  }
  DeliverGetFileCdnFirst(ok, rsp);
}

int64_t DataWeb::GetZbDataShx(int32_t stockId) {
  const std::wstring name = L"shx_" + std::to_wstring(stockId) + L"_0.dat.gz";
  CParamTemplate params;
  params.SetParamInt(L"STOCKID", stockId);
  params.SetParam(L"FILENAME", name.c_str());
  HttpRequestFileInfo info;
  info.id = NextRequestId();
  info.url = params.ExpandToStr(GetUrlTemplate(L"IDR_URL_GET_ZB_DATA").c_str());
  info.fileName = name;
  info.localPath = GetAppDataDir() + L"work/zb/" + name;
  const std::wstring cdn = GetUrlTemplate(L"IDR_URL_FILE_CDN_DOMAIN_NAME");
  const std::wstring source = GetUrlTemplate(L"IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  Schedule([this, info, stockId, cdn, source] { DoGetZbDataShx(info, stockId, cdn, source); });
  return info.id;
}

int64_t DataWeb::GetSmChangeDate(int32_t number) {
  const std::wstring name = L"Simu_Kline_File_" + std::to_wstring(number) + L".gz";
  CParamTemplate params;
  params.SetParam(L"FILENAME", name.c_str());
  HttpRequestFileInfo info;
  info.id = NextRequestId();
  info.url = params.ExpandToStr(GetUrlTemplate(L"IDR_URL_SM_CHANGE_DATE").c_str());
  info.fileName = name;
  info.localPath = GetAppDataDir() + L"work/sm/" + name;
  const std::wstring cdn = GetUrlTemplate(L"IDR_URL_FILE_CDN_DOMAIN_NAME");
  const std::wstring source = GetUrlTemplate(L"IDR_URL_FILE_SOURCE_DOMAIN_NAME");
  Schedule([this, info, number, cdn, source] { DoGetSmChangeDate(info, number, cdn, source); });
  return info.id;
}
