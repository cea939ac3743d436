/*
 * Supplies an index panel with its own quote, the main indexes' quotes, the trade status and
 * several days of money flow. DoHQRequest starts the requests, and StopHQRequest cancels the two
 * quote registrations. indexRegistered_ and mainIndexRegistered_ record which registrations stand,
 * so repeated calls don't register twice. Answers come back through the handlers installed in the
 * constructor, and most are matched against the panel's security or market before listener_ gets
 * them. Commands from the news page take a separate path through HandlePageCommand.
 */
#include "panels/stock/index/index_stock_controller.h"

#include <cstring>
#include <utility>

#include "UIlib.h"
#include "shell/page_tag_handler.h"
#include "base/text/encoding.h"
#include "data_center/datacenter_manager.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/analysis/analysis_web_pages.h"
#include "panels/stock/detail_host/constituent_model.h"
#include "panels/stock/index/main_index_table.h"
#include "panels/stock/index/news_page_command.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_holder.h"
#include "web/pop_web_frame.h"

namespace structs = data_center::structs;
using data_center::CPTDBEngine;

namespace {
// The index's components in its constituent grid.
constexpr int kIndexComponentCategory = 10;
// The news page's command: entry 2 of the page command table.
constexpr int kNewsListCommand = cefrel::JSONCMD_TYPE_OPEN_ZX_INFO_LIST;
}  // namespace

// Built on the first call and kept for the life of the process, so the reference handed out stays
// valid and callers may loop over it directly.
const std::vector<structs::StkInfo>& CIndexStockController::MainIndexTable() {
  static const std::vector<structs::StkInfo> table = [] {
    std::vector<structs::StkInfo> out;
    for (const MainIndexEntry& e : kMainIndexes) out.push_back(structs::StkInfo{e.setcode, e.code});
    return out;
  }();
  return table;
}

CIndexStockController::CIndexStockController() {
  ui_data::SecurityFeed::Handlers handlers;
  handlers.quote = Route(this, &CIndexStockController::OnRegStockHqCallback);
  handlers.day_flow = Route(this, &CIndexStockController::OnGetStockMFlowCallback);
  handlers.flow_days = Route(this, &CIndexStockController::OnGetStockMFlowByDayCallback);
  handlers.clock = Route(this, &CIndexStockController::OnRegCPTMinCallback);
  handlers.market_status = Route(this, &CIndexStockController::OnRegMarketStatusCallback);
  handlers.code_table = Route(this, &CIndexStockController::OnRegCodesCallBack);
  ui_data::LinkRule::Owner link;
  // This callback only logs. The requests themselves are repeated by reask below.
  link.status = [this](int32_t code) {
    fw::log::LogInfo(L"[CIndexStockController] OnNetStatusChangedCallback 网络状态改变[%d]，%s", code,
                     code == structs::kNetConnected ? L"长连接正常" : L"网络断了？？？");
    if (code == structs::kNetConnected && listener_ && listener_->IsPanelVisible()) {
      fw::log::LogInfo(L"[CIndexStockController] HQ_RegStockHq setcode[%u], code[%s]. 网络连接上后继续发起请求...",
                       static_cast<uint32_t>(setcode_), AnsiToWide(code_));
    }
  };
  link.shown = [this] { return listener_ && listener_->IsPanelVisible(); };
  // RegIndexHq and RegMainIndexHq return at once while their flags are set, so the flags must be
  // cleared before DoHQRequest can register anything again. Nothing is cancelled with the server
  // here.
  link.forget = [this] {
    indexRegistered_ = false;
    mainIndexRegistered_ = false;
    quoteRequestId_ = 0;
  };
  link.reask = [this] { DoHQRequest(); };
  link.back = [this] { listener_->NetStatusChanged(true); };
  InstallFeed(std::move(handlers), std::move(link));
  // The main indexes' quotes are shown whoever registered them.
  feed().quotes().Watch(MainIndexTable());
  fw::log::LogInfo(L"[CIndexStockController] SignalsManager connect");
}

CIndexStockController::~CIndexStockController() {
  fw::log::LogInfo(L"[CIndexStockController] SignalsManager disconnect");
}

