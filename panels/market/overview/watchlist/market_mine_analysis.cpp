// The watch-list board's analysis area: the news, notice and report pages of the current stock
// under the grid, in one web control that moves into the tab page shown.
#include <cwchar>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/watchlist/market_mine_panel.h"
#include "panels/stock/analysis/analysis_fold.h"
#include "panels/stock/analysis/analysis_web.h"
#include "panels/stock/analysis/analysis_web_pages.h"
#include "panels/stock/detail_host/detail_period_options.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "web/cef_web_ui.h"

namespace {

struct AnalysisPage {
  const wchar_t* name;     // the tab page that receives the web control
  const wchar_t* url_key;  // its address
};
constexpr AnalysisPage kAnalysisPages[] = {
    {L"zxg_news_web", L"IDR_URL_ZX_LIST_NEWS"},
    {L"zxg_notice_web", L"IDR_URL_ZX_LIST_NOTICE"},
    {L"zxg_report_web", L"IDR_URL_ZX_LIST_REPORT"},
};

// The page number is the index given to simple_analysis_tab's SelectItem. kAnalysisPages is
// searched by page name instead, so the order of its rows doesn't matter.
struct AnalysisTab {
  const wchar_t* option;
  int page;
  const wchar_t* line;
};
constexpr AnalysisTab kAnalysisTabs[] = {
    {L"simple_analysis_tab_news", 0, L"[MarketMinePanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：新闻 尝试打开分析面板"},
    {L"simple_analysis_tab_notice", 1, L"[MarketMinePanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：公告 尝试打开分析面板"},
    {L"simple_analysis_tab_report", 2, L"[MarketMinePanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：研报 尝试打开分析面板"},
};

// Shares: only they have notices and research reports.
bool IsShareType(int16_t type) {
  return (type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75);
}

}  // namespace

// Null until InitSimpleAnalysis has made the holder, so callers must check the result.
IAnalysisWeb* MarketMinePanel::analysis_web() const {
  return web_holder_ ? AnalysisWebOf(web_holder_->GetControl()) : nullptr;
}

DuiLib::CControlUI* MarketMinePanel::CreateHeldControl() {
  IAnalysisWeb* web = CreateAnalysisWeb();
  if (!web) return nullptr;
  CCefWebUI* control = web->Control();
  // The control gets bare pointers to controller_ for its script calls and its title, so
  // controller_ must live as long as the control uses them.
  control->RegOnjsCallback(cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPEN_ZX_INFO_LIST), controller_.get());
  control->title_handler = controller_.get();
  return control;
}

// The button's tag is the record of the fold state, 1 unfolded and 0 folded. The other methods
// read it back from there, so a change of state has to go through here to keep tag and image
// together.
void MarketMinePanel::ShowSwitch(bool unfolded, bool tooltip) {
  DuiLib::CControlUI* button = Find(L"analysis_panel_switch");
  if (!button) return;
  button->SetTag(unfolded ? 1 : 0);
  button->SetBkImage(unfolded ? AnalysisFold::kOpenImage : AnalysisFold::kFoldedImage);
  if (tooltip) {
    button->SetToolTip(StringBundle::GetText(unfolded ? AnalysisFold::kHideTipKey : AnalysisFold::kShowTipKey).c_str());
  }
}

// Gives false before anything is changed when the button, the area or its tab control is missing.
// The tab bar may be absent: then the groups and the height stay as the skin has them.
bool MarketMinePanel::InitSimpleAnalysis() {
  DuiLib::CControlUI* button = Find(L"analysis_panel_switch");
  DuiLib::CControlUI* area = Find(L"simple_analysis_layout");
  if (!button || !area || !m_pManager->FindSubControlByName(area, L"simple_analysis_tab")) return false;
  DuiLib::CControlUI* bar = m_pManager->FindSubControlByName(area, L"analysis_tabitem_layout");
  if (auto* strip = dynamic_cast<DuiLib::CContainerUI*>(bar)) {
    // Two boards in one window must never share a group, or one's tab clears the other's.
    for (int i = 0; i < strip->GetCount(); ++i) {
      auto* option = static_cast<DuiLib::COptionUI*>(strip->GetItemAt(i)->GetInterface(L"Option"));
      // The panel's own address goes into the group name, which makes it differ from board to
      // board while the tabs of one strip still share it. Items that aren't options are passed
      // over.
      if (option) option->SetGroup(detail_period::MakeOptionGroupName(option->GetGroup(), this).c_str());
    }
  }
  web_holder_ = std::make_unique<duilib_base::ControlHolder>(this);
  ShowSwitch(false, true);
  // Folded means as high as the tab bar, so the tabs can still be clicked.
  if (bar) area->SetFixedHeight(bar->GetFixedHeight());
  return true;
}

