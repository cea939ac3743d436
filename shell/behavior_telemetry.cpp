/*
 * Turns usage moments into JSON records and posts them as a form field through the web client.
 * Each Report function fills a BehaviorEvent and passes it to SendBehaviorEvent, which has
 * BehaviorEventJson add the account and machine data, then encodes and posts the text. Times are
 * held in milliseconds throughout, so callers' seconds are multiplied on the way in. The clock is
 * a replaceable pointer, shared by the start and exit reports.
 */
#include "shell/behavior_telemetry.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "base/files/file_ops.h"
#include "base/sys/exe_version.h"
#include "base/sys/system_identity.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/respack/string_bundle.h"
#include "webapi/common_params.h"
#include "webapi/data_web.h"

namespace {

int64_t RealNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The process start below calls RealNowMs directly, so replacing this pointer does not move it.
int64_t (*g_now_ms)() = &RealNowMs;

// When the program was loaded: seconds times 1000 plus the milliseconds of the moment.
const int64_t g_process_start_ms = RealNowMs();

struct ProductFeature {
  const wchar_t* name;
  int32_t id;
};
// The named indicator features whose visibility on the chart is reported.
constexpr ProductFeature kProductFeatures[] = {
    {L"Aurlenk", 1},  {L"短线Sendrik", 2}, {L"Trevanor", 16},     {L"Frostel", 32},
    {L"Bivorn", 64},  {L"Twinmarl(临)", 128}, {L"Scalvex(临)", 256},
};

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

// Form encoding: UTF-8 bytes percent-encoded, a blank as "+".
std::string FormEncode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ') {
      out += '+';
    } else {
      out += UrlEncodeUtf8(std::string(1, static_cast<char>(c)));
    }
  }
  return out;
}

std::string LowerMac() {
  std::string mac = GetMacAddress();
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(mac.begin(), mac.end(), mac.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return mac;
}

// Start and end get the same value, so the duration is 0. The integer division drops the
// milliseconds: 1234567 becomes 1234000.
BehaviorEvent NowEvent(const char* module_code, const char* event_code) {
  // Whole seconds, as the start reports count them.
  const int64_t now = g_now_ms() / 1000 * 1000;
  BehaviorEvent event;
  event.moduleCode = module_code;
  event.eventCode = event_code;
  event.startMs = now;
  event.endMs = now;
  return event;
}

}  // namespace

void SetTelemetryClockForTesting(int64_t (*now_ms)()) { g_now_ms = now_ms ? now_ms : &RealNowMs; }

std::wstring StockCodeWithSuffix(int market, const std::wstring& code) {
  switch (market) {
    case 0: return code + L".SZ";
    case 1: return code + L".SH";
    case 8: return code + L".BLOCK";
    default: return code;
  }
}

int32_t ProductFeatureId(const std::wstring& name) {
  for (const ProductFeature& feature : kProductFeatures)
    if (name == feature.name) return feature.id;
  // No table entry has id 0, which leaves it free to mean no match.
  return 0;
}

std::string BehaviorEventJson(const BehaviorEvent& e) {
  UserDataMgr& user = UserDataMgr::GetInstance();
  Json::Value root(Json::objectValue);
  Json::Value& u = root["user"];
  u["token"] = Utf8(user.GetToken());
  u["phone"] = Utf8(user.GetPhone());
  u["IP"] = "";
  u["versionCode"] = Utf8(GetExeVersionShort());
  u["checkCode"] = 3;
  root["module"]["project"] = "OVGP_PC";
  root["module"]["moduleCode"] = e.moduleCode;
  Json::Value& ev = root["event"];
  ev["eventCode"] = e.eventCode;
  ev["eventLevel"] = 1;
  ev["eventDescription"] = "";
  Json::Value& subject = ev["eventSubject"];
  subject["starttime"] = std::to_string(e.startMs);
  subject["endtime"] = std::to_string(e.endMs);
  // The two times above go out as text, the duration as a number: start 5000 and end 8000 give
  // 3000. The cast picks one exact Json::Value constructor, whatever type int64_t is on the
  // platform.
  subject["duration"] = static_cast<Json::Int64>(e.endMs - e.startMs);
  subject["objectkey"] = Utf8(e.objectKey);
  subject["objectValue"] = Utf8(e.objectValue);
  Json::Value& extend = subject["extend"];
  extend["stockCode"] = Utf8(e.stockCode);
  extend["stockName"] = Utf8(e.stockName);
  extend["MACID"] = LowerMac();
  extend["systemName"] = GetOsVersionName();
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, root) + "\n";
}

