// The holder web APIs of DataWeb: the requests of the holder pages and of the circulating-holder
// tools, and their worker steps.
#include <functional>
#include <string>
#include <utility>

#include "base/util/param_template.h"
#include "webapi/data_web.h"
#include "webapi/holders_reply_parsers.h"
#include "webapi/request_building.h"
#include "webapi/worker_step.h"

namespace {

using StepMethod = void (DataWeb::*)(const HttpRequestInfo&);

// Runs |form| over |request| and hands the record to |deliver| (a DataWeb deliver operation).
template <class Record>
void RunForm(DataWeb* web, const holders::ReplyForm<Record>& form, const HttpRequestInfo& request,
             void (DataWeb::*deliver)(int, const Record&)) {
  // The lambda turns the member pointer into the callable that RunStep expects. It captures web
  // and deliver by reference, and both are parameters of this function, so the callable must not
  // be kept beyond this call.
  webstep::RunStep<Record>(form.rule, request, form.decode,
                           [&](int flag, const Record& rsp) { (web->*deliver)(flag, rsp); });
}

// The request is taken by value and moved into the queued lambda, so the caller may change or drop
// its own copy at once. The web pointer is not owned, so the DataWeb must still exist when the
// step runs.
void ScheduleStep(DataWeb* web, StepMethod step, HttpRequestInfo request) {
  web->Schedule([web, step, request = std::move(request)] { (web->*step)(request); });
}

// Builds the request of |url_key| from |params|, schedules |step| with it and returns its
// identifier.
int64_t BuildAndSchedule(DataWeb* web, const wchar_t* url_key, CParamTemplate& params,
                         StepMethod step) {
  // NewRequest returns the request with its identifier already set, which is why the identifier
  // can be handed to the caller before the worker step has run.
  HttpRequestInfo request = web->NewRequest(url_key, params);
  // The identifier is read before the request is moved away. After the next line the local request
  // counts as given up and should not be read again.
  const int64_t id = request.id;
  ScheduleStep(web, step, std::move(request));
  return id;
}

}  // namespace

// --- The holder pages' requests.

void DataWeb::GetLastSeasonTop10Holders(const HttpRequestInfo& request) {
  // The holder pages build these requests themselves and already hold the identifier, so this
  // method and the four after it return nothing. They pass the request unchanged to the worker
  // step of the same name with Do in front.
  ScheduleStep(this, &DataWeb::DoGetLastSeasonTop10Holders, request);
}

void DataWeb::GetCirHolderBaseInfo(const HttpRequestInfo& request) {
  ScheduleStep(this, &DataWeb::DoGetCirHolderBaseInfo, request);
}

void DataWeb::GetCirHolderLastPosition(const HttpRequestInfo& request) {
  ScheduleStep(this, &DataWeb::DoGetCirHolderLastPosition, request);
}

void DataWeb::GetCirHolderTradeRecord(const HttpRequestInfo& request) {
  ScheduleStep(this, &DataWeb::DoGetCirHolderTradeRecord, request);
}

void DataWeb::GetCirHolderSeasons(const HttpRequestInfo& request) {
  ScheduleStep(this, &DataWeb::DoGetCirHolderSeasons, request);
}

// --- The circulating-holder requests, built here.

int64_t DataWeb::GetCirHolderBullList(bool sunshine) {
  CParamTemplate params;
  // The server is told the holder type as a number: 1 when sunshine is true and 2 when it is
  // false. There is no value here for asking for both.
  params.SetParamInt(L"HOLDERTYPE", sunshine ? 1 : 2);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_BULL_LIST", params,
                          &DataWeb::DoGetCirHolderBullList);
}

int64_t DataWeb::GetCirHolderHoldRecordList(int32_t holderId, int32_t productsId, bool byProduct,
                                            const std::wstring& holderDirections) {
  CParamTemplate params;
  // With holderId 7 and productsId 3, byProduct sends HOLDERID 7 and PRODUCTSID 3. Without it
  // HOLDERID is still 7, but PRODUCTSID is set to empty text and the productsId argument is
  // ignored. Both fields are set on either path, so the template is given a value for each.
  if (byProduct) {
    params.SetParamInt(L"PRODUCTSID", productsId);
    params.SetParamInt(L"HOLDERID", holderId);
  } else {
    params.SetParamInt(L"HOLDERID", holderId);
    params.SetParam(L"PRODUCTSID", L"");
  }
  params.SetParam(L"HOLDERDIRECTIONS", holderDirections.c_str());
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_HOLD_RECORD", params,
                          &DataWeb::DoGetCirHolderHoldRecordList);
}

int64_t DataWeb::GetCirHolderJointOperationList(int32_t holderId) {
  CParamTemplate params;
  params.SetParamInt(L"HOLDERID", holderId);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST", params,
                          &DataWeb::DoGetCirHolderJointOperationList);
}

