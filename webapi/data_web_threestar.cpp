// The worker steps of the three-star tool. The detail and the condition list succeed on their
// status alone: a missing section, or decoding that ends early, still delivers flag 1 with what
// was read. Save and delete answer with their status only.
#include <exception>

#include <rapidjson/document.h>

#include "webapi/data_web.h"
#include "webapi/threestar_reply_parsers.h"
#include "webapi/worker_step.h"

namespace {

using webstep::StepRule;

// Starts from a default StepRule and sets six fields; a field not named here keeps its default.
// The four steps differ only in name and in |post|, which is false for the condition list and true
// for the other three. The rule is built anew for each call, so nothing is shared between calls.
StepRule ThreeStarRule(const char* name, bool post) {
  StepRule rule;
  rule.name = name;
  rule.post = post;
  rule.failure_line = webstep::FailureLine::kStatusUrlAndBody;
  rule.status = webstep::StatusRule::kNumberOne;
  rule.data = webstep::DataRule::kNone;
  return rule;
}

}  // namespace

using namespace data_web_signal;

void DataWeb::DoGetThreeStarDetail(const HttpRequestInfo& request) {
  webstep::RunStep<GetThreeStarDetailRsp>(
      ThreeStarRule("DataWeb::DoGetThreeStarDetail", true), request,
      [](const rapidjson::Value& root, GetThreeStarDetailRsp& rsp) {
        // The decoder writes straight into |rsp|, so the fields filled before a throw stay in it
        // when the exception is dropped here. Letting it out would pass the throw to RunStep
        // instead of ending the decoding quietly.
        try {
          threestar_reply::DecodeThreeStarDetail(root, rsp);
        } catch (const std::exception&) {
        }
      },
      [this](int ok, const GetThreeStarDetailRsp& rsp) { DeliverGetThreeStarDetail(ok, rsp); });
}

void DataWeb::DoSaveThreeStarCondition(const HttpRequestInfo& request) {
  // A null decoder: nothing from the reply's body is copied into |rsp| by this step, and the
  // delivery callback has only the flag to tell success from failure.
  webstep::RunStep<SaveThreeStarConditionRsp>(
      ThreeStarRule("DataWeb::DoSaveThreeStarCondition", true), request, nullptr,
      [this](int ok, const SaveThreeStarConditionRsp& rsp) {
        DeliverSaveThreeStarCondition(ok, rsp);
      });
}

void DataWeb::DoGetThreeStarCondition(const HttpRequestInfo& request) {
  webstep::RunStep<GetThreeStarConditionRsp>(
      ThreeStarRule("DataWeb::DoGetThreeStarCondition", false), request,
      [](const rapidjson::Value& root, GetThreeStarConditionRsp& rsp) {
        try {
          threestar_reply::DecodeThreeStarConditions(root, rsp);
        } catch (const std::exception&) {
        }
      },
      [this](int ok, const GetThreeStarConditionRsp& rsp) {
        DeliverGetThreeStarCondition(ok, rsp);
      });
}

void DataWeb::DoDeleteThreeStarCondition(const HttpRequestInfo& request) {
  webstep::RunStep<DeleteThreeStarConditionRsp>(
      ThreeStarRule("DataWeb::DoDeleteThreeStarCondition", true), request, nullptr,
      [this](int ok, const DeleteThreeStarConditionRsp& rsp) {
        DeliverDeleteThreeStarCondition(ok, rsp);
      });
}
