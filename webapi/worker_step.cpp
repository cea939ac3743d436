#include "webapi/worker_step.h"

#include <exception>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/json_reader.h"

namespace webstep {
namespace {

bool StatusAccepted(StatusRule rule, const rapidjson::Value& status) {
  const bool text_one = status.IsString() && std::string(status.GetString()) == "1";
  const bool number_one = status.IsInt64() && status.GetInt64() == 1;
  switch (rule) {
    case StatusRule::kTextOne:
      return text_one;
    case StatusRule::kNumberOne:
      return number_one;
    case StatusRule::kTextOrNumberOne:
      return text_one || number_one;
    case StatusRule::kAny:
      return true;
  }
  return false;
}

bool DataAccepted(DataRule rule, const rapidjson::Value* data) {
  switch (rule) {
    case DataRule::kNone:
      return true;
    case DataRule::kPresent:
      return data != nullptr;
    case DataRule::kObject:
      return data && data->IsObject();
    case DataRule::kArray:
      return data && data->IsArray();
    case DataRule::kNonEmptyArray:
      return data && data->IsArray() && !data->Empty();
  }
  return false;
}

}  // namespace

std::wstring LoggedUrl(const std::wstring& url) { return fw::log::RedactUrl(url); }

std::wstring LoggedBody(const std::wstring& body, bool secret_exchange) {
  return secret_exchange ? std::wstring() : fw::log::RedactBody(body);
}

bool Accepts(const StepRule& rule, const rapidjson::Value& root) {
  const rapidjson::Value* status = webjson::Member(root, "status");
  if (!status) return false;  // also every root that is not an object
  return StatusAccepted(rule.status, *status) &&
         DataAccepted(rule.data, webjson::Member(root, "data"));
}

int RunWorkerStep(const StepRule& rule, const HttpRequestInfo& request, const Decoder& decode,
                  Exchange* exchange) {
  const std::wstring name = AnsiToWide(rule.name);
  int status = 0;
  std::wstring reply;
  const bool ok = AUtil::Net::HttpRequestMethod(request.url, request.body, rule.post, reply,
                                                &status, request.headers);
  if (exchange) exchange->http_status = status;
  if (!ok) {
    if (rule.failure_line == FailureLine::kStatusUrlAndBody && !rule.secret_exchange) {
      fw::log::LogError(L"%s | 数据获取失败，%d, %s, %s", name, status, LoggedUrl(request.url),
                        LoggedBody(request.body, rule.secret_exchange));
    } else if (rule.failure_line != FailureLine::kNone) {
      fw::log::LogError(L"%s | 数据获取失败，%d, %s", name, status, LoggedUrl(request.url));
    }
    return 0;
  }
  try {
    rapidjson::Document doc;
    const std::string utf8 = WideToUtf8(reply);
    doc.Parse(utf8.data(), utf8.size());
    if (doc.HasParseError()) {
      if (rule.log_parse_error) {
        fw::log::LogError(L"%s | response error,reason:%s", name,
                          rule.secret_exchange ? std::to_wstring(reply.size())
                                               : fw::log::RedactBody(reply));
      }
      return 0;
    }
    if (!webjson::Member(doc, "status")) return 0;  // a root that is not an object, or no status
    if (!Accepts(rule, doc)) return rule.unaccepted_is_empty_success ? 1 : 0;
    if (decode) decode(doc);
    return 1;
  } catch (const std::exception&) {
    return 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace webstep
