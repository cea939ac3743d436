// The usage reports: event records, page-visit durations and user-behaviour records. Every
// body carries the user's central token, so no failure line shows it.
#include <exception>

#include <rapidjson/document.h>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/data_web.h"
#include "webapi/json_reader.h"
#include "webapi/usage_report_bodies.h"
#include "webapi/worker_step.h"

namespace {

// Builds a request from the URL key with no URL parameters, then adds the content type and the
// body. The body is taken by value and moved, so a caller that passes a temporary pays for no copy
// of the text.
HttpRequestInfo JsonPost(DataWeb& web, const wchar_t* url_key, std::wstring body) {
  CParamTemplate params;
  HttpRequestInfo request = web.NewRequest(url_key, params);
  request.headers["Content-Type"] = "application/json";
  request.body = std::move(body);
  return request;
}

// The transport-failure line of a report: status and URL, the body's place left empty.
void LogSendFailure(const wchar_t* line, int status, const std::wstring& url) {
  fw::log::LogError(line, status, webstep::LoggedUrl(url), std::wstring());
}

}  // namespace

// The body, with the current sender in it, is put together on the calling thread; the worker gets
// a finished request, so a change of sender after this call does not alter the report.
void DataWeb::BuriedPoint(const std::wstring& members) {
  const HttpRequestInfo request = JsonPost(
      *this, L"IDR_URL_BURIED_POINT", usage::BuriedPointBody(usage::CurrentSender(), members));
  Schedule([this, request] { DoBuriedPoint(request); });
}

// Fire and forget: the reply text is received because the call needs a place for it, but it is not
// looked at. Only a failed transport leaves a trace in the log.
void DataWeb::DoBuriedPoint(const HttpRequestInfo& request) {
  std::wstring reply;
  int status = 0;
  if (!AUtil::Net::HttpRequestMethod(request.url, request.body, true, reply, &status,
                                     request.headers)) {
    LogSendFailure(L"DataWeb::DoBuriedPoint | 数据获取失败，%d, %s, %s", status, request.url);
  }
}

// Runs the request on the calling thread and blocks until it ends, unlike the two other reports,
// because |record_id| is the caller's own variable. It goes out in the body as it stands and is
// overwritten only when the reply is accepted; after any failure it keeps its old value.
void DataWeb::DurationStatistic(int64_t start_time, int64_t end_time, std::string& record_id,
                                const std::string& module_code, const std::string& event_page,
                                int64_t time_cost_ms, const std::string& event_id) {
  usage::DurationEvent event;
  event.start_time = start_time;
  event.end_time = end_time;
  event.record_id = record_id;
  event.module_code = module_code;
  event.event_page = event_page;
  event.time_cost_ms = time_cost_ms;
  event.event_id = event_id;
  const HttpRequestInfo request = JsonPost(*this, L"IDR_URL_PAGE_DURATION_STATISTIC",
                                           usage::DurationBody(usage::CurrentSender(), event));
  std::wstring reply;
  int status = 0;
  if (!AUtil::Net::HttpRequestMethod(request.url, request.body, true, reply, &status,
                                     request.headers)) {
    LogSendFailure(L"DataWeb::DurationStatistic | 数据获取失败，%d, %s, %s", status, request.url);
    return;
  }
  try {
    rapidjson::Document root;
    const std::string text = WideToUtf8(reply);
    if (root.Parse(text.c_str(), text.size()).HasParseError() || !root.IsObject()) return;
    const rapidjson::Value* accepted = webjson::Member(root, "status");
    // The status must be the JSON integer 1 here; the text "1", which DoPostAnalysisData expects,
    // is refused.
    if (!accepted || !accepted->IsInt64() || accepted->GetInt64() != 1) return;
    // The lookup root["data"] further down needs an existing member, since rapidjson asserts on an
    // absent name.
    if (!root.HasMember("data")) return;
    if (webjson::GetWString(root, "message") != L"OK") return;
    // "data" is read as text; a number stands for its decimal digits.
    const rapidjson::Value& data = root["data"];
    // The number 4711 becomes the text "4711"; a value that is no 64-bit integer goes through the
    // text reader.
    record_id = data.IsInt64() ? std::to_string(data.GetInt64())
                               : webjson::GetAnsiString(root, "data");
  } catch (const std::exception&) {
  }
}

void DataWeb::PostAnalysisData(const HttpRequestInfo& request) {
  Schedule([this, request] { DoPostAnalysisData(request); });
}

// The request arrives complete from the caller; this step sends it and turns the reply into one
// log line, success or error.
void DataWeb::DoPostAnalysisData(const HttpRequestInfo& request) {
  std::wstring reply;
  int status = 0;
  if (!AUtil::Net::HttpRequestMethod(request.url, request.body, true, reply, &status,
                                     request.headers)) {
    LogSendFailure(L"DataWeb::DoPostAnalysisData | 数据发送失败，%d, %s, %s", status, request.url);
    return;
  }
  try {
    rapidjson::Document root;
    const std::string text = WideToUtf8(reply);
    const bool parsed = !root.Parse(text.c_str(), text.size()).HasParseError();
    // After a failed parse the document is not searched, and the null pointer leads to the error
    // branch below.
    const rapidjson::Value* accepted = parsed ? webjson::Member(root, "status") : nullptr;
    // Only the text "1" counts as success; a numeric 1 is logged as a response error.
    if (accepted && accepted->IsString() && std::string(accepted->GetString()) == "1") {
      fw::log::LogInfo(L"DataWeb::DoPostAnalysisData | send analysis data success");
    } else {
      fw::log::LogError(L"DataWeb::DoPostAnalysisData | response error,reason:%s",
                        fw::log::RedactBody(reply));
    }
  } catch (const std::exception&) {
  }
}
