// The worker steps of the Stock Connect holdings and inflows, the staff shareholding plans, the
// block money-flow histories and the price-alert settings.
#include <exception>
#include <string>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/step_rules.h"
#include "webapi/stockconnect_reply_parsers.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::DeliveryPolicy;
using webstep::FailureLine;
using webstep::MakeRule;
using webstep::StatusRule;
using webstep::StepEnd;
using webstep::StepRule;

// The reply as it may appear in a log line: its secret fields masked.
std::wstring LoggedReply(const rapidjson::Value& root) {
  // The parsed tree is written out again, so the log shows equivalent JSON and not the received
  // bytes; spacing, for example, can differ.
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  root.Accept(writer);
  return fw::log::RedactBody(Utf8ToWide(std::string(text.GetString(), text.GetSize())));
}

}  // namespace

void DataWeb::DoGetHSGTZB(const HttpRequestInfo& request) {
  static const StepRule rule = [] {
    StepRule r = MakeRule("DataWeb::DoGetHSGTZB", StatusRule::kTextOne, DataRule::kNone);
    // Only this step and DoGetHSGTMoney set a delivery policy; the others in this group keep the
    // one MakeRule gives.
    r.delivery = DeliveryPolicy::kParsedRepliesOnly;
    return r;
  }();
  webstep::RunStep<data_web_signal::GetHSGTZBRsp>(
      rule, request,
      [](const rapidjson::Value& root, data_web_signal::GetHSGTZBRsp& rsp) {
        // The exception is logged and then thrown again, so that RunStep still learns of the
        // failure; swallowing it would make a partly filled record look decoded. The bare throw
        // keeps the exception's original type.
        try {
          stockconnect_replies::DecodeHSGTZB(root, rsp);
        } catch (const std::exception& e) {
          fw::log::LogError(L"DataWeb::DoGetHSGTZB | exception,reason:%s", AnsiToWide(e.what()));
          throw;
        }
      },
      [this](int ok, const auto& rsp) { DeliverGetHSGTZB(ok, rsp); });
}

// Calls RunWorkerStep directly instead of RunStep, because the record needs the direction as well
// and the choice to deliver is made here, from the way the step ended.
void DataWeb::DoGetHSGTMoney(const HttpRequestInfo& request, int32_t direction) {
  static const StepRule rule = [] {
    StepRule r = MakeRule("DataWeb::DoGetHSGTMoney", StatusRule::kTextOne, DataRule::kNone);
    r.delivery = DeliveryPolicy::kParsedRepliesOnly;
    return r;
  }();
  data_web_signal::GetHSGTMoneyRsp rsp;
  // Fills only the record's request part, and does so before the step runs, so an answer to a
  // failed exchange still carries the request and its direction.
  static_cast<HttpRequestInfo&>(rsp) = request;
  rsp.direction = direction;
  StepEnd end = StepEnd::kDecoded;
  const int flag = webstep::RunWorkerStep(
      rule, request,
      [&rsp](const rapidjson::Value& root) {
        try {
          stockconnect_replies::DecodeHSGTMoney(root, rsp);
        } catch (const std::exception& e) {
          // The reply goes through LoggedReply first, so its secret fields are masked before the
          // text reaches the log.
          fw::log::LogError(L"DataWeb::DoGetHSGTMoney | exception,reason:%s, str:%s",
                            AnsiToWide(e.what()), LoggedReply(root));
          throw;
        }
      },
      nullptr, &end);
  // A failed exchange is reported too: the chart waits for this answer.
  if (webstep::Delivers(rule, end) || end == StepEnd::kTransportFailed) {
    // With kTransportFailed this line is reached even when Delivers says no. After a decoder
    // exception the record may hold whatever was read before the throw.
    DeliverGetHSGTMoney(flag, rsp);
  }
}

void DataWeb::DoGetStaffStock(const HttpRequestInfo& request) {
  static const StepRule rule =
      MakeRule("DataWeb::DoGetStaffStock", StatusRule::kTextOne, DataRule::kPresent);
  webstep::RunStep<data_web_signal::GetStaffStockRsp>(
      rule, request, &stockconnect_replies::DecodeStaffStock,
      [this](int ok, const auto& rsp) { DeliverGetStaffStock(ok, rsp); });
}