// Shared by registering and cancelling: for a given registration the two calls pass the same
// subtype and kind and differ only in pushFlag. Keep them in step when changing either.
structs::RegStockHq_req CIndexStockController::Request(std::vector<structs::StkInfo> stocks, int32_t subtype,
                                                       int32_t kind, int32_t pushFlag) const {
  structs::RegStockHq_req request;
  request.vStock = std::move(stocks);
  request.eStockHqData = subtype;
  request.eStockDataEnv = kind;
  request.ePushFlag = pushFlag;
  return request;
}

void CIndexStockController::DoHQRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  data_center::DataCenterManager::GetInstance();
  if (!data_center::net::HqConnection::GetInstance()->connected()) {
    fw::log::LogError(L"[CIndexStockController] DoHQRequest, 网络连接失败");
    // Nothing is sent without a connection. The request is noted as owed to the link rule, whose
    // reask callback runs this method again.
    feed().link().Owe();
    return;
  }
  // Gives the panel a status at once, without waiting for a push; OnRegMarketStatusCallback
  // replaces it later.
  CPTDBEngine::GetInstance()->GetMarketStatus(static_cast<int16_t>(setcode_), code_, marketStatus_);
  if (listener_) listener_->UpdateTradeStatus(marketStatus_);
  if (grid_) {
    const int32_t id = data_center::GetSecurityID(static_cast<int16_t>(setcode_), code_);
    GiveConstituentModel(grid_, kIndexComponentCategory, std::to_string(id));
  }
  // The two registrations do nothing when they already stand, but the money flow has no such flag
  // and is asked for on every call.
  RegIndexHq();
  RegMainIndexHq();
  RequestMFlowByDay();
}

void CIndexStockController::StopHQRequest() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  UnregIndexHq();
  UnregMainIndexHq();
  // A cancel that failed leaves its flag set. The feed is then not released, and a later
  // StopHQRequest tries that cancel again.
  if (!indexRegistered_ && !mainIndexRegistered_) {
    feed().quotes().Release();
    feed().link().Released();
  }
}

void CIndexStockController::RegIndexHq() {
  if (indexRegistered_) return;
  const structs::StkInfo self = Security();
  // The lambda captures locals by reference, so it may run only while Ask is running. It hands the
  // request's id back through the pointer, and its result tells whether the request went out.
  const bool sent = feed().quotes().Ask({self}, [&](int32_t* id) {
    // Reset first, so the id handed to the feed can't be one left over from an earlier request.
    quoteRequestId_ = 0;
    const bool ok = data_center::net::HQ_RegStockHq(Request({self}, kIndexSubtype, kIndexKind, structs::kPushRegister),
                                                    &quoteRequestId_);
    *id = quoteRequestId_;
    return ok;
  });
  if (sent) {
    indexRegistered_ = true;
  } else {
    fw::log::LogError(L"[CIndexStockController] 请求行情失败，调用接口为HQ_RegStockHq... setcode[%d], code[%s]", setcode_,
                      AnsiToWide(code_));
  }
}

void CIndexStockController::UnregIndexHq() {
  if (!indexRegistered_) return;
  // The member is shared by all four register and cancel calls and holds only the latest id, so it
  // can't serve to tell the two registrations apart. The cancel goes straight to HQ_RegStockHq and
  // not through the feed.
  quoteRequestId_ = 0;
  const structs::StkInfo self{static_cast<int16_t>(setcode_), code_};
  if (data_center::net::HQ_RegStockHq(Request({self}, kIndexSubtype, kIndexKind, structs::kPushCancel),
                                      &quoteRequestId_)) {
    indexRegistered_ = false;
  } else {
    fw::log::LogError(L"[CIndexStockController] 注销行情失败，调用接口为HQ_RegStockHq... setcode[%d], code[%s]", setcode_,
                      AnsiToWide(code_));
  }
}

