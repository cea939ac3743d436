// The worker step of the multi-part indicator-data file: download with the host fall-back,
// then the loader decides the flag.
#include "webapi/data_web.h"
#include "webapi/file_download_fallback.h"
#include "webapi/zbdata_file_loader.h"

void DataWeb::DoGetZbDataShx(const HttpRequestFileInfo& info, int32_t stockId,
                             const std::wstring& cdn_domain, const std::wstring& source_domain) {
  data_web_signal::GetZbDataShxRsp rsp;
  rsp.id = info.id;
  rsp.url = info.url;
  rsp.fileName = info.fileName;
  rsp.localPath = info.localPath;
  rsp.stockId = stockId;
  int ok = 0;
  if (DownloadFileWithDomainFallback(info, cdn_domain, source_domain))
    LoadZbDataShxFile(info, rsp, ok, cdn_domain, source_domain);
  DeliverGetZbDataShx(ok, rsp);
}
