/*
 * Supplies the status bar with the link state, index quotes, the index market's status and
 * stock-watching alerts, passing them to the handler if one is set. Two subscriptions are
 * requested when the link comes up or the window is restored, and cancelled when the window is
 * minimised or hidden. pushing_ and watching_ record which of them are registered, and link_ takes
 * note of a request that a missing link prevents. The thread checks tie requests and callbacks to
 * one thread.
 */
#include "app/main_window/main_panel_status_model.h"

#include <functional>
#include <utility>

#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/stock_category.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"

using data_center::structs::GetTickData_ans;
using data_center::structs::GetTickData_req;
using data_center::structs::HStockHq;
using data_center::structs::NetStatus;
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

struct StatusIndexRow {
  int16_t market;
  const char* code;
  const wchar_t* titleKey;
};

// The position in this table is the index type, and it also decides which button shows the index,
// so reordering the rows moves them on the bar.
constexpr StatusIndexRow kStatusIndexRows[ZHISHU_TYPE_CONUT] = {
    {1, "000001", L"IDR_TEXT_BIZ_ZHISHU_SZZS"}, {0, "399001", L"IDR_TEXT_BIZ_ZHISHU_SZCZ"},
    {0, "399006", L"IDR_TEXT_BIZ_ZHISHU_CYBZ"}, {0, "399005", L"IDR_TEXT_BIZ_ZHISHU_ZXBZ"},
    {1, "000300", L"IDR_TEXT_BIZ_ZHISHU_HS300"}, {1, "000688", L"IDR_TEXT_BIZ_ZHISHU_KC50"},
};

// The status type that carries the index market's status.
constexpr int32_t kIndexStatusType = 2;

bool QuoteLinkUp() { return data_center::net::HqConnection::GetInstance()->connected(); }

ui_data::LinkRule::Owner LinkOwner(std::function<void(int32_t)> status, std::function<void()> forget,
                                   std::function<void()> reask, std::function<void()> back) {
  ui_data::LinkRule::Owner owner;
  owner.status = std::move(status);
  owner.forget = std::move(forget);
  owner.reask = std::move(reask);
  owner.back = std::move(back);
  return owner;
}

}  // namespace

// The link rule gets four callbacks for status, loss, asking again and reconnection, and the three
// listeners share it through its address. The body then fills the table and builds the index
// request once, before the signals are connected.
MainPanelStatusModel::MainPanelStatusModel()
    : link_(LinkOwner(
          [this](int code) { ShowLinkStatus(code); },
          // The server forgets a lost link's subscriptions: both feeds are owed on the next one.
          [this] {
            pushing_ = false;
            watching_ = false;
          },
          [this] { AskBothFeeds(); },
          // Every "connected" asks for what the bar does not hold yet: a bar made after the
          // program's first link came up holds nothing the rule could owe, and would stay
          // without index quotes when that link is replaced.
          [this] {
            // A hidden window takes no data; OnMainWndStateChanged asks when it is restored.
            if (hidden_) return;
            if (!pushing_) RequestZhishuData();
            if (!watching_) RegStockWatchingPush();
          })),
      index_quotes_([this](const RegStockHq_ans& a, const RegStockHq_req& r,
                           const ResultMsg& m) { OnHQInfoCallback(a, r, m); },
                    &link_),
      statuses_([this](const RegMarketStatus_ans& a, const RegMarketStatus_req& r,
                       const ResultMsg& m) { OnMarketStatusCallback(a, r, m); },
                &link_),
      watching_ticks_([this](const GetTickData_ans& a, const GetTickData_req& r,
                             const ResultMsg& m) { OnTickDataCallback(a, r, m); },
                      &link_) {
  for (int type = 0; type < ZHISHU_TYPE_CONUT; ++type) {
    table_[type].market = kStatusIndexRows[type].market;
    table_[type].code = kStatusIndexRows[type].code;
    table_[type].title = StringBundle::GetText(kStatusIndexRows[type].titleKey);
    // The same list serves registration and cancelling, which differ in ePushFlag alone.
    index_request_.vStock.push_back({table_[type].market, table_[type].code});
  }
  index_request_.eStockDataEnv = 0;
  index_request_.eStockHqData = 1;
  RegistDataCb();
}

// Signals are disconnected first so that none arrives while the feeds are being cancelled. The
// pushing_ test avoids a needless warning; UnRegStockWatchingPush makes its own check.
MainPanelStatusModel::~MainPanelStatusModel() {
  LogDebug(L"[MainPanelStatusModel] UnRegistDataCb");
  disconnect_all();
  if (pushing_) StopRequestZhishuData();
  UnRegStockWatchingPush();
}

