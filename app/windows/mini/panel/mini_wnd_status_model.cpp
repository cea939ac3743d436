/*
 * Supplies the mini window's index bar with the quotes of three fixed indexes and the status of
 * the index market. RequestZhishuData hands the codes to the feed and opens the quote receiver;
 * answers then arrive through the hub's signals and go on to the handler, marked as snapshot or
 * update. Window states drive the same start and stop calls, and feed_ is the one record of
 * whether the model is pushing. The status receiver opens in the constructor and stays open while
 * the quotes are stopped.
 */
#include "app/windows/mini/panel/mini_wnd_status_model.h"

#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/structs/quote_push_records.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

using data_center::structs::RegMarketStatus_ans;
using data_center::structs::RegMarketStatus_req;
using data_center::structs::RegStockHq_ans;
using data_center::structs::RegStockHq_req;
using data_center::structs::ResultMsg;
using fw::log::LogDebug;
using fw::log::LogError;
using fw::log::LogInfo;
using fw::log::LogWarning;

namespace {

// A row's position is the index's type number: type 1 is market 0, code 399001. Reordering the
// rows renumbers the types for the callers of GetZhishuInfo and GetZhishuType.
struct MiniIndexRow {
  int16_t market;
  const char* code;
  const wchar_t* nameKey;
};
// The size is fixed by kZhishuCount. A missing row would still compile and leave null pointers,
// which the constructor would copy into a std::string.
constexpr MiniIndexRow kMiniIndexRows[MiniWndStatusModel::kZhishuCount] = {
    {1, "000001", L"IDR_TEXT_BIZ_ZHISHU_SZZS"},
    {0, "399001", L"IDR_TEXT_BIZ_ZHISHU_SZCZ"},
    {0, "399006", L"IDR_TEXT_BIZ_ZHISHU_CYBZ"},
};
constexpr int32_t kMiniIndexQuoteKind = 15;
constexpr int32_t kMiniIndexRequestId = 0;
// A full snapshot of the registration carries this version.
constexpr int16_t kMiniSnapshotVersion = 100;

bool MiniQuoteLinkUp() { return data_center::net::HqConnection::GetInstance()->connected(); }

}  // namespace

// The feed's own callback does nothing, because quotes_ takes the answers from the stock quote
// signal and hands them to OnHQInfoCallback.
MiniWndStatusModel::MiniWndStatusModel()
    : feed_([](const RegStockHq_ans&, const RegStockHq_req&, const ResultMsg&) {}),
      quotes_(data_center::GetStockHqSignal(),
              [this](const RegStockHq_ans& a, const RegStockHq_req& r, const ResultMsg& m) {
                OnHQInfoCallback(a, r, m);
              }),
      statuses_(data_center::GetRegMarketStatusSignal(),
                [this](const RegMarketStatus_ans& a, const RegMarketStatus_req& r, const ResultMsg& m) {
                  OnMarketStatus(a, r, m);
                }) {
  // The names are looked up once, so the texts stay as they are now for the model's whole life.
  for (int type = 0; type < kZhishuCount; ++type) {
    entries_[type] = {kMiniIndexRows[type].market, kMiniIndexRows[type].code,
                      StringBundle::GetText(kMiniIndexRows[type].nameKey)};
  }
  LogDebug(L"[MiniWndStatusModel] RegistDataCb");
  statuses_.Expect(kMiniIndexRequestId);
  // The slots are connected after entries_ is filled, since OnMiniWndState can start the feed,
  // which reads them.
  GetMiniWndStateSignal().connect(this, &MiniWndStatusModel::OnMiniWndState);
  data_center::GetNetStatusSignal().connect(this, &MiniWndStatusModel::OnNetStatusChangedCb);
}

void MiniWndStatusModel::OnNetStatusChangedCb(const data_center::structs::NetStatus& status) {
  const int code = status.eNetStatusCode;
  LogInfo(L"[MiniWndStatusModel] OnNetStatusChangedCb 网络状态改变[%d]，%s", code,
          code != 0 ? L"网络断了？？？" : L"长连接正常");
  if (code == 0) LogInfo(L"[MiniWndStatusModel] HQ_RegStock2Block 网络连接上后继续发起请求...");
}

MiniWndStatusModel::~MiniWndStatusModel() {
  LogDebug(L"[MiniWndStatusModel] UnRegistDataCb");
  // Disconnecting first keeps a window-state signal from starting the feed again during teardown.
  disconnect_all();
  if (pushing()) StopRequestZhishuData();
}