// Folds or unfolds by the button's tag. The unfolded height comes from the area's own tag, which
// OnNewsAreaSize renews only while the area is unfolded; a window resized when folded therefore
// opens at the earlier height.
void MarketMinePanel::OnAnalysisPanelSwitchClicked() {
  DuiLib::CControlUI* button = Find(L"analysis_panel_switch");
  DuiLib::CControlUI* area = Find(L"simple_analysis_layout");
  DuiLib::CControlUI* bar = area ? m_pManager->FindSubControlByName(area, L"analysis_tabitem_layout") : nullptr;
  if (!button || !bar) {
    fw::log::LogDebug(L"[MarketMinePanel] OnAnalysisPanelSwitchClicked，开关按钮没找到？");
    return;
  }
  if (button->GetTag() == 1) {
    ShowSwitch(false, true);
    area->SetFixedHeight(bar->GetFixedHeight());
    fw::log::LogDebug(L"[MarketMinePanel] OnAnalysisPanelSwitchClicked 将指数分析面板收起");
  } else if (button->GetTag() == 0) {
    ShowSwitch(true, true);
    area->SetFixedHeight(static_cast<int>(area->GetTag()));
    fw::log::LogDebug(L"[MarketMinePanel] OnAnalysisPanelSwitchClicked 将指数分析面板打开");
  }
}

// Selects the page and then unfolds the area if it is folded. The address isn't loaded here but in
// OnAnalysisTabSelect, which handles the change of page.
void MarketMinePanel::OnAnalysisTabClicked(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  auto* tabs = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  for (const AnalysisTab& tab : kAnalysisTabs) {
    if (name != tab.option) continue;
    fw::log::LogDebug(L"%s", tab.line);
    if (tabs) tabs->SelectItem(tab.page);
    SwitchOnAnalysisPanel();
  }
}

void MarketMinePanel::SwitchOnAnalysisPanel() {
  DuiLib::CControlUI* button = Find(L"analysis_panel_switch");
  DuiLib::CControlUI* area = Find(L"simple_analysis_layout");
  // Only a folded area is opened, so a tab click never folds one that is already open.
  if (!button || !area || button->GetTag() != 0) return;
  ShowSwitch(true, false);
  area->SetFixedHeight(static_cast<int>(area->GetTag()));
  fw::log::LogDebug(L"[MarketMinePanel] SwitchOnAnalysisPanel 点击分析面板tab按钮 将个股分析面板打开");
}

bool MarketMinePanel::OnNewsAreaSize(void* param) {
  auto* control = static_cast<DuiLib::CControlUI*>(param);
  DuiLib::CControlUI* button = Find(L"analysis_panel_switch");
  DuiLib::CControlUI* area = Find(L"simple_analysis_layout");
  // Only a size change of this one layout counts, and only while the analysis area is visible; for
  // others the answer is false.
  if (!control || control->GetName() != L"zx_list_zixun_layout" || !button || !area || !area->IsVisible()) {
    return false;
  }
  const RECT& pos = control->GetPos();
  const int height = pos.bottom - pos.top;
  if (button->GetTag() == 1 && height > 0) {
    // Two fifths of the layout in whole pixels: a height of 503 gives 1006 / 5 = 201. The tag
    // keeps the value for the next unfolding, and a height of 0 never replaces it.
    const int unfolded = 2 * height / 5;
    area->SetTag(static_cast<UINT_PTR>(unfolded));
    area->SetFixedHeight(unfolded);
  }
  // True also when the area is folded and its height was left alone.
  return true;
}