int64_t DataWeb::GetCirHolderEndDateIntList() {
  // The request takes no values, yet BuildAndSchedule wants a non-const reference, so a named
  // empty object is needed instead of a temporary.
  CParamTemplate params;
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_END_DATE", params,
                          &DataWeb::DoGetCirHolderEndDateIntList);
}

int64_t DataWeb::GetCirHolderStockPeriodStatsList(int32_t endDate, int32_t serviceType) {
  CParamTemplate params;
  // Both numbers are passed on as given, with no check of the date or the service type here, so
  // the caller has to choose values the server knows.
  params.SetParamInt(L"ENDDATE", endDate);
  params.SetParamInt(L"SERVICETYPE", serviceType);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_STOCK_PERIOD_STATS_LIST", params,
                          &DataWeb::DoGetCirHolderStockPeriodStatsList);
}

int64_t DataWeb::GetCirHolderRobbery(int32_t endDate) {
  CParamTemplate params;
  params.SetParamInt(L"ENDDATE", endDate);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_ROBBERY", params,
                          &DataWeb::DoGetCirHolderRobbery);
}

int64_t DataWeb::GetCirHolderStockHoldStatsLatList(int32_t stockId, int32_t endDate) {
  // The stock and the end date together select the statistics. The step named in the call below
  // must also have a row in the macro list at the end, since that list defines its body.
  CParamTemplate params;
  params.SetParamInt(L"STOCKID", stockId);
  params.SetParamInt(L"ENDDATE", endDate);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_STOCK_HOLD_STATS_LIST", params,
                          &DataWeb::DoGetCirHolderStockHoldStatsLatList);
}

int64_t DataWeb::GetCirHolderChangeZbData(int32_t stockId, int32_t holderId) {
  CParamTemplate params;
  params.SetParamInt(L"STOCKID", stockId);
  params.SetParamInt(L"HOLDERID", holderId);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_CHANGE_ZB_DATA", params,
                          &DataWeb::DoGetCirHolderChangeZbData);
}

int64_t DataWeb::GetCirHolderReturnInvestList(int32_t holderId, int32_t companyId,
                                              int32_t productsId, int32_t holderLinksType) {
  CParamTemplate params;
  // All four identifiers are sent whatever their values. A zero goes out as a number and is not
  // turned into empty text, unlike the unused product in GetCirHolderHoldRecordList.
  params.SetParamInt(L"HOLDERID", holderId);
  params.SetParamInt(L"COMPANYID", companyId);
  params.SetParamInt(L"PRODUCTSID", productsId);
  params.SetParamInt(L"HOLDERLINKSTYPE", holderLinksType);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_RETURN_INVEST_LIST", params,
                          &DataWeb::DoGetCirHolderReturnInvestList);
}

// Type 1 is a holder's stock, type 2 a holder; other types name nothing more.
int64_t DataWeb::CirHolderAddAttention(int32_t attentionType, int32_t holderId, int32_t stockId) {
  CParamTemplate params;
  params.SetParamInt(L"ATTENTIONTYPE", attentionType);
  // For holder 7 and stock 12, type 1 sends both numbers. Type 2 sends HOLDERID 7 with an empty
  // STOCKID and ignores the stock argument. For another type neither field is set, but the request
  // is still built and scheduled.
  if (attentionType == 1) {
    params.SetParamInt(L"STOCKID", stockId);
    params.SetParamInt(L"HOLDERID", holderId);
  } else if (attentionType == 2) {
    params.SetParamInt(L"HOLDERID", holderId);
    params.SetParam(L"STOCKID", L"");
  }
  return BuildAndSchedule(this, L"IDR_UR_CIR_HOLDER_ADD_ATTENTION", params,
                          &DataWeb::DoCirHolderAddAttention);
}

int64_t DataWeb::CirHolderDelAttention(int32_t attentionId) {
  // Removal works by the identifier of the attention entry itself, so the caller needs that number
  // and not the holder and stock used when adding.
  CParamTemplate params;
  params.SetParamInt(L"ATTENTIONID", attentionId);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_DEL_ATTENTION", params,
                          &DataWeb::DoCirHolderDelAttention);
}

int64_t DataWeb::GetCirHolderAttentionStockStatsList() {
  CParamTemplate params;
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_ATTENTION_STOCK_LIST", params,
                          &DataWeb::DoGetCirHolderAttentionStockStatsList);
}

int64_t DataWeb::GetCirHolderAttentionOrgStatsList() {
  CParamTemplate params;
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_ATTENTION_ORG_LIST", params,
                          &DataWeb::DoGetCirHolderAttentionOrgStatsList);
}

