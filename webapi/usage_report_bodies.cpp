/*
 * Builds the two JSON bodies that report usage, both from a ReportSender snapshot that
 * CurrentSender takes from the user store and the system. BuriedPointBody joins wide text by hand,
 * which fixes the member order and makes escaping its own duty. DurationBody fills a jsoncpp tree
 * instead, where the library does the escaping and the order of assignments does not show in the
 * output.
 */
#include "webapi/usage_report_bodies.h"

#include <time.h>

#include <json/json.h>

#include "base/sys/system_identity.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "webapi/json_body.h"
#include "webapi/request_signing.h"

namespace usage {
namespace {

constexpr wchar_t kProductVersion[] = L"OrvaneQuorvelSendrik\u7248";

// Escapes first and adds the outer quotes after, so those two stay unescaped.
std::wstring Quoted(const std::wstring& text) { return L"\"" + JsonEscaped(text) + L"\""; }

}  // namespace

ReportSender CurrentSender() {
  const UserDataMgr& user = UserDataMgr::GetInstance();
  ReportSender sender;
  sender.token = user.GetToken();
  sender.user_id = user.user_id;
  sender.phone_mask = user.GetPhoneMask();
  sender.device_id = DeviceIdentifier();
  sender.os_name = GetOsVersionName();
  return sender;
}

std::wstring JsonEscaped(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    switch (c) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\b': out += L"\\b"; break;
      case L'\f': out += L"\\f"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      case L'\t': out += L"\\t"; break;
      default:
        if (static_cast<uint32_t>(c) < 0x20) {
          wchar_t buf[8];
          swprintf(buf, 8, L"\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// |members| must be one or more complete "name":value pairs joined by commas, without outer
// braces. The comma before it is always written, so an empty text would leave a dangling comma and
// invalid JSON.
std::wstring BuriedPointBody(const ReportSender& sender, const std::wstring& members) {
  std::wstring body = L"{";
  body += L"\"centralToken\":" + Quoted(sender.token);
  body += L",\"userId\":" + std::to_wstring(sender.user_id);
  body += L",\"deviceId\":" + Quoted(AnsiToWide(sender.device_id));
  body += L",";
  body += L"\"deviceInfo\":{\"deviceType\":\"pc\",\"os\":" + Quoted(AnsiToWide(sender.os_name)) +
          L"}";
  body += L",";
  body += L"\"networkInfo\":{\"clientIp\":\"\"}";
  body += L",";
  // productId is a string here but a number in DurationBody. The version constant goes in
  // unescaped, so it must not gain quotes or backslashes.
  body += L"\"appInfo\":{\"productType\":\"qrvl_pc\",\"productId\":\"3\",\"productVersion\":\"";
  body += kProductVersion;
  body += L"\"}";
  body += L",";
  body += members;
  body += L"}";
  return body;
}

std::string LocalTimeText(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm parts {};
  // localtime_r fills the caller's own struct, where localtime would share a static one between
  // threads.
  localtime_r(&t, &parts);
  char buf[32];
  strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S", &parts);
  return buf;
}

std::wstring DurationBody(const ReportSender& sender, const DurationEvent& event) {
  // One value copied into each member that the record must name but that has no source in the
  // arguments.
  const Json::Value empty("");
  Json::Value root(Json::objectValue);
  root["centralToken"] = WideToAnsi(sender.token);
  root["userId"] = sender.user_id;
  root["id"] = event.record_id;
  root["deviceId"] = sender.device_id;
  root["oid"] = empty;
  root["android_id"] = empty;
  root["idfa"] = empty;
  root["userExtra"]["phoneMask"] = WideToAnsi(sender.phone_mask);

  // The reference points into |root|, and indexing a missing member creates it as an object on
  // first assignment. It stays valid while other members are added.
  Json::Value& device = root["deviceInfo"];
  device["deviceType"] = "pc";
  device["os"] = sender.os_name;
  for (const char* key : {"brand", "model", "osVersion", "browser", "browserVersion"})
    device[key] = empty;

  Json::Value& network = root["networkInfo"];
  for (const char* key : {"clientIp", "area", "city", "operator", "netType"}) network[key] = empty;

  Json::Value& app = root["appInfo"];
  app["productType"] = "qrvl_pc";
  app["productId"] = 3;
  app["productVersion"] = WideToAnsi(kProductVersion);
  app["checkCode"] = empty;
  app["channel"] = empty;

  Json::Value& info = root["eventInfo"];
  info["eventError"] = empty;
  info["eventType"] = "view";
  info["eventCode"] = "view";
  info["eventId"] = event.event_id;
  info["moduleCode"] = event.module_code;
  info["eventPage"] = event.event_page;
  for (const char* key : {"place", "pageName", "pageUrl", "referPage", "pageElement",
                          "eventKeyId", "stockId", "teacherId"})
    info[key] = empty;
  info["startTime"] = LocalTimeText(event.start_time);
  info["endTime"] = LocalTimeText(event.end_time);
  // The upload time is the end time of the visit, not the moment of sending.
  info["upTime"] = info["endTime"];
  // The cast picks jsoncpp's 64-bit integer type, so a long duration is not narrowed.
  info["timeCost"] = Json::Int64(event.time_cost_ms);

  root["eventExtra"] = empty;
  root["errorExtra"] = empty;
  root["stockList"] = empty;

  return CompactJsonBody(root);
}

}  // namespace usage
