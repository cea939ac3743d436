// The request operations of the tool, fund, capital, three-star and block pages. Two families,
// each a table walked by one routine: the pages' own requests handed on to their worker steps,
// and the requests built here from a few arguments.
#include <sstream>
#include <type_traits>
#include <utility>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/common_params.h"
#include "webapi/data_web.h"
#include "webapi/request_building.h"

namespace {

// Queues |step| with a copy of the caller's request and of any further argument. The step takes
// the request's whole type, so a request with fields of its own (a block type) reaches the step,
// and the record's head, without losing them.
template <class StepRequest, class... StepArgs, class Request, class... Args>
void QueueCopy(DataWeb* web, void (DataWeb::*step)(const StepRequest&, StepArgs...),
               const Request& request, Args... args) {
  static_assert(std::is_same_v<StepRequest, Request>, "the worker step must take the whole request");
  web->Schedule([web, step, request, args...] { (web->*step)(request, args...); });
}

// How a building operation lays out its request.
enum class Shape {
  kUrlParams,  // placeholders set by the operation; no body
  kForm,       // form body; the URL expanded with no placeholder set
  kJson,       // the caller's JSON text as body; the URL as stored, not expanded
};

struct BuiltOp {
  const wchar_t* url_key;
  Shape shape;
  void (DataWeb::*step)(const HttpRequestInfo&);
};

enum BuiltOpRow {
  kSpecifiedSizeDayList,
  kCapInfoList,
  kCapSeatList,
  kCapStockList,
  kAddFollowCapSeat,
  kCancelFollowCapSeat,
  kAddFollowCap,
  kCancelFollowCap,
  kThreeStarDetail,
  kSaveThreeStarCondition,
  kGetThreeStarCondition,
  kDeleteThreeStarCondition,
  kSmChangeDetail,
  kFunctionExplain,
};

const BuiltOp kBuiltOps[] = {
    {L"IDR_URL_GET_SEARCHSERVER_DATE_LIST", Shape::kUrlParams,
     &DataWeb::DoGetSpecifiedSizeSearchServerDayList},
    {L"IDR_URL_CAP_INFO_LIST", Shape::kUrlParams, &DataWeb::DoGetCapInfoList},
    {L"IDR_URL_CAP_SEAT_LIST", Shape::kUrlParams, &DataWeb::DoGetCapSeatList},
    {L"IDR_URL_CAP_STOCK_LIST", Shape::kUrlParams, &DataWeb::DoGetCapStockList},
    {L"IDR_URL_UPDATE_FOLLOW_CAP_SEAT", Shape::kForm, &DataWeb::DoAddFollowCapSeat},
    {L"IDR_URL_UPDATE_FOLLOW_CAP_SEAT", Shape::kForm, &DataWeb::DoCancelFollowCapSeat},
    {L"IDR_URL_ADD_FOLLOW_CAP", Shape::kForm, &DataWeb::DoAddFollowCap},
    {L"IDR_URL_CANCEL_FOLLOW_CAP", Shape::kForm, &DataWeb::DoCancelFollowCap},
    {L"IDR_URL_THREE_STAR_DETAIL", Shape::kJson, &DataWeb::DoGetThreeStarDetail},
    {L"IDR_URL_SAVE_THREE_STAR_CONDITION", Shape::kJson, &DataWeb::DoSaveThreeStarCondition},
    {L"IDR_URL_GET_THREE_STAR_CONDITION", Shape::kUrlParams, &DataWeb::DoGetThreeStarCondition},
    {L"IDR_URL_DELETE_THREE_STAR_CONDITION", Shape::kJson,
     &DataWeb::DoDeleteThreeStarCondition},
    {L"IDR_URL_GET_SIMU_KLINE_DETAIL_NEW", Shape::kUrlParams, &DataWeb::DoGetSmChangeDetail},
    {L"IDR_URL_FUNCTION_EXPLAIN", Shape::kUrlParams, &DataWeb::DoGetFunctionExplainInfo},
};

// Builds the row's request with a new identifier, queues its step and returns the identifier.
int64_t IssueBuilt(DataWeb* web, BuiltOpRow row, CParamTemplate params = CParamTemplate(),
                   std::wstring body = std::wstring()) {
  const BuiltOp& op = kBuiltOps[row];
  HttpRequestInfo request;
  if (op.shape == Shape::kJson) {
    request.id = web->NextRequestId();
    request.url = GetUrlTemplate(op.url_key);
    request.headers = GetCommonParams();
    request.headers["Content-Type"] = "application/json";
  } else {
    request = web->NewRequest(op.url_key, params);
  }
  request.body = std::move(body);
  QueueCopy(web, op.step, request);
  return request.id;
}

std::wstring Token() { return UserDataMgr::GetInstance().GetToken(); }

CParamTemplate WithToken() {
  CParamTemplate params;
  params.SetParam(L"TOKEN", Token().c_str());
  return params;
}

std::wstring FollowCapBody(int32_t cap_id) {
  std::wostringstream body;
  body << L"content=" << cap_id << L"&moduleCode=400" << L"&centralToken=" << Token();
  return body.str();
}

}  // namespace

