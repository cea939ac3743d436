// The like and executive-trade operations and their worker steps.
#include "webapi/data_web.h"
#include "webapi/like_reply_parsers.h"
#include "webapi/step_rules.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::FailureLine;
using webstep::StatusRule;
using webstep::StepRule;

// Each public operation queues a copy of the caller's request, and the matching Do step later runs
// it through webstep::RunStep. A step supplies three things: a rule for judging the reply, a
// decoder that fills the record, and a callback that passes the outcome to a Deliver method.
// LikeRule holds what the four rules share, with kNone as the data rule, and the two list steps
// replace that value with a stricter one.
StepRule LikeRule(const char* name, bool post) {
  return webstep::MakeRule(name, StatusRule::kTextOne, DataRule::kNone, post);
}

}  // namespace

void DataWeb::GetAddLike(const HttpRequestInfo& request) {
  // The queued lambda holds this as a plain pointer, so the DataWeb must still exist when the step
  // runs.
  Schedule([this, request] { DoGetAddLike(request); });
}

void DataWeb::GetDelLike(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetDelLike(request); });
}

void DataWeb::GetLikeList(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetLikeList(request); });
}

void DataWeb::GetExecList(const HttpRequestInfo& request) {
  Schedule([this, request] { DoGetExecList(request); });
}

void DataWeb::DoGetAddLike(const HttpRequestInfo& request) {
  static const StepRule rule = LikeRule("DataWeb::DoGetAddLike", true);
  webstep::RunStep<data_web_signal::GetAddLikeRsp>(
      rule, request, &like_replies::DecodeAddLike,
      [this](int ok, const auto& rsp) { DeliverGetAddLike(ok, rsp); });
}

void DataWeb::DoGetDelLike(const HttpRequestInfo& request) {
  static const StepRule rule = LikeRule("DataWeb::DoGetDelLike", true);
  webstep::RunStep<data_web_signal::GetDelLikeRsp>(
      rule, request, &like_replies::DecodeDelLike,
      [this](int ok, const auto& rsp) { DeliverGetDelLike(ok, rsp); });
}

void DataWeb::DoGetLikeList(const HttpRequestInfo& request) {
  // The lambda is called at once, so the rule can be adjusted and still end up a const static,
  // built on the first call only.
  static const StepRule rule = [] {
    StepRule r = LikeRule("DataWeb::DoGetLikeList", false);
    r.data = DataRule::kArray;
    return r;
  }();
  webstep::RunStep<data_web_signal::GetLikeListRsp>(
      rule, request, &like_replies::DecodeLikeList,
      [this](int ok, const auto& rsp) { DeliverGetLikeList(ok, rsp); });
}

void DataWeb::DoGetExecList(const HttpRequestInfo& request) {
  static const StepRule rule = [] {
    StepRule r = LikeRule("DataWeb::DoGetExecList", false);
    // The like list uses kArray here, so one list rule cannot serve both steps.
    r.data = DataRule::kPresent;
    return r;
  }();
  webstep::RunStep<data_web_signal::GetExecListRsp>(
      rule, request, &like_replies::DecodeExecList,
      [this](int ok, const auto& rsp) { DeliverGetExecList(ok, rsp); });
}
