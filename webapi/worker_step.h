// The frame that every worker step follows between building its record and delivering it:
// send the request, check the transport, parse the reply, apply the API's acceptance rule and
// decode. The APIs differ only in the rule they hand in.
//
// Log lines begin with the step's full name: " | 数据获取失败，%d, %s[, %s]" (HTTP status, URL
// without its query[, body with its secret fields masked]) when the exchange fails, and
// " | response error,reason:%s" with the reply (or, for steps whose replies carry secrets, its
// length) when it is not JSON.
//
// Thread safety: runs on a worker thread; touches only its arguments.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include <json/value.h>
#include <rapidjson/document.h>

#include "webapi/http_request_info.h"

namespace webstep {

// Which "status" a reply must carry to be accepted.
enum class StatusRule { kTextOne, kNumberOne, kTextOrNumberOne, kAny };
// What "data" must be.
enum class DataRule { kNone, kPresent, kObject, kArray, kNonEmptyArray };
// Which outcomes reach the receivers: every one, or only those of a reply that parsed.
enum class DeliveryPolicy { kAlways, kParsedRepliesOnly };
// The transport-failure line a step writes.
enum class FailureLine { kNone, kStatusAndUrl, kStatusUrlAndBody };
// How often the exchange is tried: once, or up to three times with a pause of kRetryPause
// after each failed attempt that another follows. The failure line is written once, for the
// last attempt.
enum class Retry { kOnce, kThreeAttempts };
// Whether an exception caught while reading the reply is logged: silently dropped, or as the
// narrow line "<name> | response exception, what:<message>".
enum class ExceptionLog { kSilent, kLogged };

struct StepRule {
  const char* name = "";  // the step's full name, "DataWeb::DoGetUserInfo"
  bool post = false;
  FailureLine failure_line = FailureLine::kStatusAndUrl;
  bool log_parse_error = true;
  // Login and token APIs: their bodies are never written and the parse line shows the reply's
  // length instead of its text.
  bool secret_exchange = false;
  StatusRule status = StatusRule::kNumberOne;
  DataRule data = DataRule::kNone;
  // An unaccepted "status" (or "data") yields flag 1 with nothing decoded instead of flag 0.
  bool unaccepted_is_empty_success = false;
  DeliveryPolicy delivery = DeliveryPolicy::kAlways;
  Retry retry = Retry::kOnce;
  ExceptionLog exception_log = ExceptionLog::kSilent;
  // Stock-connect funds: a reply that parses but is no object with a "status" also writes the
  // response-error line.
  bool log_unshaped_reply = false;
};

constexpr int kRetryPauseMs = 300;

// daylists/stockconnect: the pause between retried attempts, replaceable so that tests observe
// the pauses instead of waiting them out. An empty function restores the real sleep. Set it
// while no step runs.
void SetRetryPauseForTesting(std::function<void(int milliseconds)> pause);

// Where a step ended, which decides whether its outcome is delivered.
enum class StepEnd { kTransportFailed, kNotParsed, kRefused, kDecodeThrew, kDecoded };

// What the exchange gave, for steps that copy the HTTP status into their record.
struct Exchange {
  int http_status = 0;
};

using Decoder = std::function<void(const rapidjson::Value& root)>;
// The ANSI form's decoder: the reply converted to the ANSI code page and read by jsoncpp.
using AnsiDecoder = std::function<void(const Json::Value& root)>;

// Steps 2 to 6: returns the success flag, 1 when the reply was accepted and |decode| (may be
// empty) returned; 0 on a transport failure, a reply that is not JSON, one the rule refuses
// (unless the rule is lenient) or an exception while decoding.
int RunWorkerStep(const StepRule& rule, const HttpRequestInfo& request, const Decoder& decode,
                  Exchange* exchange = nullptr, StepEnd* end = nullptr);

// The same for a step whose reply form is ANSI JSON: the reply is converted to the ANSI code
// page and read by jsoncpp's reader with comments collected. There the number rule takes the
// integer conversion of "status" (1, 1.0, 1.5 and true pass), and a "status" that has none (a
// text, a number out of range) throws inside the step: flag 0, delivered as an exception.
int RunAnsiWorkerStep(const StepRule& rule, const HttpRequestInfo& request,
                      const AnsiDecoder& decode, Exchange* exchange = nullptr,
                      StepEnd* end = nullptr);

// Whether a step of |rule| that ended at |end| hands its record to the receivers.
bool Delivers(const StepRule& rule, StepEnd end);

// Makes |rsp|'s head a copy of |request|: the whole request when the record is built on the
// request's own type (a request with fields of its own), its HttpRequestInfo part otherwise.
template <class Record, class Request>
void CopyHead(Record& rsp, const Request& request) {
  using Head = std::conditional_t<std::is_base_of_v<Request, Record>, Request, HttpRequestInfo>;
  static_cast<Head&>(rsp) = request;
}

// The whole step: a record whose head is the request, steps 2 to 6 with |decode| filling the
// record, then (flag, record) to |deliver| unless the rule's policy keeps that outcome back. A
// decoder that throws in the middle of a list leaves the entries read so far, with flag 0.
template <class Record, class Request, class Deliver>
void RunStep(const StepRule& rule, const Request& request,
             const std::function<void(const rapidjson::Value& root, Record& rsp)>& decode,
             Deliver&& deliver) {
  Record rsp;
  CopyHead(rsp, request);
  StepEnd end = StepEnd::kDecoded;
  const int flag = RunWorkerStep(
      rule, request,
      decode ? Decoder([&](const rapidjson::Value& root) { decode(root, rsp); }) : Decoder(),
      nullptr, &end);
  if (Delivers(rule, end)) deliver(flag, rsp);
}

// RunStep for a step in the ANSI form.
template <class Record, class Request, class Deliver>
void RunAnsiStep(const StepRule& rule, const Request& request,
                 const std::function<void(const Json::Value& root, Record& rsp)>& decode,
                 Deliver&& deliver) {
  Record rsp;
  CopyHead(rsp, request);
  StepEnd end = StepEnd::kDecoded;
  const int flag = RunAnsiWorkerStep(
      rule, request,
      decode ? AnsiDecoder([&](const Json::Value& root) { decode(root, rsp); }) : AnsiDecoder(),
      nullptr, &end);
  if (Delivers(rule, end)) deliver(flag, rsp);
}

// Whether |root| passes |rule| ("status" present, not null and accepted; "data" as required).
bool Accepts(const StepRule& rule, const rapidjson::Value& root);
// The same for a reply read in the ANSI form; throws when the number rule meets a "status"
// without an integer conversion.
bool Accepts(const StepRule& rule, const Json::Value& root);

// The URL and body as they may appear in a log line.
std::wstring LoggedUrl(const std::wstring& url);
std::wstring LoggedBody(const std::wstring& body, bool secret_exchange);

}  // namespace webstep