void DataWeb::DoGetBlockHisMFlow(const HttpRequestHisBlockMFInfo& request) {
  static const StepRule rule = [] {
    StepRule r =
        MakeRule("DataWeb::DoGetBlockHisMFlow", StatusRule::kNumberOne, DataRule::kNone, true);
    // Exception logging is set in the rule here, so the lambda below needs no try block of its
    // own.
    r.exception_log = webstep::ExceptionLog::kLogged;
    return r;
  }();
  webstep::RunStep<data_web_signal::GetBlockHisMFlowRsp>(
      rule, request,
      [](const rapidjson::Value& root, data_web_signal::GetBlockHisMFlowRsp& rsp) {
        // The decoder also needs the data store, so the lambda adapts its three arguments to the
        // two that RunStep passes. The instance is dereferenced directly and must exist by the
        // time the step runs.
        stockconnect_replies::DecodeBlockHisMFlow(root, *data_center::CPTDBEngine::GetInstance(),
                                                  rsp);
      },
      [this](int ok, const auto& rsp) { DeliverGetBlockHisMFlow(ok, rsp); });
}

void DataWeb::DoGetBlockStockHisMFlow(const HttpRequestInfo& request) {
  static const StepRule rule = [] {
    StepRule r = MakeRule("DataWeb::DoGetBlockStockHisMFlow", StatusRule::kNumberOne,
                          DataRule::kArray, true);
    r.exception_log = webstep::ExceptionLog::kLogged;
    return r;
  }();
  webstep::RunStep<data_web_signal::GetBlockStockHisMFlowRsp>(
      rule, request,
      [](const rapidjson::Value& root, data_web_signal::GetBlockStockHisMFlowRsp& rsp) {
        stockconnect_replies::DecodeBlockStockHisMFlow(
            root, *data_center::CPTDBEngine::GetInstance(), rsp);
      },
      [this](int ok, const auto& rsp) { DeliverGetBlockStockHisMFlow(ok, rsp); });
}

void DataWeb::DoUpdateMineMonitorWarning(const HttpRequestInfo& request) {
  static const StepRule rule = MakeRule("DataWeb::DoUpdateMineMonitorWarning",
                                        StatusRule::kNumberOne, DataRule::kNone, true);
  // No decoder is passed, so nothing from the reply's content is copied into the record; the
  // callback gets the outcome in ok.
  webstep::RunStep<data_web_signal::UpdateMineMonitorWarningRsp>(
      rule, request, nullptr,
      [this](int ok, const auto& rsp) { DeliverUpdateMineMonitorWarning(ok, rsp); });
}

// The alert window goes by the thresholds' present flags, never by the flag, which stays 0. A
// reply that carries no settings (nothing saved, another status) delivers nothing, so that the
// window keeps what it shows; failures deliver the record without thresholds.
void DataWeb::DoGetMineMonitorWarning(const HttpRequestInfo& request) {
  static const StepRule rule =
      MakeRule("DataWeb::DoGetMineMonitorWarning", StatusRule::kNumberOne, DataRule::kPresent);
  data_web_signal::SetMineMonitorWarningRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  // Changed only by the decoder's return value. If the decoder throws or is not called, it stays
  // true, which is why the test below reads it together with kDecoded.
  bool saved = true;
  StepEnd end = StepEnd::kDecoded;
  // The returned flag is not used; end and saved decide what happens next.
  webstep::RunWorkerStep(
      rule, request,
      [&](const rapidjson::Value& root) {
        saved = stockconnect_replies::DecodeMineMonitorWarning(root, rsp);
      },
      nullptr, &end);
  // For example, kDecoded with saved false returns here, while kDecoded with saved true and
  // kTransportFailed both go on to the delivery.
  if (end == StepEnd::kRefused || (end == StepEnd::kDecoded && !saved)) return;
  DeliverGetMineMonitorWarning(0, rsp);
}
