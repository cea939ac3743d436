// The top-trader list worker steps. Each logs a failed exchange and a reply that does not
// parse under its own name, and posts exactly one record on the top-trader hub. The steps
// whose flag the "status" alone decides keep flag 1 when their decoding throws half-way.
#include <exception>
#include <string>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/data_web.h"
#include "webapi/lhb_reply_parsers.h"
#include "webapi/step_rules.h"
#include "webapi/worker_step.h"

namespace {

using namespace data_web_signal;
using webstep::DataRule;
using webstep::MakeRule;
using webstep::StatusRule;

// |decode| for a step whose flag stays 1 once "status" was accepted: what it read before an
// exception stays in the record.
template <class Record>
std::function<void(const rapidjson::Value&, Record&)> StatusDecides(
    void (*decode)(const rapidjson::Value&, Record&)) {
  // The closure holds a copy of the function pointer, so it can outlive this call. |decode| fills
  // |rsp| in place: if it throws at the third of five rows, what it had already stored remains and
  // the caller sees a normal return, so the flag is not lowered. Exceptions not derived from
  // std::exception still pass through.
  return [decode](const rapidjson::Value& root, Record& rsp) {
    try {
      decode(root, rsp);
    } catch (const std::exception&) {
    }
  };
}

}  // namespace

// The decoder is passed without StatusDecides, so an exception from it reaches the step frame and
// ends in flag 0. The rule also sets a demand on "data", not just on "status".
void DataWeb::DoGetLhbLastestOnListStockInfo(const HttpRequestInfo& request) {
  webstep::RunStep<GetLhbLastestOnListStockInfoRsp>(
      MakeRule("DataWeb::DoGetLhbLastestOnListStockInfo", StatusRule::kTextOrNumberOne,
               DataRule::kArray),
      request, lhb::DecodeStockInfo, [this](int ok, const GetLhbLastestOnListStockInfoRsp& rsp) {
        DeliverGetLhbLastestOnListStockInfo(ok, rsp);
      });
}

void DataWeb::DoGetLhbLastestOnListStock(const HttpRequestInfo& request) {
  webstep::RunStep<GetLhbLastestOnListStockRsp>(
      MakeRule("DataWeb::DoGetLhbLastestOnListStock", StatusRule::kNumberOne, DataRule::kArray),
      request, lhb::DecodeLatestStocks, [this](int ok, const GetLhbLastestOnListStockRsp& rsp) {
        DeliverGetLhbLastestOnListStock(ok, rsp);
      });
}

// No data rule is given and the decoder is wrapped, so a reply with an accepted "status" but
// unreadable rows still goes out with flag 1; receivers have to cope with a partly filled record.
void DataWeb::DoGetLhbLastestOnListStockBranch(const HttpRequestInfo& request) {
  webstep::RunStep<GetLhbLastestOnListStockBranchRsp>(
      MakeRule("DataWeb::DoGetLhbLastestOnListStockBranch", StatusRule::kNumberOne), request,
      StatusDecides(&lhb::DecodeStockBranches),
      [this](int ok, const GetLhbLastestOnListStockBranchRsp& rsp) {
        DeliverGetLhbLastestOnListStockBranch(ok, rsp);
      });
}

void DataWeb::DoGetLhbHeroBranchStat(const HttpRequestInfo& request) {
  webstep::RunStep<GetLhbHeroBranchStatRsp>(
      MakeRule("DataWeb::DoGetLhbHeroBranchStat", StatusRule::kNumberOne), request,
      StatusDecides(&lhb::DecodeHeroBranchStat),
      [this](int ok, const GetLhbHeroBranchStatRsp& rsp) { DeliverGetLhbHeroBranchStat(ok, rsp); });
}

void DataWeb::DoGetLhbSeatToStocksSummary(const HttpRequestInfo& request) {
  webstep::RunStep<GetLhbBranchSeatStockRsp>(
      MakeRule("DataWeb::DoGetLhbSeatToStocksSummary", StatusRule::kTextOne), request,
      StatusDecides(&lhb::DecodeBranchSummary),
      [this](int ok, const GetLhbBranchSeatStockRsp& rsp) {
        DeliverGetLhbSeatToStocksSummary(ok, rsp);
      });
}

// Uses the lower-level RunWorkerStep because the flag depends on a second answer, the decoder's
// return value, which is combined with the frame's flag here.
void DataWeb::DoGetLhbStockToStocksSummary(const HttpRequestInfo& request) {
  GetLhbStockSeatStockRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  bool listed = false;
  // |listed| and |rsp| are captured by reference and read right after this call. |listed| starts
  // false, so it still counts as a failure when the decoder is not reached or throws.
  const int flag = webstep::RunWorkerStep(
      MakeRule("DataWeb::DoGetLhbStockToStocksSummary", StatusRule::kTextOne), request,
      [&](const rapidjson::Value& root) { listed = lhb::DecodeStockSummary(root, rsp); });
  // Both answers must agree: flag 1 with |listed| false is delivered as 0. The record is delivered
  // in either case.
  DeliverGetLhbStockToStocksSummary(flag == 1 && listed ? 1 : 0, rsp);
}

// Runs its own exchange instead of the step frame, since the reply text goes straight to
// DecodeMd5Reply and no "status" rule applies. |flag| rises to 1 in one place only, and the
// delivery at the end is reached on success and failure alike.
void DataWeb::DoGetLhbMd5OfDateFile(const HttpRequestInfo& request) {
  GetLhbMd5OfDateFileRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  std::wstring reply;
  int status = 0;
  int flag = 0;
  if (!AUtil::Net::HttpRequestMethod(request.url, std::wstring(), false, reply, &status,
                                     request.headers)) {
    fw::log::LogError(L"DataWeb::DoGetLhbMd5OfDateFile | 数据获取失败，%d, %s", status,
                      webstep::LoggedUrl(request.url));
  } else {
    std::string reason;
    // A refusal that gives no reason is not logged; it shows only as flag 0.
    if (lhb::DecodeMd5Reply(reply, &rsp.md5, &reason)) {
      flag = 1;
    } else if (!reason.empty()) {
      fw::log::LogError(L"DataWeb::DoGetLhbMd5OfDateFile | 解析xml文件错误,reason:%s",
                        AnsiToWide(reason));
    }
  }
  DeliverGetLhbMd5OfDateFile(flag, rsp);
}