void CIndexStockController::RegMainIndexHq() {
  if (mainIndexRegistered_) return;
  std::vector<structs::StkInfo> list;
  for (const structs::StkInfo& entry : MainIndexTable()) {
    // The panel's own index is left out because RegIndexHq asks for it. If it is in the table, the
    // list is one entry shorter than the table.
    if (!IsOwn(entry.market, entry.code)) list.push_back(entry);
  }
  const bool sent = feed().quotes().Ask(list, [&](int32_t* id) {
    quoteRequestId_ = 0;
    const bool ok = data_center::net::HQ_RegStockHq(
        Request(list, kMainIndexSubtype, kMainIndexKind, structs::kPushRegister), &quoteRequestId_);
    *id = quoteRequestId_;
    return ok;
  });
  if (sent) {
    mainIndexRegistered_ = true;
    // Keeps the exact list sent. UnregMainIndexHq cancels with this copy, since a list built
    // afresh would differ once the panel's own security has changed. The move must stay after Ask,
    // whose lambda reads the list.
    mainIndexSent_ = std::move(list);
  } else {
    fw::log::LogError(L"[CIndexStockController] 请求行情失败，调用接口为HQ_RegStockHq... setcode[%d], code[%s]", setcode_,
                      AnsiToWide(code_));
  }
}

void CIndexStockController::UnregMainIndexHq() {
  if (!mainIndexRegistered_) return;
  quoteRequestId_ = 0;
  if (data_center::net::HQ_RegStockHq(Request(mainIndexSent_, kMainIndexSubtype, kMainIndexKind, structs::kPushCancel),
                                      &quoteRequestId_)) {
    // Cleared only when the cancel went out, so on failure the registration still counts as
    // standing and RegMainIndexHq won't send a second one.
    mainIndexRegistered_ = false;
  } else {
    fw::log::LogError(L"[CIndexStockController] 注销行情失败，调用接口为HQ_RegStockHq... setcode[%d], code[%s]", setcode_,
                      AnsiToWide(code_));
  }
}

void CIndexStockController::RequestMFlowByDay() {
  moneyFlowRequestId_ = 0;
  structs::GetStockMFlowByDay_req request;
  request.market = static_cast<int16_t>(setcode_);
  request.code = code_;
  request.iDate = 0;
  // The same constant bounds the answer: OnGetStockMFlowByDayCallback drops one with more records
  // than this.
  request.shtNum = kMoneyFlowDays;
  const bool sent = feed().flow_days().Ask({Security()}, [&](int32_t* id) {
    const bool ok = data_center::net::HQ_GetStockMFlowByDayEx(request, &moneyFlowRequestId_);
    *id = moneyFlowRequestId_;
    return ok;
  });
  if (!sent) {
    fw::log::LogError(
        L"[CIndexStockController] 请求深沪市场个股历史日资金流数据失败，调用接口为HQ_GetStockMFlowByDay，股票信息为.. "
        L"setcode[%d], code[%s], name[%s].",
        setcode_, AnsiToWide(code_), name_);
  }
}

void CIndexStockController::OnRegStockHqCallback(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&,
                                                 const structs::ResultMsg& result) {
  if (result.code != 0 || !listener_) return;
  std::vector<structs::HStockHq> main_indexes;
  for (const structs::HStockHq& item : answer) {
    // One item can go both ways: when the panel's index is itself a main index, its quote reaches
    // PushHQInfo and is also collected for the main index list. That fills the gap RegMainIndexHq
    // leaves by not asking for it.
    if (IsOwn(item.shtMarket, item.sCode)) listener_->PushHQInfo(item);
    for (const structs::StkInfo& entry : MainIndexTable()) {
      if (entry.market == item.shtMarket && entry.code == item.sCode) {
        main_indexes.push_back(item);
        break;
      }
    }
  }
  // The main indexes found in one answer go out as a single batch, and the listener isn't called
  // when there are none.
  if (!main_indexes.empty()) listener_->PushMainIndexHQ(main_indexes);
}

void CIndexStockController::OnGetStockMFlowCallback(const structs::GetStockMFlow_ans& answer,
                                                    const structs::GetStockMFlow_req&,
                                                    const structs::ResultMsg& result) {
  if (result.code != 0 || !listener_) return;
  // The code sits in a fixed-size array that may be filled to its end without a terminator, so the
  // length is bounded by the array's size.
  const std::string code(answer.szCode, strnlen(answer.szCode, sizeof(answer.szCode)));
  if (IsOwn(answer.iMarket, code)) listener_->PushTodayMoneyFlow(answer);
}

