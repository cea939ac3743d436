/*
 * Draws sector heat and style rankings from web replies and lays live quotes from the local store
 * over them. OnCreated sends the requests; each accepted reply is kept in a member vector, and the
 * fill methods redraw from those vectors, so a quote push or a change of indicator needs no new
 * request. After a sector reply FillSectorLabels has to run before FillTopList, because it
 * resolves the names the short list shows. Mouse moves drive the ranking window through a
 * remembered hover code, while cells and list rows both end in OpenStock.
 */
#include "panels/market/tools/sector/block_zhishu_page.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/sector/color_schemes.h"
#include "panels/market/tools/sector/sector_cells.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace {

namespace structs = data_center::structs;
using data_center::CPTDBEngine;
using namespace data_web_signal;

constexpr const wchar_t* kBlockItem =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_zhishu_block_list_item.xml";
constexpr const wchar_t* kStyleItem =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_zhishu_bull_stock_style_list_item.xml";
constexpr const wchar_t* kIndustryType = L"行业板块";
constexpr const wchar_t* kConceptType = L"概念板块";
// The number starts at 1, so entry 0 of a reply goes to industry_block_info_1.
constexpr const wchar_t* kIndustryLabel = L"industry_block_info_%d";
constexpr const wchar_t* kConceptLabel = L"concept_block_info_%d";
constexpr DWORD kGrey = 0xFF999999;
// Red for rising and green for falling, as mainland Chinese quote screens show them.
constexpr DWORD kUp = 0xFFEA2827;
constexpr DWORD kDown = 0xFF31ED24;

// Ignores case, and a null control matches no name, so callers may pass the result of a failed
// lookup.
bool Named(const DuiLib::CControlUI* control, const wchar_t* name) {
  return control && wcscasecmp(control->GetName().GetData(), name) == 0;
}

}  // namespace

MarketHuShenToolBlockZhishuPanel::MarketHuShenToolBlockZhishuPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      m_controller(std::make_unique<MarketBlockZhishuController>()),
      block_item_(kBlockItem),
      style_item_(kStyleItem),
      blocks_(ui_data::web_answers::GetLeadingBlock{},
              [this](bool ok, const GetLeadingBlockRsp& r) { OnGetLeadingBlock(ok, r); }),
      styles_(ui_data::web_answers::GetBullStockStyle{},
              [this](bool ok, const GetBullStockStyleRsp& r) { OnGetBullStockStyle(ok, r); }) {
  // The styles' replies are taken whoever asked (the trend page sends the same request).
  styles_.TakeEveryRecord();
}

MarketHuShenToolBlockZhishuPanel::~MarketHuShenToolBlockZhishuPanel() {
  // Follow's callbacks hold their own share of this cell and may outlive the page; the null tells
  // them it is gone. The cell itself is missing when OnCreated never ran.
  if (alive_) *alive_ = nullptr;
  if (notifying_ && GetManager()) GetManager()->RemoveNotifier(this);
  m_rankingFrame.reset();
  // Cut before the members go, so the controller does not keep a handler pointing at a dying page.
  m_controller->SetHandler(nullptr);
}

DuiLib::CControlUI* MarketHuShenToolBlockZhishuPanel::Sub(DuiLib::CControlUI* parent, const wchar_t* name) const {
  DuiLib::CPaintManagerUI* manager = GetManager();
  return manager && parent ? manager->FindSubControlByName(parent, name) : nullptr;
}

std::vector<page_kit::RoleBinding> MarketHuShenToolBlockZhishuPanel::Roles() { return {}; }

bool MarketHuShenToolBlockZhishuPanel::OnCreated() {
  // Looked up once and kept; a control that is missing or is not a list gives null, which the fill
  // methods test.
  bull_stock_style_list = dynamic_cast<DuiLib::CListUI*>(Sub(this, L"bull_stock_style_list"));
  concept_block_list = dynamic_cast<DuiLib::CListUI*>(Sub(this, L"concept_block_list"));
  industry_block_list = dynamic_cast<DuiLib::CListUI*>(Sub(this, L"industry_block_list"));
  m_controller->SetHandler(this);
  UpdateLegend();
  RequestLeadingBlocks(kIndustryType);
  RequestLeadingBlocks(kConceptType);
  RequestBullStockStyle();
  if (GetManager()) notifying_ = GetManager()->AddNotifier(this);
  // Has to exist before Follow, since both callbacks copy it and reach the page only through it.
  alive_ = std::make_shared<MarketHuShenToolBlockZhishuPanel*>(this);
  Follow(
      [alive = alive_] {
        if (MarketHuShenToolBlockZhishuPanel* page = *alive) page->OnShown();
      },
      [alive = alive_] {
        if (MarketHuShenToolBlockZhishuPanel* page = *alive) page->OnHidden();
      },
      alive_);
  return true;
}