void MarketMinePanel::OnCurrStockChanged(int16_t market, const std::wstring& code) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Stored before any page is loaded, because BuildAnalysisUrl reads both.
  market_ = market;
  code_ = code;
  fw::log::LogInfo(L"[MarketMinePanel] OnCurrStockChanged setcode[%d], code[%s].", market, code);
  data_center::structs::MarketCodeInfo info;
  const bool known = data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, WideToAnsi(code), info);
  auto option = [this](const wchar_t* name) { return dynamic_cast<DuiLib::COptionUI*>(Find(name)); };
  DuiLib::COptionUI* notice = option(L"simple_analysis_tab_notice");
  DuiLib::COptionUI* report = option(L"simple_analysis_tab_report");
  auto* tabs = dynamic_cast<DuiLib::CTabLayoutUI*>(Find(L"simple_analysis_tab"));
  // A stock the store doesn't know is treated as no share, whatever info holds.
  const bool share = known && IsShareType(info.shtType);
  // The news page is selected before the other two tabs are hidden, so the page shown never
  // belongs to a hidden tab.
  if (!share) {
    if (DuiLib::COptionUI* news = option(L"simple_analysis_tab_news")) news->Selected(true);
    if (tabs) tabs->SelectItem(0);
  }
  if (notice) notice->SetVisible(share);
  if (report) report->SetVisible(share);
  if (!tabs) return;
  // A new stock often leaves the selected page as it was, so the page is loaded here without
  // waiting for a change of tab.
  if (DuiLib::CControlUI* page = tabs->GetItemAt(tabs->GetCurSel())) {
    CreateWebPanelByName(page);
    current_page_ = page->GetName().GetData();
  }
}

void MarketMinePanel::OnAnalysisTabSelect(DuiLib::TNotifyUI& msg) {
  auto* tabs = dynamic_cast<DuiLib::CTabLayoutUI*>(msg.pSender);
  // wParam carries the index of the page now selected.
  DuiLib::CControlUI* page = tabs ? tabs->GetItemAt(static_cast<int>(msg.wParam)) : nullptr;
  if (!page) return;
  CreateWebPanelByName(page);
  current_page_ = page->GetName().GetData();
}

// False when the page has no name, no address can be built for it, or it isn't a container to put
// the web control in. Both callers record the page as current_page_ even then.
bool MarketMinePanel::CreateWebPanelByName(DuiLib::CControlUI* page) {
  const std::wstring name = page ? page->GetName().GetData() : L"";
  if (name.empty()) return false;
  const std::wstring url = BuildAnalysisUrl(name);
  if (url.empty()) {
    fw::log::LogError(L"[MarketMinePanel] CreateWebPanelByName name[%s].", name);
    return false;
  }
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(page);
  if (!container) return false;
  LoadAnalysisWeb(container, url);
  return true;
}

// Empty without a stock or for a page name not in kAnalysisPages; CreateWebPanelByName then loads
// nothing.
std::wstring MarketMinePanel::BuildAnalysisUrl(const std::wstring& name) const {
  if (code_.empty()) return L"";
  for (const AnalysisPage& page : kAnalysisPages) {
    if (name != page.name) continue;
    CParamTemplate params;
    // Written as an unsigned 16-bit number, so a market of -1 would go into the address as 65535,
    // without a minus sign.
    params.SetParam(L"MARKET", std::to_wstring(static_cast<uint16_t>(market_)).c_str());
    params.SetParam(L"CODE", code_.c_str());
    params.SetParam(L"VERSIONCODE", L"3");
    return params.ExpandToStr(StringBundle::GetText(page.url_key).c_str());
  }
  return L"";
}

IAnalysisWeb* MarketMinePanel::LoadAnalysisWeb(DuiLib::CContainerUI* page, const std::wstring& url) {
  IAnalysisWeb* web = analysis_web::AttachWebPanel(
      web_holder_.get(), page, page->GetName().GetData(), url, this,
      L"[MarketMinePanel] JSONCMD_TYPE_USER_BASE_INFO OnjsCallback 注册失败");
  return web;
}

// Code 0 is a working connection; any other is only logged. The reload needs the control to sit in
// the page last selected: the two differ when that page's load failed, for example because no
// stock was set yet, and a reload would then fetch a page that isn't shown.
void MarketMinePanel::OnNetStatusChanged(const data_center::structs::NetStatus& status) {
  const int32_t code = status.eNetStatusCode;
  fw::log::LogInfo(L"[MarketMinePanel] OnNetStatusChanged 网络状态改变[%d]，%s", code,
                   code == 0 ? L"长连接正常" : L"网络断了？？？");
  if (code != 0) return;
  IAnalysisWeb* web = analysis_web();
  // Only the page shown, and only once the control sits in it.
  if (!web || current_page_.empty() || analysis_web::CurrentPageName(web_holder_.get()) != current_page_) return;
  fw::log::LogInfo(L"[MarketMinePanel][OnNetStatusChanged]断线重连重新加载[%s]!!!", current_page_);
  web->Reload();
}
