/*
 * Runs the analysis area of a block's detail panel: money flow, members and news tabs on top of a
 * fold. InitSimpleAnalysis prepares the fold, selects the starting tab and subscribes one handler
 * to the switch, the area and the tabs; OnAreaNotify then passes each notification to its action.
 * A tab click selects its page first and unfolds the area afterwards. The news browser's holder is
 * made at the first news click, and the address is built from the security the panel has at that
 * moment.
 */
#include "panels/stock/analysis/block_stock_analysis.h"

#include <utility>

#include "base/util/param_template.h"
#include "panels/stock/analysis/analysis_urls.h"
#include "panels/stock/analysis/analysis_web_pages.h"
#include "panels/stock/detail_host/single_detail_panel_base.h"
#include "src/logmgr/fw_log.h"

namespace block_stock_analysis_local {

constexpr const wchar_t* kBlockOwner = L"BlockStockPanel";
constexpr const wchar_t* kBlockCostFundTab = L"simple_analysis_tab_cost_fund";
constexpr const wchar_t* kBlockMembersTab = L"simple_analysis_tab_block_stock";
constexpr const wchar_t* kBlockNewsTab = L"simple_analysis_tab_ticai_news";

}  // namespace block_stock_analysis_local

using namespace block_stock_analysis_local;

BlockStockAnalysis::BlockStockAnalysis(SingleDetailPanelBase* panel, std::function<void()> requestDayFlow)
    : panel_(panel), requestDayFlow_(std::move(requestDayFlow)) {}

BlockStockAnalysis::~BlockStockAnalysis() {
  // Whatever was registered with a bare this pointer has to be removed before the object goes, or
  // a later notification would call into freed memory. NewsWeb still works here because webHolder_
  // is destroyed only after the destructor's body.
  if (IAnalysisWeb* web = NewsWeb()) {
    web->Control()->UnRegOnjsCallback(this);
    SetWebLoadCallbacks(web->Control(), nullptr, nullptr, nullptr, nullptr);
  }
  // The switch, the area and the options are null when Prepare never ran or did not find them, so
  // an object that was never initialised passes through these loops unharmed.
  for (DuiLib::CControlUI* control : {fold_.Switch(), fold_.Area()}) {
    if (control) control->OnNotify.Remove(this);
  }
  for (const wchar_t* name : {kBlockCostFundTab, kBlockMembersTab, kBlockNewsTab}) {
    if (DuiLib::COptionUI* tab = fold_.Option(name)) tab->OnNotify.Remove(this);
  }
}

IAnalysisWeb* BlockStockAnalysis::NewsWeb() const {
  // A holder without a control also gives null, because AnalysisWebOf accepts a null control.
  // Callers read null as no news browser yet.
  return webHolder_ ? AnalysisWebOf(webHolder_->GetControl()) : nullptr;
}

bool BlockStockAnalysis::InitSimpleAnalysis(const std::function<bool()>& initOwnerBlock) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Tag 1 marks the area as open, which matches its full height at this point. The Fold at the end
  // depends on it: without force it acts only on tag 1.
  if (!fold_.Prepare(panel_->GetManager(), panel_, 1)) return false;
  // A missing function counts as nothing to do. One that returns false stops here, before the
  // subscriptions, so no click is handled afterwards.
  if (initOwnerBlock && !initOwnerBlock()) return false;
  DuiLib::COptionUI* costFund = fold_.Option(kBlockCostFundTab);
  DuiLib::COptionUI* members = fold_.Option(kBlockMembersTab);
  // The option and the tab page are selected separately, and both have to name the members page so
  // that the highlighted tab agrees with what is shown.
  if (costFund && members) {
    costFund->SetVisible(false);
    members->Selected(true, false);
    fold_.Tab()->SelectItem(kMembers);
  }
  if (DuiLib::CPaintManagerUI* manager = panel_->GetManager()) set_owner_window(manager->GetPaintWindow());
  // Every control given this handler has to appear in the destructor's removal loops as well.
  const auto hear = [this](void* param) { return OnAreaNotify(param); };
  fold_.Switch()->OnNotify.Add(this, hear);
  fold_.Area()->OnNotify.Add(this, hear);
  for (const wchar_t* name : {kBlockCostFundTab, kBlockMembersTab, kBlockNewsTab}) {
    if (DuiLib::COptionUI* tab = fold_.Option(name)) tab->OnNotify.Add(this, hear);
  }
  // Prepare has already stored the open height, so the area can shrink to its tab bar now. If the
  // tab bar is missing, the area stays open and initialisation still succeeds.
  if (fold_.Fold()) fw::log::LogDebug(L"[BlockStockPanel] OnAnalysisPanelSwitchClicked 将个股分析面板收起");
  return true;
}

bool BlockStockAnalysis::OnAreaNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return true;
  // The area shares this handler with the switch and the tabs, so the sender is checked before a
  // visibility change is taken as the area's own.
  if (msg->sType == DUI_MSGTYPE_VISIBLESETED && msg->pSender == fold_.Area()) {
    OnSimpleAnalysisLayoutVisibleChanged(msg->wParam != 0);
  } else if (msg->sType == DUI_MSGTYPE_CLICK) {
    const DuiLib::CDuiString& name = msg->pSender->GetName();
    if (msg->pSender == fold_.Switch()) OnAnalysisPanelSwitchClicked();
    else if (name == kBlockCostFundTab) OnCostFundTabClick();
    else if (name == kBlockMembersTab) OnBlockStockTabClick();
    else if (name == kBlockNewsTab) OnNewsTabClick();
  }
  return true;
}

