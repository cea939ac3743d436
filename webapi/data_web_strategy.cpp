// The strategy and stock-search operations and their worker steps.
#include "webapi/data_web.h"
#include "webapi/step_rules.h"
#include "webapi/strategy_reply_parsers.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::FailureLine;
using webstep::MakeRule;
using webstep::StatusRule;
using webstep::StepRule;

}  // namespace

// Each public operation here only queues its Do… step. The lambda holds the request by value, so
// the caller's object may go away before the step runs, but it holds DataWeb as a bare pointer, so
// this object has to outlive every step still queued.
void DataWeb::GetJrfkStockSearchResult(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetJrfkStockSearchResult(request); });
}

void DataWeb::GetGsclArticleTagStock(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetGsclArticleTagStock(request); });
}

void DataWeb::GetStrategyStockPoolStockSearchResult(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetStrategyStockPoolStockSearchResult(request); });
}

void DataWeb::GetStockRadar(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetStockRadar(request); });
}

void DataWeb::GetLeadingBlock(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetLeadingBlock(request); });
}

void DataWeb::GetBullStockStyle(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetBullStockStyle(request); });
}

void DataWeb::DoGetJrfkStockSearchResult(const HttpRequestInfo& request) {
  // A function-local static: the rule is built on the first call, under the language's thread-safe
  // initialisation, and later calls share it read-only.
  static const StepRule rule = MakeRule("DataWeb::DoGetJrfkStockSearchResult", StatusRule::kTextOne,
                                        DataRule::kNonEmptyArray);
  // This is the one step of the six that goes through RunAnsiStep instead of RunStep, so copying
  // another step's body here would change how the reply is handled.
  webstep::RunAnsiStep<data_web_signal::GetJueceStockSearchResultRsp>(
      rule, request, &strategy_replies::DecodeJrfkSearch,
      [this](int ok, const auto& rsp) { DeliverGetJrfkStockSearchResult(ok, rsp); });
}

void DataWeb::DoGetGsclArticleTagStock(const HttpRequestInfo& request) {
  // The initialising lambda exists because the rule is const once stored: a field that MakeRule
  // takes no argument for can be changed only on the local copy, before it is returned.
  static const StepRule rule = [] {
    StepRule r =
        MakeRule("DataWeb::DoGetGsclArticleTagStock", StatusRule::kTextOne, DataRule::kPresent);
    // Set after MakeRule, so it overrides whatever value the rule came with.
    r.log_parse_error = false;
    return r;
  }();
  webstep::RunStep<data_web_signal::GetGsclArticleTagStockRsp>(
      rule, request, &strategy_replies::DecodeArticleTagStock,
      [this](int ok, const auto& rsp) { DeliverGetGsclArticleTagStock(ok, rsp); });
}

void DataWeb::DoGetStrategyStockPoolStockSearchResult(const HttpRequestInfo& request) {
  // This search fills the same reply type as the Jrfk search but under kArray instead of
  // kNonEmptyArray, so the two rules are not interchangeable.
  static const StepRule rule = MakeRule("DataWeb::DoGetStrategyStockPoolStockSearchResult",
                                        StatusRule::kTextOne, DataRule::kArray);
  webstep::RunStep<data_web_signal::GetJueceStockSearchResultRsp>(
      rule, request, &strategy_replies::DecodeStockPoolSearch,
      [this](int ok, const auto& rsp) { DeliverGetStrategyStockPoolStockSearchResult(ok, rsp); });
}

// The radar, the leading blocks and the bull-stock styles accept any non-null "status"; their
// decoders leave the list empty for a status they do not take.
void DataWeb::DoGetStockRadar(const HttpRequestInfo& request) {
  // Both overrides belong to the radar alone; the leading-block and bull-stock rules below keep
  // what MakeRule gives them for the method and the failure line.
  static const StepRule rule = [] {
    StepRule r = MakeRule("DataWeb::DoGetStockRadar", StatusRule::kAny, DataRule::kNone);
    r.post = true;
    r.failure_line = FailureLine::kNone;
    return r;
  }();
  webstep::RunStep<data_web_signal::GetStockRadarRsp>(
      rule, request, &strategy_replies::DecodeStockRadar,
      [this](int ok, const auto& rsp) { DeliverGetStockRadar(ok, rsp); });
}

void DataWeb::DoGetLeadingBlock(const HttpRequestInfo& request) {
  static const StepRule rule =
      MakeRule("DataWeb::DoGetLeadingBlock", StatusRule::kAny, DataRule::kNone);
  webstep::RunStep<data_web_signal::GetLeadingBlockRsp>(
      rule, request, &strategy_replies::DecodeLeadingBlock,
      [this](int ok, const auto& rsp) { DeliverGetLeadingBlock(ok, rsp); });
}

void DataWeb::DoGetBullStockStyle(const HttpRequestInfo& request) {
  static const StepRule rule =
      MakeRule("DataWeb::DoGetBullStockStyle", StatusRule::kAny, DataRule::kNone);
  webstep::RunStep<data_web_signal::GetBullStockStyleRsp>(
      rule, request, &strategy_replies::DecodeBullStockStyle,
      [this](int ok, const auto& rsp) { DeliverGetBullStockStyle(ok, rsp); });
}
