// The worker steps of the private-fund change marks (a compressed file from the CDN, falling
// back to the source host) and of the holders behind a change (a web API).
#include <exception>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "base/files/gzip_file.h"
#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/file_download_fallback.h"
#include "webapi/smchange_reply_parsers.h"
#include "webapi/worker_step.h"

void DataWeb::DoGetSmChangeDate(const HttpRequestFileInfo& info, int32_t securityId,
                                const std::wstring& cdn_domain,
                                const std::wstring& source_domain) {
  data_web_signal::GetSmChangeDateRsp rsp;
  rsp.id = info.id;
  rsp.url = info.url;
  rsp.fileName = info.fileName;
  rsp.localPath = info.localPath;
  rsp.securityId = securityId;
  int ok = 0;
  // The download logs its own failures.
  if (!DownloadFileWithDomainFallback(info, cdn_domain, source_domain)) {
    DeliverGetSmChangeDate(ok, rsp);
    return;
  }
  try {
    std::vector<uint8_t> bytes;
    if (ReadGzFileData(WideToAnsi(info.localPath).c_str(), bytes)) {
      // The file is ANSI text; the JSON reader takes it as UTF-8.
      const std::wstring text = AnsiToWide(std::string(bytes.begin(), bytes.end()));
      const std::string utf8 = WideToUtf8(text);
      rapidjson::Document doc;
      doc.Parse(utf8.data(), utf8.size());
      if (doc.HasParseError()) {
        fw::log::LogError(L"DataWeb::DoGetSmChangeDate | response error, parseErrorCode:%d, reason:%s",
                          static_cast<int>(doc.GetParseError()), fw::log::RedactBody(text));
      } else if (doc.IsObject()) {
        ok = 1;
        try {
          smchange_reply::DecodeSmChangeMarks(doc, rsp);
        } catch (const std::exception&) {
          // Ends the reading; the marks read so far stay.
        }
      }
    }
  } catch (...) {
    fw::log::LogError(L"DataWeb::DoGetSmChangeDate | error gzip extract:%s, url:%s", info.localPath,
                      webstep::LoggedUrl(info.url));
  }
  DeliverGetSmChangeDate(ok, rsp);
}

void DataWeb::DoGetSmChangeDetail(const HttpRequestInfo& request) {
  webstep::StepRule rule;
  rule.name = "DataWeb::DoGetSmChangeDetail";
  rule.failure_line = webstep::FailureLine::kStatusUrlAndBody;
  rule.status = webstep::StatusRule::kNumberOne;
  rule.data = webstep::DataRule::kArray;
  rule.exception_log = webstep::ExceptionLog::kLogged;
  webstep::RunStep<data_web_signal::GetSmChangeDetailRsp>(
      rule, request, &smchange_reply::DecodeSmChangeDetail,
      [this](int ok, const data_web_signal::GetSmChangeDetailRsp& rsp) {
        DeliverGetSmChangeDetail(ok, rsp);
      });
}