// A false from a start does not mean the feed is idle. With the link down, pushing() is already
// true and a second call is refused.
bool MiniWndStatusModel::RequestZhishuData(bool stop) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (stop) return StopRequestZhishuData();
  if (pushing()) {
    LogWarning(L"[MiniWndStatusModel] RequestZhishuData已经在 push 了");
    return false;
  }
  std::vector<data_center::structs::StkInfo> stocks;
  for (const Entry& e : entries_) stocks.push_back({e.market, e.code});
  // Start comes before the link check so that the feed knows the stocks when the link comes up.
  // Returning earlier would leave it nothing to register.
  feed_.Start(std::move(stocks), kMiniIndexQuoteKind, 0);
  quotes_.Expect(kMiniIndexRequestId);
  if (!MiniQuoteLinkUp()) {
    LogError(L"[MiniWndStatusModel] RequestZhishuData , 网络需要重连???");
    return false;
  }
  if (!feed_.registered()) {
    LogError(L"[MiniWndStatusModel] HQ_RegStockHq 请求失败了!!!");
    return false;
  }
  LogInfo(L"[MiniWndStatusModel] HQ_RegStockHq reqid[%d], stop[%s], 请求成功了!!!", kMiniIndexRequestId, L"false");
  return true;
}

bool MiniWndStatusModel::StopRequestZhishuData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!pushing()) {
    LogWarning(L"[MiniWndStatusModel] StopRequestZhishuData 已经没有 push 了，还 stop 什么...");
    return false;
  }
  // Read before Stop ends the registration; afterwards it could no longer tell whether there was
  // one to release.
  const bool carried = feed_.registered();
  feed_.Stop();
  quotes_.ForgetAll();
  if (!carried) return false;
  LogInfo(L"[MiniWndStatusModel] HQ_RegStockHq reqid[%d], stop[%s], 请求成功了!!!", kMiniIndexRequestId, L"true");
  return true;
}

// Other values change nothing. A repeated state ends in the pushing() check of the start or stop
// with just a warning.
void MiniWndStatusModel::OnMiniWndState(int state) {
  if (state == 0 || state == 3 || state == 4) {
    LogInfo(L"[MiniWndStatusModel] 窗口最小化或隐藏时，停止推送数据。。。");
    StopRequestZhishuData();
  } else if (state == 1 || state == 2) {
    LogInfo(L"[MiniWndStatusModel] 窗口从最小化还原时，获取数据。。。");
    RequestZhishuData(false);
  }
}

void MiniWndStatusModel::OnHQInfoCallback(const RegStockHq_ans& answer, const RegStockHq_req&,
                                          const ResultMsg& result) {
  if (result.code != 0) {
    LogError(L"[MiniWndStatusModel] OnHQInfoCallback result msg, code[%d], desc[%s], reqid[%d], iversion[%u], "
             L"resultlistisize[%d].",
             result.code, AnsiToWide(result.desc.c_str()), result.nReqId, static_cast<unsigned>(result.iVersion),
             static_cast<int>(answer.size()));
    return;
  }
  // Version 100 gives false; another version, such as 101, gives true.
  const bool partial = result.iVersion != kMiniSnapshotVersion;
  // The warning does not end the call: the handler also gets the empty update and must cope with
  // no records.
  if (partial && answer.empty()) LogWarning(L"[MiniWndStatusModel] OnHQInfoCallback 确定没有数据是对的？");
  if (handler_) handler_->OnZhishuDataChanged(answer, partial);
}

void MiniWndStatusModel::OnMarketStatus(const RegMarketStatus_ans& answer, const RegMarketStatus_req&,
                                        const ResultMsg& result) {
  if (result.code != 0) return;
  for (const auto& [type, status] : answer.vTypeStatus) {
    if (type != kIndexStatusType) continue;
    // Without a handler status_ keeps its old value, so the change is not recorded.
    if (!handler_) return;
    LogInfo(L"[MiniWndStatusModel] 指数的交易状态由[%d]转换为[%d].", status_, status);
    // Stored before the call, so a handler that reads status() already sees the new value.
    status_ = status;
    handler_->OnTradeStatusChanged(status);
    return;
  }
}

bool MiniWndStatusModel::GetZhishuInfo(int type, int16_t* market, std::string* code, std::wstring* name) const {
  if (type < 0 || type >= kZhishuCount) {
    LogError(L"[MiniWndStatusModel] SwitchToZhishuPanel type <= ZHISHU_TYPE_UNKNOWN || type >= ZHISHU_TYPE_CONUT "
             L"type[%d]",
             type);
    return false;
  }
  // A null pointer skips that value, so callers can ask for just the parts they need.
  if (market) *market = entries_[type].market;
  if (code) *code = entries_[type].code;
  if (name) *name = entries_[type].name;
  return true;
}

// The code alone is not enough: 000001 in market 1 is type 0, but in market 0 it gives -1.
int MiniWndStatusModel::GetZhishuType(int16_t market, const std::string& code) const {
  for (int type = 0; type < kZhishuCount; ++type) {
    if (entries_[type].market == market && entries_[type].code == code) return type;
  }
  return -1;
}