void CIndexStockController::OnGetStockMFlowByDayCallback(const structs::GetStockMFlowByDay_ans& answer,
                                                         const structs::GetStockMFlowByDay_req&,
                                                         const structs::ResultMsg& result) {
  if (result.code != 0 || answer.empty() || answer.size() > static_cast<size_t>(kMoneyFlowDays) || !listener_) return;
  // Only the first record is matched against the panel's security, and then the whole answer is
  // passed on. The empty check above is what allows front() here.
  const structs::GetStockMFlow_ans& first = answer.front();
  const std::string code(first.szCode, strnlen(first.szCode, sizeof(first.szCode)));
  if (IsOwn(first.iMarket, code)) listener_->PushMoneyFlowDays(answer);
}

void CIndexStockController::OnRegCPTMinCallback(const structs::RegCPTMin_ans& answer, const structs::RegCPTMin_req&,
                                                const structs::ResultMsg&) {
  if (listener_) listener_->PushCPTMin(answer);
}

void CIndexStockController::OnRegMarketStatusCallback(const structs::RegMarketStatus_ans& answer,
                                                      const structs::RegMarketStatus_req& request,
                                                      const structs::ResultMsg& result) {
  if (result.code != 0 || !listener_) return;
  for (const auto& [type, status] : answer.vTypeStatus) {
    // An answer may list several types of one market. The first entry of this index's type is used
    // and the rest are skipped.
    if (type != marketStatusType_) continue;
    fw::log::LogInfo(L"[CIndexStockController] 市场[%d]的交易状态由[%d]转换为[%d].", request.market, marketStatus_,
                     status);
    // Stored after the log line, which still needs the old status to show the change.
    marketStatus_ = status;
    listener_->UpdateTradeStatus(marketStatus_);
    return;
  }
}

void CIndexStockController::OnRegCodesCallBack(const structs::RegCodes_ans& answer, const structs::RegCodes_req&,
                                               const structs::ResultMsg& result) {
  // Answers for another market or with a zero flag are ignored. The new name isn't taken from the
  // answer but looked up again by the panel's own code.
  if (result.code != 0 || answer.shtMarket != setcode_ || answer.shtFlag == 0) return;
  data_center::MarketCodeInfo info;
  CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(setcode_), code_, info);
  const std::wstring name = AnsiToWide(info.sName);
  // A code table push may leave this index's name as it was, so the listener is called only when
  // it differs from name_.
  if (!listener_ || name == name_) return;
  listener_->UpdateStockName(name);
  fw::log::LogInfo(L"[CIndexStockController] OnRegCodesCallBack setcode[%u], code[%s]. 股票名称有更新，原先的名称为[%s], "
                   L"现在的名称为[%s]",
                   static_cast<uint32_t>(setcode_), AnsiToWide(code_), name_, name);
}

void CIndexStockController::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  HandlePageCommand(info, control);
}

void CIndexStockController::HandlePageCommand(const cefrel::JsonInfo& info, DuiLib::CControlUI* control) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Every other page command is ignored without a log entry. After this, an empty address and a
  // refused one each end in a log line, and only the remaining kind opens a window.
  if (info.cmdline != cefrel::GetJsCommandName(kNewsListCommand)) return;
  const NewsPageUrl url = ReadNewsPageUrl(info.jsoncode);
  if (url.kind == NewsPageUrlKind::kEmpty) {
    fw::log::LogInfo(L"[CIndexStockController] info.cmdline == \"open.zx - info - list\", url is empty, json[%s].",
                     Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
    return;
  }
  if (url.kind == NewsPageUrlKind::kRefused) {
    // The refused address comes from the page, so it is passed through RedactUrl before it enters
    // the log.
    fw::log::LogWarning(L"[CIndexStockController] open.zx-info-list: not an http(s) address, dropped: [%s].",
                        Utf8ToWide(fw::log::RedactUrl(url.url)));
    return;
  }
  const std::wstring caption = DuiLib::CResourceManager::GetInstance().GetText(L"IDR_TEXT_WEB_CAPTION_DAPAN_NEWS").GetData();
  // Without a control the popup is asked for with a null manager, so the command still works when
  // no web control is given.
  analysis_web::ShowInWindowPopup(control ? control->GetManager() : nullptr, caption, Utf8ToWide(url.url));
}
