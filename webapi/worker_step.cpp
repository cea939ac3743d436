/*
 * Sends one HTTP request, retried where the rule says so, parses the reply and hands its root to a
 * decoder once the rule has accepted the status and data. The two run functions share the exchange
 * and the log helpers and differ in the parser: rapidjson over UTF-8 text, or jsoncpp over ANSI
 * text. Both advance a stage marker before the work it stands for, so an early return leaves it
 * naming the stage reached, and the exception handlers only adjust it. Delivers turns that marker
 * into the decision whether a record goes out. Steps share just the retry pause hook, which a
 * mutex guards.
 */
#include "webapi/worker_step.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>
#include <thread>

#include <json/reader.h>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/json_reader.h"

namespace webstep {
namespace {

// A member looked up without searching for the key's terminator.
const Json::Value* FindMember(const Json::Value& root, const char* key, size_t length) {
  // jsoncpp's find accepts only an object or a null value, so callers test isObject() first.
  // |length| must match the literal, as 6 does for "status"; an absent key gives a null pointer.
  return root.find(key, key + length);
}

bool StatusAccepted(StatusRule rule, const rapidjson::Value& status) {
  const bool text_one = status.IsString() && std::string(status.GetString()) == "1";
  // rapidjson reads 1.0 as a double, for which IsInt64() is false, so the number rule refuses it
  // here although the ANSI form accepts it.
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
  // The switch names every enumerator, so only a value outside the enum gets here, and it is
  // refused.
  return false;
}

// jsoncpp's integer conversion: numbers truncate, true is 1; a text or a number out of range
// throws Json::LogicError.
bool AnsiStatusAccepted(StatusRule rule, const Json::Value& status) {
  const bool text_one = status.isString() && status.asString() == "1";
  switch (rule) {
    case StatusRule::kTextOne:
      return text_one;
    case StatusRule::kNumberOne:
      // A text status of "1" under this rule is not simply refused: asInt() throws, and the step
      // ends as kDecodeThrew instead of kRefused, which DeliveryPolicy::kParsedRepliesOnly holds
      // back.
      return status.asInt() == 1;
    case StatusRule::kTextOrNumberOne:
      // The isString() test keeps texts away from asInt(), so a status of "2" is refused without
      // an exception.
      return text_one || (!status.isString() && status.asInt() == 1);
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
      // rapidjson's Empty() is defined for arrays only, so IsArray() has to be tested before it.
      return data && data->IsArray() && !data->Empty();
  }
  return false;
}

bool AnsiDataAccepted(DataRule rule, const Json::Value& root) {
  const Json::Value* data = FindMember(root, "data", 4);
  // A JSON null counts as a missing member, so {"status":1,"data":null} fails even
  // DataRule::kPresent.
  if (data && data->isNull()) data = nullptr;
  switch (rule) {
    case DataRule::kNone:
      return true;
    case DataRule::kPresent:
      return data != nullptr;
    case DataRule::kObject:
      return data && data->isObject();
    case DataRule::kArray:
      return data && data->isArray();
    case DataRule::kNonEmptyArray:
      return data && data->isArray() && !data->empty();
  }
  return false;
}

// daylists/stockconnect: the replaceable retry pause.
std::mutex& RetryPauseLock() {
  // A function-local static is built on first use, with thread-safe initialization, so the lock is
  // ready whichever thread gets here first.
  static std::mutex lock;
  return lock;
}

std::function<void(int)>& RetryPauseHook() {
  static std::function<void(int)> hook;
  return hook;
}

void RetryPause(int milliseconds) {
  std::function<void(int)> hook;
  {
    std::lock_guard<std::mutex> lock(RetryPauseLock());
    // The hook is copied under the lock and called after its release. A hook that blocks does not
    // hold up other steps, and one that calls SetRetryPauseForTesting does not deadlock.
    hook = RetryPauseHook();
  }
  if (hook) {
    hook(milliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

// Step 2 with its failure line; true when the server answered 200, with |reply| filled.
bool RunExchange(const StepRule& rule, const HttpRequestInfo& request, std::wstring* reply,
                 Exchange* exchange) {
  const int attempts = rule.retry == Retry::kThreeAttempts ? 3 : 1;
  int status = 0;
  bool ok = false;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    // Text and status from a failed attempt must not survive into the next one; after the loop
    // both belong to the last attempt made.
    reply->clear();
    status = 0;
    ok = AUtil::Net::HttpRequestMethod(request.url, request.body, rule.post, *reply, &status,
                                       request.headers);
    // Leaving before the pause means no wait follows the final attempt: three failures pause
    // twice, 600 ms in all.
    if (ok || attempt == attempts) break;
    RetryPause(kRetryPauseMs);
  }
  // The status is handed over before the success test, so the caller gets it for a failed exchange
  // too.
  if (exchange) exchange->http_status = status;
  if (ok) return true;
  const std::wstring name = AnsiToWide(rule.name);
  // A secret step set to kStatusUrlAndBody drops to the next branch, so it still gets a failure
  // line, with status and URL but no body.
  if (rule.failure_line == FailureLine::kStatusUrlAndBody && !rule.secret_exchange) {
    fw::log::LogError(L"%s | 数据获取失败，%d, %s, %s", name, status, LoggedUrl(request.url),
                      LoggedBody(request.body, rule.secret_exchange));
  } else if (rule.failure_line != FailureLine::kNone) {
    fw::log::LogError(L"%s | 数据获取失败，%d, %s", name, status, LoggedUrl(request.url));
  }
  return false;
}

void LogParseError(const StepRule& rule, const std::wstring& reply) {
  if (!rule.log_parse_error) return;
  fw::log::LogError(L"%s | response error,reason:%s", AnsiToWide(rule.name),
                    rule.secret_exchange ? std::to_wstring(reply.size())
                                         : fw::log::RedactBody(reply));
}

void LogException(const StepRule& rule, const std::exception& e) {
  // Only the log line depends on this setting; the flag and the stage marker report the exception
  // either way.
  if (rule.exception_log != ExceptionLog::kLogged) return;
  fw::log::LogError("%s | response exception, what:%s", std::string(rule.name),
                    std::string(e.what()));
}

}  // namespace

void SetRetryPauseForTesting(std::function<void(int milliseconds)> pause) {
  std::lock_guard<std::mutex> lock(RetryPauseLock());
  RetryPauseHook() = std::move(pause);
}

std::wstring LoggedUrl(const std::wstring& url) { return fw::log::RedactUrl(url); }

std::wstring LoggedBody(const std::wstring& body, bool secret_exchange) {
  return secret_exchange ? std::wstring() : fw::log::RedactBody(body);
}

// Even StatusRule::kAny needs the member itself: {"status":7} passes under it, {} does not. "data"
// is judged only after the status has been accepted.
bool Accepts(const StepRule& rule, const rapidjson::Value& root) {
  const rapidjson::Value* status = webjson::Member(root, "status");
  if (!status) return false;  // also every root that is not an object
  return StatusAccepted(rule.status, *status) &&
         DataAccepted(rule.data, webjson::Member(root, "data"));
}

bool Accepts(const StepRule& rule, const Json::Value& root) {
  if (!root.isObject()) return false;
  const Json::Value* status = FindMember(root, "status", 6);
  if (!status || status->isNull()) return false;
  return AnsiStatusAccepted(rule.status, *status) && AnsiDataAccepted(rule.data, root);
}

bool Delivers(const StepRule& rule, StepEnd end) {
  if (rule.delivery == DeliveryPolicy::kAlways) return true;
  // Under kParsedRepliesOnly a decoder exception is held back along with transport and parse
  // failures. A refusal is delivered, whether its flag is 0 or, under a lenient rule, 1.
  return end == StepEnd::kRefused || end == StepEnd::kDecoded;
}

int RunWorkerStep(const StepRule& rule, const HttpRequestInfo& request, const Decoder& decode,
                  Exchange* exchange, StepEnd* end) {
  // Stands in when the caller passes no |end|, so the stages below can be recorded without a null
  // check.
  StepEnd ignored;
  StepEnd& where = end ? *end : ignored;
  where = StepEnd::kTransportFailed;
  std::wstring reply;
  if (!RunExchange(rule, request, &reply, exchange)) return 0;
  where = StepEnd::kNotParsed;
  // The handlers cover conversion, parsing, acceptance and decoding, but not the exchange above.
  // An exception before the parse has succeeded keeps kNotParsed; a later one becomes
  // kDecodeThrew.
  try {
    rapidjson::Document doc;
    const std::string text = WideToUtf8(reply);
    doc.Parse(text.data(), text.size());
    if (doc.HasParseError()) {
      LogParseError(rule, reply);
      return 0;
    }
    where = StepEnd::kRefused;
    // Accepts would refuse these replies as well, but they must give 0 even under a lenient rule.
    // With unaccepted_is_empty_success set, {"status":0} under the number rule returns 1 and {}
    // returns 0.
    if (!webjson::Member(doc, "status")) {  // a root that is not an object, or no status
      if (rule.log_unshaped_reply) LogParseError(rule, reply);
      return 0;
    }
    if (!Accepts(rule, doc)) return rule.unaccepted_is_empty_success ? 1 : 0;
    where = StepEnd::kDecodeThrew;
    // Calling an empty std::function would throw, so a step without a decoder skips the call and
    // still succeeds.
    if (decode) decode(doc);
    where = StepEnd::kDecoded;
    return 1;
  } catch (const std::exception& e) {
    where = where == StepEnd::kNotParsed ? where : StepEnd::kDecodeThrew;
    LogException(rule, e);
    return 0;
  } catch (...) {
    where = where == StepEnd::kNotParsed ? where : StepEnd::kDecodeThrew;
    return 0;
  }
}

// Keeps the same stages and return values as RunWorkerStep, so a change to the order in one
// belongs in the other too.
int RunAnsiWorkerStep(const StepRule& rule, const HttpRequestInfo& request,
                      const AnsiDecoder& decode, Exchange* exchange, StepEnd* end) {
  StepEnd ignored;
  StepEnd& where = end ? *end : ignored;
  where = StepEnd::kTransportFailed;
  std::wstring reply;
  if (!RunExchange(rule, request, &reply, exchange)) return 0;
  where = StepEnd::kNotParsed;
  try {
    const std::string text = WideToAnsi(reply);
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
      LogParseError(rule, reply);
      return 0;
    }
    where = StepEnd::kRefused;
    // Replies without a usable "status" leave here with 0 before leniency is considered. This form
    // writes no line for them, whatever log_unshaped_reply says.
    if (!root.isObject()) return 0;
    const Json::Value* status = FindMember(root, "status", 6);
    if (!status || status->isNull()) return 0;
    if (!Accepts(rule, root)) return rule.unaccepted_is_empty_success ? 1 : 0;
    where = StepEnd::kDecodeThrew;
    if (decode) decode(root);
    where = StepEnd::kDecoded;
    return 1;
  } catch (const std::exception& e) {
    // From the status conversion on, an exception ends the step like one in the decoder.
    where = where == StepEnd::kNotParsed ? where : StepEnd::kDecodeThrew;
    LogException(rule, e);
    return 0;
  } catch (...) {
    where = where == StepEnd::kNotParsed ? where : StepEnd::kDecodeThrew;
    return 0;
  }
}

}  // namespace webstep
