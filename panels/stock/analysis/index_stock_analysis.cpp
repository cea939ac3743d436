/*
 * Drives the foldable area below an index chart: it opens and folds it, switches its pages and
 * loads the news page. InitSimpleAnalysis has to succeed first, since it finds the controls and
 * attaches the delegates through which OnAreaNotify sends clicks to the handlers. The fold object
 * holds the current page and the open state, and the handlers ask it before they load anything on
 * a rebind or reconnect. The news address is built from the index bound to the panel at the moment
 * of loading, and the destructor takes back what initialisation registered.
 */
#include "panels/stock/analysis/index_stock_analysis.h"

#include <utility>
#include <vector>

#include "panels/stock/analysis/analysis_urls.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"
#include "src/logmgr/fw_log.h"

namespace index_stock_analysis_local {

constexpr const wchar_t* kIndexCostFundTab = L"simple_analysis_tab_cost_fund";
constexpr const wchar_t* kIndexNewsTab = L"simple_analysis_tab_news";
constexpr const wchar_t* kIndexMembersTab = L"simple_analysis_tab_index_stock";

}  // namespace index_stock_analysis_local

using namespace index_stock_analysis_local;

IndexStockAnalysis::IndexStockAnalysis(SingleDetailPanelBase* panel, std::function<void()> requestDayFlow,
                                       cefrel::IOnjsDialogHandler* newsListener)
    : panel_(panel), requestDayFlow_(std::move(requestDayFlow)), newsListener_(newsListener) {}

IndexStockAnalysis::~IndexStockAnalysis() {
  if (news_) {
    // The listener and the load callbacks are detached first, so that the browser control holds
    // nothing that points at this area or its listener afterwards.
    news_->Control()->UnRegOnjsCallback(newsListener_);
    SetWebLoadCallbacks(news_->Control(), nullptr, nullptr, nullptr, nullptr);
  }
  if (fold_.Switch()) fold_.Switch()->OnNotify.Remove(this);
  // The delegates capture this object, so they must be gone before it is; a tab the layout lacks
  // is skipped, as it was when they were added.
  for (const wchar_t* name : {kIndexCostFundTab, kIndexNewsTab, kIndexMembersTab}) {
    if (DuiLib::COptionUI* tab = fold_.Option(name)) tab->OnNotify.Remove(this);
  }
}

bool IndexStockAnalysis::InitSimpleAnalysis() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  DuiLib::CPaintManagerUI* manager = panel_->GetManager();
  if (!fold_.Prepare(manager, panel_, 0)) return false;
  // One option group per panel instance.
  if (auto* bar = dynamic_cast<DuiLib::CContainerUI*>(manager->FindSubControlByName(fold_.Area(), L"analysis_tabitem_layout"))) {
    for (int i = 0; i < bar->GetCount(); ++i) {
      if (auto* option = dynamic_cast<DuiLib::COptionUI*>(bar->GetItemAt(i))) {
        // Panels built from the same layout would otherwise share group names, and choosing a tab
        // in one would clear the tab in another.
        option->SetGroup(detail_period::MakeOptionGroupName(option->GetGroup(), panel_).c_str());
      }
    }
  }
  news_ = AnalysisWebOf(manager->FindSubControlByName(panel_, L"dapan_news"));
  if (news_ && newsListener_) {
    news_->Control()->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_ZX_INFO_LIST), newsListener_);
  }
  DuiLib::COptionUI* costFund = fold_.Option(kIndexCostFundTab);
  DuiLib::COptionUI* news = fold_.Option(kIndexNewsTab);
  if (costFund && news) {
    costFund->SetVisible(false);
    news->Selected(true, false);
    // The tab button and the page are separate controls, so both are set to the news.
    fold_.Tab()->SelectItem(kNews);
  }
  const auto hear = [this](void* param) { return OnAreaNotify(param); };
  fold_.Switch()->OnNotify.Add(this, hear);
  for (const wchar_t* name : {kIndexCostFundTab, kIndexNewsTab, kIndexMembersTab}) {
    if (DuiLib::COptionUI* tab = fold_.Option(name)) tab->OnNotify.Add(this, hear);
  }
  Close();
  return true;
}

bool IndexStockAnalysis::OnAreaNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_CLICK) return true;
  const DuiLib::CDuiString& name = msg->pSender->GetName();
  // The switch is recognised by its pointer, the tabs by their layout names; a click from another
  // control matches nothing and is ignored.
  if (msg->pSender == fold_.Switch()) OnAnalysisPanelSwitchClicked();
  else if (name == kIndexCostFundTab) OnCostFundTabClick();
  else if (name == kIndexNewsTab) OnNewsTabClick();
  else if (name == kIndexMembersTab) OnIndexStockTabClick();
  return true;
}

void IndexStockAnalysis::Close() { fold_.Fold(true); }

void IndexStockAnalysis::OnAnalysisPanelSwitchClicked() {
  if (!fold_.IsPrepared() || !fold_.RequireTabBar()) return;
  // Tag 1 stands for an open area and 0 for a folded one; another value does nothing.
  if (fold_.SwitchTag() == 1) {
    Close();
    fw::log::LogDebug(L"[IndexStockPanel] OnAnalysisPanelSwitchClicked 将指数分析面板收起");
  } else if (fold_.SwitchTag() == 0) {
    if (fold_.CurrentPage() == kMoneyFlow && requestDayFlow_) requestDayFlow_();
    fold_.Open();
    fw::log::LogDebug(L"[IndexStockPanel] OnAnalysisPanelSwitchClicked 将指数分析面板打开");
    // Opening loads the news whichever page is current, while the money flow is asked for only
    // when its own page shows.
    LoadBigBoardNews();
  }
}

void IndexStockAnalysis::OnCostFundTabClick() {
  fw::log::LogDebug(L"[IndexStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：资金 尝试打开分析面板");
  // The page is chosen before the area opens, so that it does not open on the previous page.
  if (fold_.Tab()) fold_.Tab()->SelectItem(kMoneyFlow);
  fold_.SwitchOn();
  if (requestDayFlow_) requestDayFlow_();
}

void IndexStockAnalysis::OnNewsTabClick() {
  fw::log::LogDebug(L"[IndexStockPanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：新闻 尝试打开分析面板");
  if (fold_.Tab()) fold_.Tab()->SelectItem(kNews);
  fold_.SwitchOn();
  LoadBigBoardNews();
}

void IndexStockAnalysis::OnIndexStockTabClick() {
  if (!fold_.Tab()) return;
  fold_.Tab()->SelectItem(kMembers);
  fold_.SwitchOn();
}

void IndexStockAnalysis::LoadBigBoardNews() {
  if (!news_) return;
  const std::wstring url = analysis_url::BigBoardNewsUrl(panel_->GetStockSetcode(), panel_->GetStockCode());
  // Without an address the browser keeps the page it has.
  if (!url.empty()) news_->LoadUrl(url);
}

void IndexStockAnalysis::OnRebind() {
  // A folded area or another page needs no load here: opening the area or clicking the news tab
  // later builds the address for the index bound by then.
  if (fold_.CurrentPage() == kNews && fold_.IsOpen()) LoadBigBoardNews();
}

void IndexStockAnalysis::NetStatusChanged(bool connected) {
  if (!connected || !news_ || fold_.CurrentPage() != kNews) return;
  fw::log::LogInfo(L"[IndexStockPanel][NetStatusChanged]断线重连重新加载底部资讯!!!");
  // Repeats the page already loaded instead of building an address; a folded area reloads too, as
  // only the current page is checked.
  news_->Reload();
}