bool SendBehaviorEvent(const BehaviorEvent& event) {
  DataWeb* web = DataWeb::GetInstance();
  // Without a web client the event is dropped and the result is still true, so true does not prove
  // that anything was sent.
  if (!web) return true;
  HttpRequestInfo request;
  request.id = web->NextRequestId();
  request.url = StringBundle::GetText(L"IDR_URL_USER_BEINFO");
  request.headers = GetCommonParams();
  request.body = Utf8ToWide("data=" + FormEncode(BehaviorEventJson(event)));
  web->PostAnalysisData(request);
  return true;
}

std::wstring FirstRunMarkerPath(const std::wstring& app_data_dir) { return app_data_dir + L"active.dat"; }

void CheckFirstRunMarker(const std::wstring& app_data_dir) {
  const std::wstring path = FirstRunMarkerPath(app_data_dir);
  std::error_code ec;
  // The error_code overload does not throw. A check that fails counts as a missing marker, and
  // creating the file then decides.
  if (std::filesystem::exists(WideToUtf8(path), ec)) return;
  MakeSureDirExists(app_data_dir.c_str());
  DWORD error = 0;
  // The report depends on the file being created. If that fails nothing is sent, and the next
  // check finds no marker and tries again.
  if (CreateEmptyFile(path, error)) ReportStartupEvent(true);
}

void ReportStartupEvent(bool first_run) {
  SendBehaviorEvent(NowEvent("0004", first_run ? "00008" : "00009"));
}

void ReportExitEvent() {
  // Only the codes of NowEvent survive here; both times are replaced, so the exit keeps its
  // milliseconds.
  BehaviorEvent event = NowEvent("0004", "00010");
  event.startMs = g_process_start_ms;
  event.endMs = g_now_ms();
  SendBehaviorEvent(event);
}

void ReportChartStockEvent(const std::wstring& feature_name, int64_t start_s, int64_t end_s,
                           int market, const std::wstring& code, const std::wstring& name) {
  std::wstring bare;
  // Only the digits 0 to 9 are dropped, wherever they stand: "Trevanor12" becomes "Trevanor",
  // which gives id 16. The stripped name is also what is sent as objectValue.
  for (wchar_t c : feature_name)
    if (c < L'0' || c > L'9') bare += c;
  const int32_t id = ProductFeatureId(bare);
  if (id == 0) return;
  BehaviorEvent event;
  event.moduleCode = "0002";
  event.eventCode = "00005";
  event.startMs = start_s * 1000;
  // An end before the start is raised to it, so the duration cannot be negative: start 100 and end
  // 90 both become 100000.
  event.endMs = std::max(end_s, start_s) * 1000;
  event.objectKey = std::to_wstring(id);
  event.objectValue = bare;
  event.stockCode = StockCodeWithSuffix(market, code);
  event.stockName = name;
  SendBehaviorEvent(event);
}

void ReportTimedEvent(const std::string& module_code, const std::string& event_code, int64_t start_s,
                      int64_t end_s) {
  BehaviorEvent event;
  event.moduleCode = module_code;
  event.eventCode = event_code;
  // Unlike ReportChartStockEvent, this takes the times as given, so the caller must pass an end
  // that is not before the start.
  event.startMs = start_s * 1000;
  event.endMs = end_s * 1000;
  SendBehaviorEvent(event);
}