void BlockStockAnalysis::OnAnalysisPanelSwitchClicked() {
  if (!fold_.IsPrepared() || !fold_.RequireTabBar()) return;
  // The else matters: Fold sets the tag to 0, and a separate second test would open the area again
  // within the same click. A tag other than 0 or 1 does nothing.
  if (fold_.SwitchTag() == 1) {
    fold_.Fold();
    fw::log::LogDebug(L"[BlockStockPanel] OnAnalysisPanelSwitchClicked 将个股分析面板收起");
  } else if (fold_.SwitchTag() == 0) {
    fold_.Open();
    fw::log::LogDebug(L"[BlockStockPanel] OnAnalysisPanelSwitchClicked 将个股分析面板打开");
  }
}

void BlockStockAnalysis::OnCostFundTabClick() {
  if (fold_.Tab()) fold_.Tab()->SelectItem(kMoneyFlow);
  // SwitchOn acts only on a folded area, so a tab click while it is open just changes the page.
  fold_.SwitchOn();
}

void BlockStockAnalysis::OnBlockStockTabClick() {
  fw::log::LogDebug(L"[BlockStockPanel] OnAnalysisTabBlockStockItemClicked 点击分析面板tab按钮： 成份股 尝试打开分析面板");
  if (fold_.Tab()) fold_.Tab()->SelectItem(kMembers);
  fold_.SwitchOn();
}

void BlockStockAnalysis::OnNewsTabClick() {
  fw::log::LogDebug(L"[BlockStockPanel] OnAnalysisTabBlockStockItemClicked 点击分析面板tab按钮： 题材新闻 尝试打开分析面板");
  // The holder has to exist before CreateWebPanelByName, because AttachWebPanel returns null
  // without one. Later clicks reuse it.
  if (!webHolder_) webHolder_ = std::make_unique<duilib_base::ControlHolder>(this);
  if (fold_.Tab()) {
    fold_.Tab()->SelectItem(kNews);
    if (DuiLib::CContainerUI* page = fold_.Page(kNews)) CreateWebPanelByName(page);
  }
  fold_.SwitchOn();
}

void BlockStockAnalysis::OnSimpleAnalysisLayoutVisibleChanged(bool visible) {
  // A negative setcode or an empty code means there is no security to request flow for. The check
  // comes before |visible| is looked at, so hiding the area in that state logs the warning too.
  if (panel_->GetStockSetcode() < 0 || panel_->GetStockCode().empty()) {
    fw::log::LogWarning(L"[BlockStockPanel] OnSimpleAnalysisLayoutVisibleChanged setcode[%d], code[%s].",
                        panel_->GetStockSetcode(), panel_->GetStockCode());
    return;
  }
  if (visible && requestDayFlow_) requestDayFlow_();
}

// This object becomes the browser's listener, which is why the destructor unregisters it.
DuiLib::CControlUI* BlockStockAnalysis::CreateHeldControl() { return analysis_web::MakeSharedBrowser(this, kBlockOwner); }

bool BlockStockAnalysis::CreateWebPanelByName(DuiLib::CContainerUI* page) {
  if (!page) return false;
  const std::wstring name = page->GetName().GetData();
  // A page that already has a child is left alone, so clicking the news tab again keeps the loaded
  // page instead of starting over. ReloadNewsPage is the way to load a filled page afresh.
  if (name.empty() || page->GetCount() > 0) return false;
  const std::wstring url = analysis_url::BlockNewsUrl(panel_->GetStockSetcode(), panel_->GetStockCode());
  if (url.empty()) {
    fw::log::LogError(L"[BlockStockPanel] CreateWebPanelByName name[%s].", name);
    return false;
  }
  return analysis_web::AttachWebPanel(webHolder_.get(), page, name, url, this,
                                      L"[BlockStockPanel] JSONCMD_TYPE_USER_BASE_INFO OnjsCallback 注册失败") != nullptr;
}

void BlockStockAnalysis::ReloadNewsPage() {
  IAnalysisWeb* web = NewsWeb();
  if (!web) return;
  const std::wstring url = analysis_url::BlockNewsUrl(panel_->GetStockSetcode(), panel_->GetStockCode());
  // This path does not go through AttachWebPanel, which adds the date at the first load, so the
  // date is added here.
  if (!url.empty()) web->LoadUrl(AppendDateParam(url));
}

void BlockStockAnalysis::OnNetStatusChanged(int32_t status) {
  IAnalysisWeb* web = NewsWeb();
  // Only status 0 leads to a reload, and only while news is the selected page. The fold is not
  // looked at, so a folded area with news selected reloads as well.
  if (status != 0 || !web || fold_.CurrentPage() != kNews) return;
  fw::log::LogInfo(L"[BlockStockPanel][NetStatusChanged]断线重连重新加载底部资讯!!!");
  web->Reload();
}