void MarketHuShenToolBlockZhishuPanel::RequestLeadingBlocks(const std::wstring& type) {
  DataWeb* web = DataWeb::GetInstance();
  HttpRequestInfo request = strategy_requests::LeadingBlock(*web, type);
  (type == kConceptType ? m_conceptReqId : m_industryReqId) = request.id;
  blocks_.Expect(request.id);
  web->GetLeadingBlock(request);
}

void MarketHuShenToolBlockZhishuPanel::RequestBullStockStyle() {
  DataWeb* web = DataWeb::GetInstance();
  // No id is registered here, because styles_ takes every record.
  web->GetBullStockStyle(strategy_requests::BullStockStyle(*web));
}

void MarketHuShenToolBlockZhishuPanel::OnGetLeadingBlock(bool ok, const GetLeadingBlockRsp& reply) {
  // A failed reply leaves the earlier entries and what is drawn from them as they were.
  if (!ok) return;
  const Family family = reply.id == m_industryReqId ? Family::kIndustry : Family::kConcept;
  // The line above calls everything that is not the industry id a concept, so an unknown id must
  // be turned away here before it overwrites the concept entries.
  if (reply.id != m_industryReqId && reply.id != m_conceptReqId) return;
  (family == Family::kIndustry ? m_industryBlocks : m_conceptBlocks) = reply.items;
  // Goes first: it writes the sector names into extraText1, and FillTopList reads them from there.
  FillSectorLabels(family);
  FillTopList(family);
}

void MarketHuShenToolBlockZhishuPanel::OnGetBullStockStyle(bool ok, const GetBullStockStyleRsp& reply) {
  if (!ok) return;
  m_styles = reply.items;
  FillStyleList();
}

void MarketHuShenToolBlockZhishuPanel::FillSectorLabels(Family family) {
  const bool industry = family == Family::kIndustry;
  std::vector<LeadingBlockItem>& entries = industry ? m_industryBlocks : m_conceptBlocks;
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  // Stops at the shorter of the reply and the board; with 12 entries, labels 13 and up are not
  // touched.
  for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(sector_tools::kSectorCells); ++i) {
    DuiLib::CControlUI* label =
        Sub(this, sector_tools::NumberedName(industry ? kIndustryLabel : kConceptLabel, static_cast<int>(i) + 1).c_str());
    if (!label) continue;
    LeadingBlockItem& entry = entries[i];
    structs::MarketCodeInfo info;
    entry.extraText1 = store->GetMarketCodeInfo(sector_tools::kSectorMarket, entry.blockCode, info) ? info.sName : std::string();
    // An industry cell keeps its heat number under every indicator; a concept cell shows it only
    // under indicator 0.
    const bool value_shown = industry || m_indicatorIndex == 0;
    sector_tools::FillSectorCell(GetManager(), label, AnsiToWide(entry.extraText1),
                                 value_shown ? std::to_wstring(entry.blockHotValue) : std::wstring(), entry.blockCode, this,
                                 [this](void* p) {
                                   return sector_tools::HandleSectorCellNotify(
                                       p, [this](int16_t market, const std::string& code) { OpenStock(market, code); });
                                 });
    // Under indicator 0 a heat of 57 is above the step ending at 50 and within the one ending at
    // 60, so the cell gets 0xFFEA8183. Any other indicator paints it white.
    sector_tools::SetSectorCellColour(
        label, m_indicatorIndex == 0 ? BlockZhishuHotValColorScheme::GetColor(entry.blockHotValue) : 0xFFFFFFFF);
  }
}

