// The watch-list worker steps. Every step but the sort posts exactly one record, whose head is
// the request, on the watch-list hub: flag 1 when the reply met the step's rule. "status" must
// be text; its text reaches the record before the rule is applied. Only the move step logs,
// since the watch-list manager reports the other failures itself.
#include <algorithm>
#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "base/text/encoding.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/data_web.h"
#include "webapi/json_reader.h"
#include "webapi/worker_step.h"
#include "webapi/login_reply_parsers.h"

namespace {

using data_web_signal::EditZxgGroupRsp;
using data_web_signal::GetZxgGroupRsp;
using data_web_signal::MoveZxgStockBetweenGroupsRsp;
using data_web_signal::UpdateZxgRsp;
using data_web_signal::ZxgListRsp;
using data_web_signal::ZxgServerGroup;

// The common starting rule of the steps that use RunZxgStep. kAny leaves the judgement of "status"
// to the step's own decision function. |post| is true for adding, editing and the two group
// removals, whose requests carry a form body.
webstep::StepRule SilentRule(const char* name, bool post) {
  webstep::StepRule rule;
  rule.name = name;
  rule.post = post;
  rule.failure_line = webstep::FailureLine::kNone;
  rule.log_parse_error = false;
  rule.status = webstep::StatusRule::kAny;
  return rule;
}

// Decides a reply whose "status" is text: true accepts it. May fill the record on the way.
using Decide = std::function<bool(const rapidjson::Value& root, const std::wstring& status)>;

// The exchange and the frame's checks, then |decide|; the flag is 1 only when it accepted.
int RunZxgStep(const webstep::StepRule& rule, const HttpRequestInfo& request,
               std::wstring& status_text, int32_t* http_status, const Decide& decide) {
  // Stays false unless |decide| is reached and accepts, so every early way out ends in flag 0.
  bool accepted = false;
  webstep::Exchange exchange;
  const int frame = webstep::RunWorkerStep(
      rule, request,
      [&](const rapidjson::Value& root) {
        const rapidjson::Value* status = webjson::Member(root, "status");
        // A numeric status is refused as well: {"status":1} gives flag 0 without asking |decide|,
        // while {"status":"1"} goes on to it.
        if (!status || !status->IsString()) return;
        status_text = webjson::GetWString(root, "status");
        accepted = decide(root, status_text);
      },
      &exchange);
  // Copied out whatever the outcome, so a failed step can still report it. Steps that do not pass
  // it on give null.
  if (http_status) *http_status = exchange.http_status;
  // Both must hold: a reply that |decide| accepted still gives 0 when the frame itself did not
  // return 1.
  return frame == 1 && accepted ? 1 : 0;
}

bool StatusIsOne(const rapidjson::Value&, const std::wstring& status) { return status == L"1"; }
// With this rule flag 1 says only that a reply with a textual status arrived; whether the server
// agreed has to be read from the record's statusText.
bool AnyStatus(const rapidjson::Value&, const std::wstring&) { return true; }

ZxgServerGroup ReadGroup(const rapidjson::Value& item) {
  ZxgServerGroup group;
  group.groupName = webjson::GetAnsiString(item, "groupName");
  // Read as 64 bits and kept as text, the form in which the request builders take server group
  // ids.
  group.id = std::to_string(webjson::GetInt64(item, "id"));
  group.defaultGroup = webjson::GetInt(item, "defaultGroup");
  group.sortNum = webjson::GetInt(item, "sortNum");
  return group;
}

}  // namespace

// Does not use RunZxgStep, because ParseZxgListReply does its own JSON parsing and status check.
// As that parser returns true for any textual status, flag 1 can come with a refusal and no
// stocks; the receiver has to look at statusText.
void DataWeb::DoGetZxgList(const HttpRequestZxgInfo& request) {
  ZxgListRsp rsp;
  // Assigns only the request part of the record, its head; the reply fields keep their initial
  // values until they are set below.
  static_cast<HttpRequestZxgInfo&>(rsp) = request;
  rsp.rspPlateId = request.plateId;
  std::wstring reply;
  int status = 0;
  int flag = 0;
  if (AUtil::Net::HttpRequestMethod(request.url, std::wstring(), false, reply, &status,
                                    request.headers)) {
    // Skipped when the exchange fails: the flag stays 0 and the stocks stay empty, but the record
    // is still delivered.
    flag = ParseZxgListReply(reply, rsp.stocks, rsp.statusText) ? 1 : 0;
  }
  rsp.httpStatus = status;
  DeliverGetZxgList(flag, rsp);
}

void DataWeb::DoAddZxgToGroup(const HttpRequestZxgInfo& request) {
  UpdateZxgRsp rsp;
  static_cast<HttpRequestZxgInfo&>(rsp) = request;
  rsp.rspPlateId = request.plateId;
  rsp.requestUrl = request.url;
  // The two flags are handed back in reply fields of their own, besides the copies in the head.
  rsp.rspFirstFlag = request.firstFlag;
  rsp.rspSecondFlag = request.secondFlag;
  const int flag = RunZxgStep(SilentRule("DataWeb::DoAddZxgToGroup", true), request,
                              rsp.statusText, &rsp.httpStatus, StatusIsOne);
  DeliverAddZxgToGroup(flag, rsp);
}