#define QRVL_DEFINE_PASS_THROUGH_OP(name, request_type)     \
  void DataWeb::name(const request_type& request) {         \
    QueueCopy(this, &DataWeb::Do##name, request);           \
  }
QRVL_WEB_PASS_THROUGH_OPS(QRVL_DEFINE_PASS_THROUGH_OP)
#undef QRVL_DEFINE_PASS_THROUGH_OP

void DataWeb::GetHSGTMoney(const HttpRequestInfo& request, int32_t direction) {
  QueueCopy(this, &DataWeb::DoGetHSGTMoney, request, direction);
}

void DataWeb::GetStockCompare(const HttpRequestInfo& request, int32_t first_id,
                              int32_t second_id) {
  QueueCopy(this, &DataWeb::DoGetStockCompare, request, first_id, second_id);
}

int64_t DataWeb::GetSpecifiedSizeSearchServerDayList(int32_t size) {
  CParamTemplate params;
  params.SetParamInt(L"SIZE", size);
  return IssueBuilt(this, kSpecifiedSizeDayList, params);
}

int64_t DataWeb::GetCapInfoList(bool follow_only) {
  CParamTemplate params;
  params.SetParam(L"FOLLOWFLAG", follow_only ? L"true" : L"false");
  params.SetParam(L"TOKEN", Token().c_str());
  return IssueBuilt(this, kCapInfoList, params);
}

int64_t DataWeb::GetCapSeatList(int32_t cap_id) {
  CParamTemplate params;
  params.SetParamInt(L"REFCAPINFOID", cap_id);
  params.SetParam(L"TOKEN", Token().c_str());
  return IssueBuilt(this, kCapSeatList, params);
}

int64_t DataWeb::GetCapStockList(int32_t cap_id, int32_t day_type) {
  CParamTemplate params;
  params.SetParamInt(L"REFCAPINFOID", cap_id);
  params.SetParamInt(L"DAYTYPE", day_type);
  return IssueBuilt(this, kCapStockList, params);
}

// The branch name goes form-encoded (a blank as "+"), as the seat service reads its form bodies.
int64_t DataWeb::AddFollowCapSeat(int32_t branch_code, const std::string& branch_name) {
  std::wostringstream body;
  body << L"branchCode=" << branch_code << L"&branchName="
       << AnsiToWide(AUtil::Net::UrlEncode(AnsiToUtf8(branch_name))) << L"&dr=0" << L"&centralToken="
       << Token();
  return IssueBuilt(this, kAddFollowCapSeat, CParamTemplate(), body.str());
}

int64_t DataWeb::CancelFollowCapSeat(int32_t follow_id) {
  std::wostringstream body;
  body << L"id=" << follow_id << L"&dr=1" << L"&centralToken=" << Token();
  return IssueBuilt(this, kCancelFollowCapSeat, CParamTemplate(), body.str());
}

int64_t DataWeb::AddFollowCap(int32_t cap_id) {
  return IssueBuilt(this, kAddFollowCap, CParamTemplate(), FollowCapBody(cap_id));
}

int64_t DataWeb::CancelFollowCap(int32_t cap_id) {
  return IssueBuilt(this, kCancelFollowCap, CParamTemplate(), FollowCapBody(cap_id));
}

int64_t DataWeb::GetThreeStarDetail(const std::wstring& json) {
  return IssueBuilt(this, kThreeStarDetail, CParamTemplate(), json);
}

int64_t DataWeb::SaveThreeStarCondition(const std::wstring& json) {
  return IssueBuilt(this, kSaveThreeStarCondition, CParamTemplate(), json);
}

int64_t DataWeb::GetThreeStarCondition() {
  return IssueBuilt(this, kGetThreeStarCondition, WithToken());
}

int64_t DataWeb::DeleteThreeStarCondition(const std::wstring& json) {
  return IssueBuilt(this, kDeleteThreeStarCondition, CParamTemplate(), json);
}

int64_t DataWeb::GetSmChangeDetail(int32_t stock_id, int32_t declare_date,
                                   const std::wstring& holder_status) {
  CParamTemplate params;
  params.SetParamInt(L"STOCKID", stock_id);
  params.SetParamInt(L"DECLAREDATE", declare_date);
  params.SetParam(L"HOLDERSTATUS", holder_status.c_str());
  return IssueBuilt(this, kSmChangeDetail, params);
}

int64_t DataWeb::GetFunctionExplainInfo(const std::wstring& place) {
  CParamTemplate params = WithToken();
  params.SetParam(L"PLACE", place.c_str());
  return IssueBuilt(this, kFunctionExplain, params);
}