void MarketHuShenToolBlockZhishuPanel::FillTopList(Family family) {
  DuiLib::CListUI* list = family == Family::kIndustry ? industry_block_list : concept_block_list;
  if (!list) return;
  const std::vector<LeadingBlockItem>& entries = family == Family::kIndustry ? m_industryBlocks : m_conceptBlocks;
  // The rows are rebuilt from nothing on each reply and each push, so no pointer to a row may be
  // kept across calls. A push that comes before the family's reply just leaves the list empty.
  list->RemoveAll();
  CPTDBEngine* store = CPTDBEngine::GetInstance();
  for (size_t i = 0; i < entries.size() && i < kTopRows; ++i) {
    const LeadingBlockItem& entry = entries[i];
    structs::HStockHq hq;
    store->GetCurrStockData(sector_tools::kSectorMarket, entry.blockCode, hq);
    DuiLib::CControlUI* item = block_item_.Build(GetManager());
    if (!item) continue;
    auto* name = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"name"));
    auto* hot = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"hot"));
    auto* ratio = dynamic_cast<DuiLib::CLabelUI*>(Sub(item, L"chg_ratio"));
    if (name && hot && ratio) {
      name->SetText(AnsiToWide(entry.extraText1).c_str());
      hot->SetText(std::to_wstring(entry.blockHotValue).c_str());
      // A price of practically zero or the invalid marker means there is no usable quote, so
      // dashes stand in for a change.
      if (hq.dNowPrice < 1e-5 || hq.dChangePercent == structs::kInvalidDouble) {
        ratio->SetText(L"---");
        ratio->SetTextColor(kGrey);
      } else {
        wchar_t text[64];
        // Only a rise needs a sign added, as a fall prints its own: 1.234 gives "+1.23%" and
        // -1.234 gives "-1.23%".
        std::swprintf(text, 64, hq.dChangePercent > 0 ? L"+%.2f%%" : L"%.2f%%", hq.dChangePercent);
        std::wstring shown = text;
        // A fall too small for two decimals, such as -0.004, prints as "-0.00%"; the sign is
        // dropped. The colour comes from dChange and not from this text, so such a row can still
        // be green.
        if (shown == L"-0.00%") shown = L"0.00%";
        ratio->SetText(shown.c_str());
        ratio->SetTextColor(hq.dChange > 0 ? kUp : hq.dChange < 0 ? kDown : kGrey);
      }
    }
    // The code and the market travel with the row; OnItemActivate reads both back to open the
    // sector. They are set even when the row's labels are missing.
    item->SetUserData(AnsiToWide(entry.blockCode).c_str());
    item->SetTag(sector_tools::kSectorMarket);
    list->Add(item);
  }
}

void MarketHuShenToolBlockZhishuPanel::FillStyleList() {
  if (!bull_stock_style_list) return;
  bull_stock_style_list->RemoveAll();
  const size_t count = std::min(m_styles.size(), kStyles);
  double largest = 0;
  // A first pass over the shown entries only, since the bars are scaled to the largest of them.
  for (size_t i = 0; i < count; ++i) largest = std::max(largest, m_styles[i].styleValue);
  for (size_t i = 0; i < count; ++i) {
    const BullStockStyleItem& entry = m_styles[i];
    DuiLib::CControlUI* item = style_item_.Build(GetManager());
    if (!item) continue;
    item->SetUserData(AnsiToWide(entry.stockCode).c_str());
    item->SetTag(static_cast<UINT_PTR>(entry.market));
    DuiLib::CControlUI* style = Sub(item, L"style_name");
    DuiLib::CControlUI* stock = Sub(item, L"stock_name");
    DuiLib::CControlUI* des = Sub(item, L"style_des");
    DuiLib::CControlUI* value = Sub(item, L"style_val");
    if (style && stock && des && value) {
      style->SetText(AnsiToWide(entry.styleName).c_str());
      stock->SetText(AnsiToWide(entry.stockName).c_str());
      des->SetText(AnsiToWide(entry.description).c_str());
      wchar_t text[64];
      std::swprintf(text, 64, L"%.0f", entry.styleValue * 100);
      value->SetText(text);
      DuiLib::TPercentInfo percent;
      percent.top = 0.2;
      // With values 0.8 and 0.4 the texts are 80 and 40 and the right edges 1.0 and 0.5. When no
      // value is above zero, largest stays 0 and the test avoids dividing by it.
      percent.right = largest > 0 ? entry.styleValue / largest : 0;
      percent.bottom = 0.8;
      value->SetFloatPercent(percent);
    }
    bull_stock_style_list->Add(item);
  }
}

void MarketHuShenToolBlockZhishuPanel::UpdateLegend() {
  if (m_indicatorIndex == 0) sector_tools::FillHeatLegend(GetManager(), this);
}

void MarketHuShenToolBlockZhishuPanel::OnIndicatorSelect(int index) {
  // Stored first, because the legend and the cells read it while they redraw. The short lists do
  // not depend on it and are left alone.
  m_indicatorIndex = index;
  UpdateLegend();
  FillSectorLabels(Family::kIndustry);
  FillSectorLabels(Family::kConcept);
}