// The sort field and the filter are typed text: encoded, they cannot add or cut query fields.
int64_t DataWeb::GetCirHolderDataPageList(CirHolderDataPageQuery query) {
  CParamTemplate params;
  // Exactly one of the two type fields carries a value. With holderTypeSet and holderType 2,
  // HOLDERTYPE is 2 and HOLDERLINKSTYPE is empty; without it HOLDERLINKSTYPE is 1, HOLDERTYPE is
  // empty and query.holderType is ignored.
  if (query.holderTypeSet) {
    params.SetParam(L"HOLDERLINKSTYPE", L"");
    params.SetParamInt(L"HOLDERTYPE", query.holderType);
  } else {
    params.SetParam(L"HOLDERLINKSTYPE", L"1");
    params.SetParam(L"HOLDERTYPE", L"");
  }
  // The page bounds are sent as the caller gave them. Nothing here checks their order or size.
  params.SetParamInt(L"LIMITSTART", query.limitStart);
  params.SetParamInt(L"LIMITEND", query.limitEnd);
  // The parameter name is a key that has to match the placeholder in the URL template letter for
  // letter, so its spelling cannot be changed on this side alone.
  params.SetParam(L"SORTFILED", UrlEncodeTypedText(query.sortField).c_str());
  // The direction travels as the word true or false, not as 1 or 0.
  params.SetParam(L"SORTDIRECTION", query.sortDirection ? L"true" : L"false");
  params.SetParam(L"FILTERSTR", UrlEncodeTypedText(query.filterStr).c_str());
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST", params,
                          &DataWeb::DoGetCirHolderDataPageList);
}

int64_t DataWeb::GetCirHolderSeriesRelaPageList(int32_t seriesId) {
  // The series number is the sole selector set here; despite the method's name, no page bounds are
  // taken or sent.
  CParamTemplate params;
  params.SetParamInt(L"SERIESID", seriesId);
  return BuildAndSchedule(this, L"IDR_URL_GET_CIR_HOLDER_SERIES_RELA_PAGE_LIST", params,
                          &DataWeb::DoGetCirHolderSeriesRelaPageList);
}

// --- Worker steps.

#define QRVL_HOLDER_STEP(name, form)                             \
  void DataWeb::Do##name(const HttpRequestInfo& request) {       \
    RunForm(this, holders::form(), request, &DataWeb::Deliver##name); \
  }

// Each row ties a request to its worker step: it defines Do plus the name, which runs the given
// reply form and ends in Deliver plus the same name. RunForm deduces its record type from both the
// form and the deliver operation, so pairing a form with the wrong operation fails to compile. A
// new request needs a row here as well as its scheduling method above.
QRVL_HOLDER_STEP(GetLastSeasonTop10Holders, Top10HoldersForm)
QRVL_HOLDER_STEP(GetCirHolderBaseInfo, BaseInfoForm)
QRVL_HOLDER_STEP(GetCirHolderLastPosition, LastPositionForm)
QRVL_HOLDER_STEP(GetCirHolderTradeRecord, TradeRecordForm)
QRVL_HOLDER_STEP(GetCirHolderSeasons, SeasonsForm)
QRVL_HOLDER_STEP(GetCirHolderBullList, BullListForm)
QRVL_HOLDER_STEP(GetCirHolderHoldRecordList, HoldRecordListForm)
QRVL_HOLDER_STEP(GetCirHolderJointOperationList, JointOperationListForm)
QRVL_HOLDER_STEP(GetCirHolderEndDateIntList, EndDateListForm)
QRVL_HOLDER_STEP(GetCirHolderStockPeriodStatsList, PeriodStatsListForm)
QRVL_HOLDER_STEP(GetCirHolderRobbery, RobberyForm)
QRVL_HOLDER_STEP(GetCirHolderStockHoldStatsLatList, HoldStatsListForm)
QRVL_HOLDER_STEP(GetCirHolderChangeZbData, ChangeZbDataForm)
QRVL_HOLDER_STEP(GetCirHolderReturnInvestList, ReturnInvestListForm)
QRVL_HOLDER_STEP(CirHolderAddAttention, AddAttentionForm)
QRVL_HOLDER_STEP(CirHolderDelAttention, DelAttentionForm)
QRVL_HOLDER_STEP(GetCirHolderAttentionStockStatsList, AttentionStockListForm)
QRVL_HOLDER_STEP(GetCirHolderAttentionOrgStatsList, AttentionOrgListForm)
QRVL_HOLDER_STEP(GetCirHolderDataPageList, DataPageListForm)
QRVL_HOLDER_STEP(GetCirHolderSeriesRelaPageList, SeriesRelaPageListForm)

#undef QRVL_HOLDER_STEP
