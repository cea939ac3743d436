// The worker steps of the capital, seat and capital-stock lists and of the four follow
// switches. Every outcome is delivered; the follow bodies carry the user's token, so their
// failure lines go through the core's body redaction like every other step's.
#include <rapidjson/document.h>

#include "webapi/capital_reply_parsers.h"
#include "webapi/data_web.h"
#include "webapi/worker_step.h"

namespace {

using webstep::DataRule;
using webstep::StatusRule;
using webstep::StepRule;

StepRule CapitalRule(const char* name, bool post, StatusRule status) {
  StepRule rule;
  rule.name = name;
  rule.post = post;
  rule.failure_line = webstep::FailureLine::kStatusUrlAndBody;
  rule.status = status;
  rule.data = DataRule::kNone;  // each decoder says what "data" must be
  return rule;
}

// Steps 2 to 6 of the frame with a decoder that may also refuse the reply, then the delivery.
template <class Record>
void RunCapitalStep(const StepRule& rule, const HttpRequestInfo& request,
                    bool (*decode)(const rapidjson::Value&, Record&),
                    const std::function<void(int, const Record&)>& deliver) {
  Record rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  bool usable = true;
  webstep::Decoder decoder;
  if (decode) decoder = [&](const rapidjson::Value& root) { usable = decode(root, rsp); };
  const int flag = webstep::RunWorkerStep(rule, request, decoder);
  deliver(flag == 1 && usable ? 1 : 0, rsp);
}

}  // namespace

using namespace data_web_signal;

void DataWeb::DoGetCapInfoList(const HttpRequestInfo& request) {
  RunCapitalStep<GetCapInfoListRsp>(
      CapitalRule("DataWeb::DoGetCapInfoList", false, StatusRule::kNumberOne), request,
      &capital_reply::DecodeCapInfoList,
      [this](int ok, const GetCapInfoListRsp& rsp) { DeliverGetCapInfoList(ok, rsp); });
}

void DataWeb::DoGetCapSeatList(const HttpRequestInfo& request) {
  RunCapitalStep<GetCapSeatListRsp>(
      CapitalRule("DataWeb::DoGetCapSeatList", false, StatusRule::kNumberOne), request,
      &capital_reply::DecodeCapSeatList,
      [this](int ok, const GetCapSeatListRsp& rsp) { DeliverGetCapSeatList(ok, rsp); });
}

void DataWeb::DoGetCapStockList(const HttpRequestInfo& request) {
  RunCapitalStep<GetCapStockListRsp>(
      CapitalRule("DataWeb::DoGetCapStockList", false, StatusRule::kNumberOne), request,
      &capital_reply::DecodeCapStockList,
      [this](int ok, const GetCapStockListRsp& rsp) { DeliverGetCapStockList(ok, rsp); });
}

void DataWeb::DoAddFollowCapSeat(const HttpRequestInfo& request) {
  RunCapitalStep<AddFollowCapSeatRsp>(
      CapitalRule("DataWeb::DoAddFollowCapSeat", true, StatusRule::kNumberOne), request,
      &capital_reply::DecodeAddFollowCapSeat,
      [this](int ok, const AddFollowCapSeatRsp& rsp) { DeliverAddFollowCapSeat(ok, rsp); });
}

void DataWeb::DoCancelFollowCapSeat(const HttpRequestInfo& request) {
  RunCapitalStep<CancelFollowCapSeatRsp>(
      CapitalRule("DataWeb::DoCancelFollowCapSeat", true, StatusRule::kNumberOne), request,
      nullptr,
      [this](int ok, const CancelFollowCapSeatRsp& rsp) { DeliverCancelFollowCapSeat(ok, rsp); });
}

void DataWeb::DoAddFollowCap(const HttpRequestInfo& request) {
  RunCapitalStep<AddFollowCapRsp>(
      CapitalRule("DataWeb::DoAddFollowCap", true, StatusRule::kTextOne), request, nullptr,
      [this](int ok, const AddFollowCapRsp& rsp) { DeliverAddFollowCap(ok, rsp); });
}

void DataWeb::DoCancelFollowCap(const HttpRequestInfo& request) {
  RunCapitalStep<CancelFollowCapRsp>(
      CapitalRule("DataWeb::DoCancelFollowCap", true, StatusRule::kTextOne), request, nullptr,
      [this](int ok, const CancelFollowCapRsp& rsp) { DeliverCancelFollowCap(ok, rsp); });
}
