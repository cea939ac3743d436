// The worker steps of the stock-connect panels, the block views and the K-line comparison. All
// are GET steps that deliver every outcome and drop caught exceptions silently; each has its own
// rule for "status".
#include "webapi/data_web.h"
#include "webapi/funds_compare_reply_parsers.h"
#include "webapi/step_rules.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::MakeRule;
using webstep::StatusRule;
using webstep::StepRule;
using namespace data_web_signal;

// The two north/south panels also want the reply in the log when it is no status object.
StepRule LoggingUnshaped(StepRule rule) {
  rule.log_unshaped_reply = true;
  return rule;
}

}  // namespace

// A reply without "data" is an empty map, not a failure.
void DataWeb::DoGetNetValMinute(const HttpRequestInfo& request) {
  static const StepRule rule = MakeRule("DataWeb::DoGetNetValMinute", StatusRule::kTextOne);
  webstep::RunStep<GetNetValMinuteRsp>(
      rule, request, &funds_compare::ReadNetValMinute,
      [this](int ok, const GetNetValMinuteRsp& rsp) { DeliverGetNetValMinute(ok, rsp); });
}

void DataWeb::DoGetSnFundSouthInfo(const HttpRequestInfo& request) {
  static const StepRule rule =
      LoggingUnshaped(MakeRule("DataWeb::DoGetSnFundSouthInfo", StatusRule::kTextOne));
  webstep::RunStep<GetSnFundSouthDataRsp>(
      rule, request, &funds_compare::ReadSnFundSouthInfo,
      [this](int ok, const GetSnFundSouthDataRsp& rsp) { DeliverGetSnFundSouthInfo(ok, rsp); });
}

void DataWeb::DoGetSnFundDataInfo(const HttpRequestInfo& request) {
  static const StepRule rule =
      LoggingUnshaped(MakeRule("DataWeb::DoGetSnFundDataInfo", StatusRule::kTextOne));
  webstep::RunStep<GetSnFundDataRsp>(
      rule, request, &funds_compare::ReadSnFundDataInfo,
      [this](int ok, const GetSnFundDataRsp& rsp) { DeliverGetSnFundDataInfo(ok, rsp); });
}

void DataWeb::DoGetSDCJG(const HttpRequestInfo& request) {
  static const StepRule rule =
      MakeRule("DataWeb::DoGetSDCJG", StatusRule::kTextOne, DataRule::kObject);
  webstep::RunStep<GetSDCJGRsp>(rule, request, &funds_compare::ReadSDCJG,
                                [this](int ok, const GetSDCJGRsp& rsp) { DeliverGetSDCJG(ok, rsp); });
}

// Any "status" is a success here: the window shows a refused reply as an empty ranking.
void DataWeb::DoGetBlockConstituentStockHot(const HttpRequestInfo& request) {
  static const StepRule rule = MakeRule("DataWeb::DoGetBlockConstituentStockHot", StatusRule::kAny);
  webstep::RunStep<GetBlockConstituentStockHotRsp>(
      rule, request, &funds_compare::ReadBlockConstituentStockHot,
      [this](int ok, const GetBlockConstituentStockHotRsp& rsp) {
        DeliverGetBlockConstituentStockHot(ok, rsp);
      });
}

void DataWeb::DoGetBlockTrendComment(const HttpRequestInfo& request) {
  static const StepRule rule = MakeRule("DataWeb::DoGetBlockTrendComment", StatusRule::kAny);
  webstep::RunStep<GetBlockTrendCommentRsp>(
      rule, request, &funds_compare::ReadBlockTrendComment,
      [this](int ok, const GetBlockTrendCommentRsp& rsp) { DeliverGetBlockTrendComment(ok, rsp); });
}

// A "data" without exactly two objects is a failure the window must hear of: it waits for a
// reply to every request it makes.
void DataWeb::DoGetStockCompare(const HttpRequestInfo& request, int32_t first_id,
                                int32_t second_id) {
  static const StepRule rule = MakeRule("DataWeb::DoGetStockCompare", StatusRule::kAny);
  bool two_objects = true;
  webstep::RunStep<GetStockCompareRsp>(
      rule, request,
      [&](const rapidjson::Value& root, GetStockCompareRsp& rsp) {
        two_objects = funds_compare::ReadStockCompare(root, first_id, second_id, rsp);
      },
      [&](int ok, const GetStockCompareRsp& rsp) {
        DeliverGetStockCompare(two_objects ? ok : 0, rsp);
      });
}
