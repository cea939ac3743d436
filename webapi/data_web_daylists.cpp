// The worker steps of the date-file checksums, the day lists and the executives' monthly
// positions.
#include <exception>
#include <string>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/data_web.h"
#include "webapi/daylists_reply_parsers.h"
#include "webapi/step_rules.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::FailureLine;
using webstep::MakeRule;
using webstep::StatusRule;
using webstep::StepRule;

// The three checksum steps. Every outcome is delivered: a document of another kind too, with
// flag 0, so that the chart never waits for an answer that does not come.
template <class Record, class Deliver>
void RunMd5Step(const char* name, const HttpRequestInfo& request, Deliver deliver) {
  // One record object serves all outcomes: the failed fetch, the unreadable document and the found
  // checksum are each delivered with this same rsp, and only the flag and md5 differ.
  Record rsp;
  // Record derives from HttpRequestInfo, so the cast copies the request's fields into the base
  // part of the answer. It is done before the fetch so that a failure delivery also tells the
  // receiver which request it answers.
  static_cast<HttpRequestInfo&>(rsp) = request;
  std::wstring reply;
  int status = 0;
  // A failed fetch is logged with its status, delivered with flag 0 and an md5 that was never
  // assigned, and ends the step. The return keeps the request from being delivered a second time
  // below.
  if (!AUtil::Net::HttpRequestMethod(request.url, std::wstring(), false, reply, &status,
                                     request.headers)) {
    fw::log::LogError(L"%s | 数据获取失败，%d, %s", AnsiToWide(name), status,
                      webstep::LoggedUrl(request.url));
    deliver(0, rsp);
    return;
  }
  // The flag starts at 0 and rises to 1 in one place, so a document without a checksum and a
  // parser exception both come out as 0.
  int flag = 0;
  // The try block covers the parsing alone. Delivery stays outside it, so an exception from a
  // receiver is not logged as an XML error.
  try {
    std::wstring md5;
    // The checksum is read into a local string and copied to the record on kFound. Whatever the
    // reader leaves behind for another kind of document therefore does not reach the receiver.
    if (daylists_replies::ReadDateFileMd5(reply, &md5) == daylists_replies::Md5Document::kFound) {
      rsp.md5 = md5;
      flag = 1;
    }
  } catch (const std::exception& e) {
    fw::log::LogError(L"%s | 解析xml文件错误,reason:%s", AnsiToWide(name), AnsiToWide(e.what()));
  }
  deliver(flag, rsp);
}

}  // namespace

// The method says Manger and its record says Manager. The deliver operation is generated from the
// delivery table under the method's spelling, so a rename has to change the table row as well.
void DataWeb::DoGetMangerMd5OfDateFile(const HttpRequestInfo& request) {
  RunMd5Step<data_web_signal::GetManagerMd5OfDateFileRsp>(
      "DataWeb::DoGetMangerMd5OfDateFile", request,
      [this](int ok, const auto& rsp) { DeliverGetMangerMd5OfDateFile(ok, rsp); });
}

void DataWeb::DoGetBlockTradeMd5OfDateFile(const HttpRequestInfo& request) {
  RunMd5Step<data_web_signal::GetBlockTradeMd5OfDateFileRsp>(
      "DataWeb::DoGetBlockTradeMd5OfDateFile", request,
      [this](int ok, const auto& rsp) { DeliverGetBlockTradeMd5OfDateFile(ok, rsp); });
}

void DataWeb::DoGetPublicOfferingMd5OfDateFile(const HttpRequestInfo& request) {
  RunMd5Step<data_web_signal::GetPublicOfferingMd5OfDateFileRsp>(
      "DataWeb::DoGetPublicOfferingMd5OfDateFile", request,
      [this](int ok, const auto& rsp) { DeliverGetPublicOfferingMd5OfDateFile(ok, rsp); });
}

void DataWeb::DoGetExecDayList(const HttpRequestInfo& request) {
  // The rule is built on the first call and shared by later ones. Initialisation of a local static
  // is thread-safe, and const keeps concurrent workers from altering it.
  static const StepRule rule =
      MakeRule("DataWeb::DoGetExecDayList", StatusRule::kTextOne, DataRule::kArray);
  // DoGetSearchServerDayList hands its record to the same DeliverDayList, so both lists reach
  // listeners through one signal with one record type.
  webstep::RunStep<data_web_signal::GetDayListRsp>(
      rule, request, &daylists_replies::DecodeExecDayList,
      [this](int ok, const auto& rsp) { DeliverDayList(ok, rsp); });
}

void DataWeb::DoGetSearchServerDayList(const HttpRequestInfo& request) {
  // The lambda lets the retry field be set after MakeRule has filled the rest, while the finished
  // rule is still const.
  static const StepRule rule = [] {
    StepRule r =
        MakeRule("DataWeb::DoGetSearchServerDayList", StatusRule::kNumberOne, DataRule::kPresent);
    r.retry = webstep::Retry::kThreeAttempts;
    return r;
  }();
  webstep::RunStep<data_web_signal::GetDayListRsp>(
      rule, request,
      [](const rapidjson::Value& root, data_web_signal::GetDayListRsp& rsp) {
        // The decoder takes an extra argument that the step's callback has no place for, so a
        // small lambda supplies it. This step passes true and the specified-size step below passes
        // false.
        daylists_replies::DecodeSearchServerDayList(root, true, rsp);
      },
      [this](int ok, const auto& rsp) { DeliverDayList(ok, rsp); });
}

void DataWeb::DoGetSpecifiedSizeSearchServerDayList(const HttpRequestInfo& request) {
  // This rule keeps the retry setting that MakeRule gives, unlike the one above, and the answer
  // goes to its own deliver operation.
  static const StepRule rule = MakeRule("DataWeb::DoGetSpecifiedSizeSearchServerDayList",
                                        StatusRule::kNumberOne, DataRule::kPresent);
  webstep::RunStep<data_web_signal::GetDayListRsp>(
      rule, request,
      [](const rapidjson::Value& root, data_web_signal::GetDayListRsp& rsp) {
        daylists_replies::DecodeSearchServerDayList(root, false, rsp);
      },
      [this](int ok, const auto& rsp) { DeliverGetSpecifiedSizeSearchServerDayList(ok, rsp); });
}

void DataWeb::DoGetExecPerMonthPosition(const HttpRequestInfo& request) {
  static const StepRule rule =
      MakeRule("DataWeb::DoGetExecPerMonthPosition", StatusRule::kTextOne, DataRule::kArray);
  webstep::RunStep<data_web_signal::GetExecPerMonthPositionRsp>(
      rule, request, &daylists_replies::DecodeExecPerMonthPosition,
      [this](int ok, const auto& rsp) { DeliverGetExecPerMonthPosition(ok, rsp); });
}

void DataWeb::DoGetMFlowDayList(const HttpRequestInfo& request) {
  static const StepRule rule =
      MakeRule("DataWeb::DoGetMFlowDayList", StatusRule::kNumberOne, DataRule::kPresent, true);
  // The record type is the common GetDayListRsp, but the deliver operation is separate, so
  // listeners of the other day lists do not receive this answer.
  webstep::RunStep<data_web_signal::GetDayListRsp>(
      rule, request, &daylists_replies::DecodeMFlowDayList,
      [this](int ok, const auto& rsp) { DeliverGetMFlowDayList(ok, rsp); });
}
