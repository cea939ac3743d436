// The command-permission and function-explanation worker steps. Both requests carry the
// user's central token, so their failure lines leave the body's place empty: the exchange is
// run on a copy without the body, which a GET never sends anyway.
#include "webapi/data_web.h"
#include "webapi/permissions_reply_parsers.h"
#include "webapi/worker_step.h"

namespace {

using namespace data_web_signal;

webstep::StepRule Rule(const char* name) {
  webstep::StepRule rule;
  rule.name = name;
  rule.failure_line = webstep::FailureLine::kStatusUrlAndBody;
  rule.status = webstep::StatusRule::kTextOne;
  rule.data = webstep::DataRule::kPresent;
  return rule;
}

template <class Record, class Deliver>
void RunWithoutBody(const webstep::StepRule& rule, const HttpRequestInfo& request,
                    void (*decode)(const rapidjson::Value&, Record&), Deliver&& deliver) {
  Record rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  HttpRequestInfo sent = request;
  sent.body.clear();
  const int flag = webstep::RunWorkerStep(
      rule, sent, [&](const rapidjson::Value& root) { decode(root, rsp); });
  deliver(flag, rsp);
}

}  // namespace

void DataWeb::DoGetUserCommandPermission(const HttpRequestInfo& request) {
  RunWithoutBody<UserCommandPermissionRsp>(
      Rule("DataWeb::DoGetUserCommandPermission"), request,
      &permissions::DecodeCommandPermissions,
      [this](int ok, const UserCommandPermissionRsp& rsp) {
        DeliverGetUserCommandPermission(ok, rsp);
      });
}

void DataWeb::DoGetFunctionExplainInfo(const HttpRequestInfo& request) {
  RunWithoutBody<GetFunctionExplainInfoRsp>(
      Rule("DataWeb::DoGetFunctionExplainInfo"), request, &permissions::DecodeFunctionExplain,
      [this](int ok, const GetFunctionExplainInfoRsp& rsp) {
        DeliverGetFunctionExplainInfo(ok, rsp);
      });
}