void DataWeb::DoDeleteZxg(const HttpRequestZxgInfo& request) {
  UpdateZxgRsp rsp;
  static_cast<HttpRequestZxgInfo&>(rsp) = request;
  rsp.rspPlateId = request.plateId;
  rsp.requestUrl = request.url;
  // AnyStatus makes this step differ from adding: a status of "0" gives flag 1 here and flag 0
  // there.
  const int flag = RunZxgStep(SilentRule("DataWeb::DoDeleteZxg", false), request,
                              rsp.statusText, &rsp.httpStatus, AnyStatus);
  DeliverDeleteZxg(flag, rsp);
}

// The result tells only whether the HTTP exchange succeeded. The reply text and status are
// dropped, so a refusal by the server does not show in it.
bool DataWeb::DoSortGroupZxg(const HttpRequestInfo& request) {
  std::wstring reply;
  int status = 0;
  return AUtil::Net::HttpRequestMethod(request.url, request.body, true, reply, &status,
                                       request.headers);
}

void DataWeb::DoGetZxgGroup(const HttpRequestInfo& request) {
  GetZxgGroupRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  const int flag = RunZxgStep(
      SilentRule("DataWeb::DoGetZxgGroup", false), request, rsp.statusText, nullptr,
      [&rsp](const rapidjson::Value& root, const std::wstring& status) {
        const rapidjson::Value* data = webjson::Member(root, "data");
        // A missing "data" array is a failure here even with status "1", whereas the list parser
        // takes it for an empty list.
        if (status != L"1" || !data || !data->IsArray()) return false;
        for (const rapidjson::Value& item : data->GetArray()) rsp.groups.push_back(ReadGroup(item));
        // Stable, so that groups of one sort number keep the server's order.
        std::stable_sort(rsp.groups.begin(), rsp.groups.end(),
                         [](const ZxgServerGroup& a, const ZxgServerGroup& b) {
                           // Ascending: groups A, B, C with sort numbers 2, 1, 1 end up as B, C,
                           // A.
                           return a.sortNum < b.sortNum;
                         });
        return true;
      });
  DeliverGetZxgGroup(flag, rsp);
}

void DataWeb::DoEditZxgGroup(const HttpRequestZxgGroupInfo& request) {
  EditZxgGroupRsp rsp;
  static_cast<HttpRequestZxgGroupInfo&>(rsp) = request;
  const int flag = RunZxgStep(
      SilentRule("DataWeb::DoEditZxgGroup", true), request, rsp.statusText, nullptr,
      [&rsp](const rapidjson::Value& root, const std::wstring& status) {
        // A refusal is accepted too, so flag 1 does not mean that the edit took place: a status of
        // "400005" gives flag 1 with errorCode "400005". The receiver tells the cases apart by
        // errorCode, which this step sets only here.
        if (status != L"1") {
          rsp.errorCode = WideToAnsi(status);
          return true;
        }
        const rapidjson::Value* data = webjson::Member(root, "data");
        // Only an integer "data" yields an id. Anything else leaves newGroupId at its initial
        // value, and the edit still counts as done.
        if (data && data->IsInt64()) rsp.newGroupId = std::to_string(data->GetInt64());
        return true;
      });
  DeliverEditZxgGroup(flag, rsp);
}

void DataWeb::DoDeleteZxgGroup(const HttpRequestZxgGroupInfo& request) {
  EditZxgGroupRsp rsp;
  static_cast<HttpRequestZxgGroupInfo&>(rsp) = request;
  // The server answers 400005 and 400006 for groups that are already gone.
  const int flag = RunZxgStep(SilentRule("DataWeb::DoDeleteZxgGroup", true), request,
                              rsp.statusText, nullptr,
                              [](const rapidjson::Value&, const std::wstring& status) {
                                // Deleting a group twice therefore ends with flag 1 both times;
                                // statusText still shows which answer came.
                                return status == L"1" || status == L"400005" ||
                                       status == L"400006";
                              });
  DeliverDeleteZxgGroup(flag, rsp);
}

void DataWeb::DoDeleteZxgFromGroup(const HttpRequestZxgGroupInfo& request) {
  EditZxgGroupRsp rsp;
  static_cast<HttpRequestZxgGroupInfo&>(rsp) = request;
  // Stricter than the deletion of a whole group: 400005 or 400006 gives flag 0 here.
  const int flag = RunZxgStep(SilentRule("DataWeb::DoDeleteZxgFromGroup", true), request,
                              rsp.statusText, nullptr, StatusIsOne);
  DeliverDeleteZxgFromGroup(flag, rsp);
}

void DataWeb::DoMoveZxgStockBetweenGroups(const HttpRequestInfo& request) {
  MoveZxgStockBetweenGroupsRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  // Starts from the silent rule and turns on its two logging fields. The status rule stays kAny,
  // so StatusIsOne alone judges the status text, and a refused move still delivers that text with
  // flag 0.
  webstep::StepRule rule = SilentRule("DataWeb::DoMoveZxgStockBetweenGroups", false);
  rule.failure_line = webstep::FailureLine::kStatusUrlAndBody;
  rule.log_parse_error = true;
  const int flag = RunZxgStep(rule, request, rsp.statusText, nullptr, StatusIsOne);
  DeliverMoveZxgStockBetweenGroups(flag, rsp);
}
