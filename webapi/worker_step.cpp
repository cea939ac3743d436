#include "webapi/worker_step.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <thread>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/json_reader.h"

namespace webstep {
namespace {

// The integer conversion of the ANSI form's reader: numbers truncate, true is 1; text cannot
// be converted.
bool AnsiIntegerIsOne(const rapidjson::Value& status) {
  if (status.IsBool()) return status.GetBool();
  if (status.IsNumber()) return static_cast<int64_t>(status.GetDouble()) == 1;
  throw std::invalid_argument("status is not convertible to an integer");
}

bool StatusAccepted(StatusRule rule, ReplyForm form, const rapidjson::Value& status) {
  const bool text_one = status.IsString() && std::string(status.GetString()) == "1";
  const bool number_one = form == ReplyForm::kAnsiJson
                              ? (rule == StatusRule::kNumberOne && AnsiIntegerIsOne(status))
                              : status.IsInt64() && status.GetInt64() == 1;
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
  return StatusAccepted(rule.status, rule.form, *status) &&
         DataAccepted(rule.data, webjson::Member(root, "data"));
}

bool Delivers(const StepRule& rule, StepEnd end) {
  if (rule.delivery == DeliveryPolicy::kAlways) return true;
  return end == StepEnd::kRefused || end == StepEnd::kDecoded;
}

int RunWorkerStep(const StepRule& rule, const HttpRequestInfo& request, const Decoder& decode,
                  Exchange* exchange, StepEnd* end) {
  StepEnd ignored;
  StepEnd& where = end ? *end : ignored;
  where = StepEnd::kTransportFailed;
  const std::wstring name = AnsiToWide(rule.name);
  int status = 0;
  std::wstring reply;
  const int attempts = rule.retry == Retry::kThreeAttempts ? 3 : 1;
  bool ok = false;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    reply.clear();
    status = 0;
    ok = AUtil::Net::HttpRequestMethod(request.url, request.body, rule.post, reply, &status,
                                       request.headers);
    if (ok || attempt == attempts) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
  }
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
  where = StepEnd::kNotParsed;
  try {
    rapidjson::Document doc;
    const std::string text =
        rule.form == ReplyForm::kAnsiJson ? WideToAnsi(reply) : WideToUtf8(reply);
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
      if (rule.log_parse_error) {
        fw::log::LogError(L"%s | response error,reason:%s", name,
                          rule.secret_exchange ? std::to_wstring(reply.size())
                                               : fw::log::RedactBody(reply));
      }
      return 0;
    }
    where = StepEnd::kRefused;
    if (!webjson::Member(doc, "status")) return 0;  // a root that is not an object, or no status
    if (!Accepts(rule, doc)) return rule.unaccepted_is_empty_success ? 1 : 0;
    where = StepEnd::kDecodeThrew;
    if (decode) decode(doc);
    where = StepEnd::kDecoded;
    return 1;
  } catch (const std::exception& e) {
    if (where == StepEnd::kRefused) where = StepEnd::kDecodeThrew;  // the ANSI status conversion
    if (rule.exception_log == ExceptionLog::kLogged) {
      fw::log::LogError("%s | response exception, what:%s", std::string(rule.name),
                        std::string(e.what()));
    }
    return 0;
  } catch (...) {
    if (where == StepEnd::kRefused) where = StepEnd::kDecodeThrew;
    return 0;
  }
}

}  // namespace webstep