void MarketHuShenToolBlockZhishuPanel::OnHqDataUpdate() {
  // Only what shows quotes is rebuilt; the cells hold heat values from the web, which a push does
  // not change.
  FillTopList(Family::kConcept);
  FillTopList(Family::kIndustry);
  if (m_rankingFrame && m_rankingFrame->IsShown() && m_rankingFrame->HasList()) m_rankingFrame->RefreshRows();
}

void MarketHuShenToolBlockZhishuPanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_MOUSEMOVE) OnPageMouseMove(event.ptMouse);
  // The base class still gets the move after the hover handling.
  KitPageWith::DoEvent(event);
}

void MarketHuShenToolBlockZhishuPanel::EnsureRankingFrame() {
  // Made on first need and then kept, so later calls return at once. Without a manager there is no
  // window to attach it to and it stays null, which callers check.
  if (m_rankingFrame || !GetManager()) return;
  m_rankingFrame = std::make_unique<MarketBlockConstituentStockRankingFrame>(GetManager()->GetPaintWindow());
}

void MarketHuShenToolBlockZhishuPanel::OnPageMouseMove(POINT point) {
  DuiLib::CControlUI* label = sector_tools::SectorCellAt(GetManager(), this, point, kIndustryLabel, m_industryBlocks.size());
  if (!label) label = sector_tools::SectorCellAt(GetManager(), this, point, kConceptLabel, m_conceptBlocks.size());
  if (!label) {
    // Forgetting the code lets the window open again when the mouse returns to the same cell;
    // otherwise the equality test below would end the call with the window still hidden.
    m_hoverBlockCode.Empty();
    EnsureRankingFrame();
    if (m_rankingFrame) m_rankingFrame->Hide();
    return;
  }
  // Moves within one cell stop here, so the window is not shown anew for each of them.
  if (label->GetUserData() == m_hoverBlockCode) return;
  ConstituentHoverInfo hover;
  hover.cell = label->GetPos();
  hover.blockCode = label->GetUserData();
  if (DuiLib::CControlUI* value = Sub(label, L"value")) hover.hotText = value->GetText();
  m_hoverBlockCode = hover.blockCode;
  EnsureRankingFrame();
  if (m_rankingFrame) m_rankingFrame->ShowForBlock(hover);
}

void MarketHuShenToolBlockZhishuPanel::Notify(DuiLib::TNotifyUI& msg) {
  bool ours = false;
  // A notifier hears about every control of the window, so the sender's parents are climbed until
  // this page is met. A null sender or one outside the page is ignored.
  for (DuiLib::CControlUI* c = msg.pSender; c && !ours; c = c->GetParent()) ours = c == this;
  if (!ours) return;
  if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE) {
    OnItemActivate(msg);
  } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT && Named(msg.pSender, L"zhishu_browse_indicators_combo")) {
    OnIndicatorSelect(static_cast<int>(msg.wParam));
  }
}

void MarketHuShenToolBlockZhishuPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* parent = msg.pSender ? msg.pSender->GetParent() : nullptr;
  // A row sits in the list's body, which sits in the list, hence two steps up. A null at either
  // step fails all three name tests, so the sender is known to be valid below.
  DuiLib::CControlUI* list = parent ? parent->GetParent() : nullptr;
  if (!Named(list, L"bull_stock_style_list") && !Named(list, L"concept_block_list") && !Named(list, L"industry_block_list")) {
    return;
  }
  OpenStock(static_cast<int16_t>(msg.pSender->GetTag()), WideToAnsi(msg.pSender->GetUserData().GetData()));
}

void MarketHuShenToolBlockZhishuPanel::OnShown() { m_controller->Start(); }

void MarketHuShenToolBlockZhishuPanel::OnHidden() {
  m_controller->Stop();
  // Leaving the page brings no mouse move that would hide the window, so it is hidden here.
  if (m_rankingFrame) m_rankingFrame->Hide();
}

void MarketHuShenToolBlockZhishuPanel::OpenStock(int16_t market, const std::string& code) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  // The handler is looked up by the top-level window, not by the page's own paint window. Without
  // a manager or a window it stays null and is passed on as null.
  HWND window = manager ? ::GetAncestor(manager->GetPaintWindow(), GA_ROOT) : nullptr;
  global::IPageTagHandler* handler = window ? FindPageTagHandler(window) : nullptr;
  market_tools::OpenToolStock(handler, market_tools::SectorPageOpenerRules(), market, code);
}

void RegisterBlockZhishuPage() {
  page_kit::RegisterKitPage<MarketHuShenToolBlockZhishuPanel>(MarketHuShenToolBlockZhishuPanel::kType);
}