void MainPanelStatusModel::RegistDataCb() {
  LogDebug(L"[MainPanelStatusModel] RegistDataCb");
  // The index market's status is pushed to every listener, whoever asked; the stock-watching
  // feed's events arrive as ticks of its security under whatever id the service gives them.
  statuses_.TakeEveryAnswer();
  watching_ticks_.TakeEveryAnswer();
  watching_ticks_.Bind({kWatchingMarket, kWatchingCode});
  GetMainWndStateSignal().connect(this, &MainPanelStatusModel::OnMainWndStateChanged);
  // The whole address: a 32-bit "%x" would cut it.
  LogInfo(L"MainPanelStatusModel::RegistDataCb|***MainPanelStatusModel GetType2StockSimpleSignal connect:%p",
          static_cast<const void*>(this));
}

// True means a new registration was sent. False covers three cases: the feed runs already, the
// link is down and the request is noted as owed, or sending failed. A caller must therefore not
// read false as an error.
bool MainPanelStatusModel::RequestZhishuData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LogInfo(L"[MainPanelStatusModel] RequestZhishuData 请求状态栏指数行情");
  if (pushing_) {
    LogWarning(L"[MainPanelStatusModel] RequestZhishuData已经在 push 了");
    return false;
  }
  if (!QuoteLinkUp()) {
    LogError(L"[MainPanelStatusModel] RequestZhishuData , 网络需要重连???");
    link_.Owe();
    return false;
  }
  // Set here because StopRequestZhishuData leaves the cancel flag in the shared request.
  index_request_.ePushFlag = data_center::structs::kPushRegister;
  if (!index_quotes_.Ask(index_request_.vStock,
                         [&](int32_t* reqId) { return data_center::net::HQ_RegStockHq(index_request_, reqId); })) {
    LogError(L"[MainPanelStatusModel] HQ_RegStockHq 请求失败了!!!");
    pushing_ = false;
    return false;
  }
  pushing_ = true;
  return true;
}

bool MainPanelStatusModel::StopRequestZhishuData() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LogInfo(L"[MainPanelStatusModel] StopRequestZhishuData 取消请求状态栏指数行情");
  if (!pushing_) {
    LogWarning(L"[MainPanelStatusModel] StopRequestZhishuData 已经没有 push 了，还 stop 什么...");
    return false;
  }
  index_request_.ePushFlag = data_center::structs::kPushCancel;
  int32_t reqId = 0;
  // If the cancel cannot be sent, pushing_ stays true and the listener is kept, so the feed still
  // counts as registered.
  if (!data_center::net::HQ_RegStockHq(index_request_, &reqId)) return false;
  index_quotes_.Release();
  pushing_ = false;
  return true;
}

// Registering and cancelling go through here so that both name the same security and data kinds.
// The request id is dropped, since the ticks are matched by security and not by id.
bool MainPanelStatusModel::SendWatching(int32_t pushFlag) {
  RegStockHq_req request;
  request.vStock.push_back({kWatchingMarket, kWatchingCode});
  request.eStockDataEnv = 8;
  request.eStockHqData = 0;
  request.ePushFlag = pushFlag;
  int32_t reqId = 0;
  return data_center::net::HQ_RegStockHq(request, &reqId);
}

void MainPanelStatusModel::RegStockWatchingPush() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Registered once per link: a second registration would leave the server's count one above
  // what the next release brings back.
  if (watching_) return;
  if (!QuoteLinkUp()) {
    link_.Owe();
    return;
  }
  // The flag follows the send result, so a failed registration can be tried again by the next
  // call.
  watching_ = SendWatching(data_center::structs::kPushRegister);
  if (watching_) link_.Asked();
}

void MainPanelStatusModel::UnRegStockWatchingPush() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!watching_) return;
  // A failed cancel leaves watching_ set, which keeps the next restore from registering a second
  // time.
  if (SendWatching(data_center::structs::kPushCancel)) watching_ = false;
}

// Market and code must both match: 1 with 000001 is type 0, whereas 0 with 000001 is unknown.
int MainPanelStatusModel::GetZhishuType(int16_t market, const std::string& code) const {
  for (int type = 0; type < ZHISHU_TYPE_CONUT; ++type) {
    if (table_[type].market == market && table_[type].code == code) return type;
  }
  return ZHISHU_TYPE_UNKNOWN;
}

bool MainPanelStatusModel::GetZhishuInfo(int type, ZhishuInfo* info) const {
  if (type <= ZHISHU_TYPE_UNKNOWN || type >= ZHISHU_TYPE_CONUT || !info) return false;
  *info = table_[type];
  return true;
}

// CreateShellParts calls this for a panel made while the link is already up. It shows the state
// first and then asks for the feeds; one that already runs is turned down by its own flag.
void MainPanelStatusModel::OnNetStatusChangedCb(const NetStatus& status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  ShowLinkStatus(status.eNetStatusCode);
  if (status.eNetStatusCode == data_center::structs::kNetConnected) AskBothFeeds();
}

// The code goes to the handler unchanged, so its values must stay in step with the cases in
// OnNetConnectChanged.
void MainPanelStatusModel::ShowLinkStatus(int code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (handler_) handler_->OnNetConnectChanged(code);
  if (code == data_center::structs::kNetConnected) {
    LogInfo(L"[MainPanelStatusModel] OnNetStatusChangedCb 网络状态改变:连接成功");
    LogInfo(L"[MainPanelStatusModel] HQ_RegStock2Block 网络连接上后继续发起请求...");
  } else if (code == data_center::structs::kNetLost) {
    LogInfo(L"[ZiXuanGuDataModel] OnNetStatusChanged 网络状态改变:断开连接");
  } else {
    LogInfo(L"[ZiXuanGuDataModel] OnNetStatusChanged 网络状态改变:正在连接中......");
  }
}

void MainPanelStatusModel::AskBothFeeds() {
  RequestZhishuData();
  RegStockWatchingPush();
}

void MainPanelStatusModel::OnHQInfoCallback(const RegStockHq_ans& answer, const RegStockHq_req&,
                                            const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A failed answer is logged and dropped, leaving the last quotes on the bar.
  if (result.code != 0) {
    LogError(
        L"[MainPanelStatusModel] OnHQInfoCallback result msg, code[%d], desc[%s], reqid[%d], iversion[%u], "
        L"resultlistisize[%d].",
        result.code, result.desc, result.nReqId, result.iVersion, answer.size());
    return;
  }
  if (handler_) handler_->OnIndexQuotes(answer);
}

// States 0 and 3 cancel both feeds, 1 and 2 request them. The signal is ignored for other windows
// and until a main window is set.
void MainPanelStatusModel::OnMainWndStateChanged(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!main_window_ || window != main_window_) return;
  if (state == 0 || state == 3) {
    hidden_ = true;
    LogInfo(L"[MainPanelStatusModel] 窗口最小化或隐藏时，停止推送数据。。。");
    StopRequestZhishuData();
    UnRegStockWatchingPush();
    // A minimised window is not asked for again when the link comes back; its restore asks.
    if (!pushing_ && !watching_) link_.Released();
  } else if (state == 1 || state == 2) {
    hidden_ = false;
    LogInfo(L"[MainPanelStatusModel] 窗口从最小化还原时，获取数据。。。");
    RequestZhishuData();
    RegStockWatchingPush();
  }
}

// Takes the first entry of the index status type and ignores the rest; an answer without one
// changes nothing.
void MainPanelStatusModel::OnMarketStatusCallback(const RegMarketStatus_ans& answer, const RegMarketStatus_req&,
                                                  const ResultMsg& result) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (result.code != 0) return;
  for (const auto& [type, status] : answer.vTypeStatus) {
    if (type != kIndexStatusType) continue;
    LogInfo(L"[MainPanelStatusModel] 指数的交易状态由[%d]转换为[%d].", market_status_, status);
    market_status_ = status;
    if (handler_) handler_->OnMarketStatusChanged(status);
    return;
  }
}

// Walks the ticks from the back and hands over the last A share, because the button has room for
// one alert. Given an A share, another A share and an index, the second is shown. An answer
// without an A share leaves the button alone.
void MainPanelStatusModel::OnTickDataCallback(const GetTickData_ans& answer, const GetTickData_req& request,
                                              const ResultMsg&) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The listener was told to take every answer, so the security is checked here.
  if (request.market != kWatchingMarket || request.code != kWatchingCode || !handler_) return;
  for (auto it = answer.vTicks.rbegin(); it != answer.vTicks.rend(); ++it) {
    if (stockcategory::Is_A_stock_Ansi(it->shtMarket, it->sCode)) {
      handler_->OnStockWatchingItem(*it);
      return;
    }
  }
}
