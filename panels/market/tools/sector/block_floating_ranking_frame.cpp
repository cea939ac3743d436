/*
 * Fills and places a small window that ranks a sector's members next to a heat map tile.
 * ShowForBlock drives one pass: it positions the window and stores the sector code, then the
 * header and the list both read the store under that code, so the code has to be set before either
 * is filled. Rows carry their stock id as user data, and Notify turns that id back into a market
 * and code when a row is activated. The controls come from the layout by name in InitWindow and
 * may be null, so the code that fills them tests them first.
 */
#include "panels/market/tools/sector/block_floating_ranking_frame.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "shell/floating_frame_messages.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/util/date_number_format.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/tool_stock_opener.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "win32/format.h"

namespace {


// Sector codes are looked up under this market, both for the name and for the sector's own quote.
constexpr int16_t kRankingSectorMarket = 8;
constexpr uint32_t kRankingGrey = 0xFF999999;
constexpr uint32_t kRankingRise = 0xFFEA2827;
constexpr uint32_t kRankingFall = 0xFF31ED24;
constexpr uint32_t kRankingFlatPrice = 0xFFE6E6E6;
// The gap between the tile and the window, and how far the window reaches above the parent's
// bottom edge.
constexpr int kRankingGap = 10;
// With a window height of 464 this leaves 548 - 464 = 84 pixels between the window's bottom edge
// and the parent's.
constexpr int kRankingAboveBottom = 548;

// Zero, negative and tiny prices count as missing, just like the invalid marker, so a row shows
// dashes and not 0.00.
bool RankingNoPrice(double price) { return price < 1e-5 || price == data_center::structs::kInvalidDouble; }

}  // namespace

// An empty skin makes GetSkinFile fall back to the built-in layout.
MarketBlockFloatingStockRankingFrame::MarketBlockFloatingStockRankingFrame(HWND parent)
    : MarketBlockFloatingStockRankingFrame(parent, std::wstring()) {}

MarketBlockFloatingStockRankingFrame::MarketBlockFloatingStockRankingFrame(HWND parent, std::wstring skin)
    : m_hParent(parent), m_skin(std::move(skin)) {
  // Created with no size; ShowForBlock gives it its place and its real size. WS_EX_NOACTIVATE
  // keeps a click on it from taking the activation away from the page's window.
  Create(parent, L"MarketBlockConstituentStockFrame", WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, 0, 0);
}

MarketBlockFloatingStockRankingFrame::~MarketBlockFloatingStockRankingFrame() = default;

DuiLib::CDuiString MarketBlockFloatingStockRankingFrame::GetSkinFile() {
  if (!m_skin.empty()) return m_skin.c_str();
  return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_block_floating_stock_frame.xml";
}

void MarketBlockFloatingStockRankingFrame::InitWindow() {
  m_pTitleName = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"title_name"));
  m_pTitleZdf = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"title_zdf"));
  m_pTitleUpDown = m_PaintManager.FindControl(L"title_up_down_num");
  m_pList = dynamic_cast<DuiLib::CListUI*>(m_PaintManager.FindControl(L"block_constiuent_stock_list"));
  // FillList tests this height before it adds rows; a layout without the list counts as height 0.
  m_listHeight = m_pList ? m_pList->GetFixedHeight() : 0;
}

// The tile comes in client coordinates and the parent's rectangle in screen ones, so both corners
// are converted before they are compared. Example on screen: a parent from x 0 to 1000 with its
// bottom at 900, and a tile from x 600 to 700. Right of the tile the window would end at 700 + 10
// + 337 = 1047, past 1000, so x becomes 600 - 337 - 10 = 253, and y is 900 - 548 = 352.
POINT MarketBlockFloatingStockRankingFrame::PlaceFor(const RECT& tile) const {
  POINT left_top{tile.left, tile.top};
  POINT right_bottom{tile.right, tile.bottom};
  ::ClientToScreen(m_hParent, &left_top);
  ::ClientToScreen(m_hParent, &right_bottom);
  RECT parent{};
  ::GetWindowRect(m_hParent, &parent);
  POINT at{right_bottom.x + kRankingGap, parent.bottom - kRankingAboveBottom};
  // No room right of the tile: the window goes left of it.
  if (at.x + kWidth > parent.right) at.x = left_top.x - kWidth - kRankingGap;
  return at;
}

void MarketBlockFloatingStockRankingFrame::ShowForBlock(const RECT& tile, int security_id) {
  if (!::IsWindow(m_hWnd)) return;
  // The move skips redrawing because the contents still belong to the previous sector at this
  // point; the call that shows the window comes after the header and list are filled.
  const POINT at = PlaceFor(tile);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, kWidth, kHeight, SWP_NOREDRAW | SWP_NOACTIVATE);
  m_blockCode = data_center::SecurityIDToStock(security_id).code;
  data_center::structs::MarketCodeInfo info;
  // A sector the code table lacks keeps the header it had.
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(kRankingSectorMarket, m_blockCode, info))
    UpdateHeader(AnsiToWide(info.sName));
  FillList();
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MarketBlockFloatingStockRankingFrame::Hide() {
  if (::IsWindow(m_hWnd)) ::ShowWindow(m_hWnd, SW_HIDE);
}

bool MarketBlockFloatingStockRankingFrame::IsShown() const { return ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd); }

// The digits come from dChangePercent, but the sign and colour are decided by dChange. A change of
// 0.12 with a percentage of 1.234 gives "+1.23%" in red.
std::wstring MarketBlockFloatingStockRankingFrame::ChangeText(const data_center::structs::HStockHq& quote, uint32_t* colour) {
  if (quote.dNowPrice < 1e-5 || quote.dChangePercent == data_center::structs::kInvalidDouble) {
    *colour = kRankingGrey;
    return L"---";
  }
  std::wstring text;
  // The invalid marker is ruled out here so that an unknown change is never painted as a rise.
  if (quote.dChange > 0 && quote.dChange != data_center::structs::kInvalidDouble) {
    text = platform::FormatW(L"+%.2f%%", quote.dChangePercent);
    *colour = kRankingRise;
  } else {
    text = platform::FormatW(L"%.2f%%", quote.dChangePercent);
    // A change that rounds to nothing reads 0.00%, never -0.00%.
    StripLeadingMinusZero(text);
    *colour = quote.dChange < 0 ? kRankingFall : kRankingGrey;
  }
  return text;
}

void MarketBlockFloatingStockRankingFrame::UpdateHeader(const std::wstring& name) {
  if (m_pTitleName) {
    m_pTitleName->SetText(name.c_str());
    m_pTitleName->SetToolTip(name.c_str());
  }
  // The change and the rise and fall counts are written together or not at all, while the name
  // above does not depend on them.
  if (!m_pTitleZdf || !m_pTitleUpDown) return;
  data_center::structs::HStockHq quote;
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(kRankingSectorMarket, m_blockCode, quote);
  uint32_t colour = kRankingGrey;
  m_pTitleZdf->SetText(ChangeText(quote, &colour).c_str());
  m_pTitleZdf->SetTextColor(colour);
  // The colours inside the markup repeat kRankingRise and kRankingFall without their alpha byte,
  // so a change to those constants has to be made here too.
  m_pTitleUpDown->SetText(platform::FormatW(L"{f 1800}{c #EA2827}{b}%d{/b}{/c}{/f} {i res/tool/arrow_up.png} "
                                            L"{f 1800}{c #31ED24}{b} %d{/b}{/c}{/f} {i res/tool/arrow_down.png}",
                                            quote.hqExt.iCount[3], quote.hqExt.iCount[4])
                              .c_str());
}

void MarketBlockFloatingStockRankingFrame::FillList() {
  if (!m_pList) return;
  m_members.clear();
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  store->GetBlockStockInfos(m_blockCode, m_members);
  m_pList->RemoveAll();
  std::vector<data_center::structs::HStockHq> quotes;
  for (const data_center::StkNameInfo& member : m_members) {
    data_center::structs::HStockHq quote;
    // Members without a current quote get no row.
    if (!store->GetCurrStockData(member.shtMarket, member.sCode, quote)) continue;
    // The name, market and code are taken from the member record, so the row's text and its id do
    // not depend on what the quote lookup filled in.
    quote.sName = member.sName;
    quote.shtMarket = member.shtMarket;
    quote.sCode = member.sCode;
    quotes.push_back(std::move(quote));
  }
  // Largest circulating value first. The sort is stable, so equal values keep the store's order:
  // 30, 50, 30 becomes 50, then the first 30, then the second.
  std::stable_sort(quotes.begin(), quotes.end(), [](const data_center::structs::HStockHq& a, const data_center::structs::HStockHq& b) {
    return a.dCirculateValue > b.dCirculateValue;
  });
  // Integer division: 39 / 40 is 0 and stops here, 40 / 40 is 1 and goes on. The quotient is no
  // row limit, as the loop below adds rows for all the quotes.
  if (m_listHeight / kRowHeight == 0) return;
  for (const data_center::structs::HStockHq& quote : quotes) {
    DuiLib::CControlUI* item = nullptr;
    // This shorter Create reuses the markup the builder already holds, so it works only after the
    // longer one below has succeeded. That is why a failed first parse drops the builder.
    if (m_itemBuilder) {
      item = m_itemBuilder->Create(nullptr, &m_PaintManager);
    } else {
      m_itemBuilder = std::make_unique<DuiLib::CDialogBuilder>();
      item = m_itemBuilder->Create(kItemLayout, nullptr, nullptr, &m_PaintManager);
      // A layout that does not parse leaves the list empty; the next show tries it again.
      if (!item) m_itemBuilder.reset();
    }
    if (!item) return;
    FillRankingItem(item, quote);
    // The list owns a row it has accepted; a refused one still belongs to this loop.
    if (!m_pList->Add(item)) delete item;
  }
}

void MarketBlockFloatingStockRankingFrame::FillRankingItem(DuiLib::CControlUI* item, const data_center::structs::HStockHq& quote) {
  // Activating a row opens its stock.
  item->SetUserData(std::to_wstring(data_center::ToSecurityID(quote.sCode, quote.shtMarket)).c_str());
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(item);
  if (!container) return;
  DuiLib::CControlUI* name = m_PaintManager.FindSubControlByName(container, L"name");
  auto* price = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindSubControlByName(container, L"nowPricce"));
  auto* ratio = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindSubControlByName(container, L"chgRatio"));
  // The id was stored before these checks, so a row whose layout lacks a label can still open its
  // stock.
  if (!name || !price || !ratio) return;
  name->SetText(AnsiToWide(quote.sName).c_str());
  if (RankingNoPrice(quote.dNowPrice)) {
    price->SetText(L"---");
    price->SetTextColor(kRankingGrey);
  } else {
    price->SetText(FormatDecimal(2, quote.dNowPrice).c_str());
    const bool known = quote.dChange != data_center::structs::kInvalidDouble;
    // A flat or unknown change leaves the price light, while the ratio beside it turns grey.
    price->SetTextColor(known && quote.dChange > 0 ? kRankingRise : known && quote.dChange < 0 ? kRankingFall : kRankingFlatPrice);
  }
  uint32_t colour = kRankingGrey;
  ratio->SetText(ChangeText(quote, &colour).c_str());
  ratio->SetTextColor(colour);
}

void MarketBlockFloatingStockRankingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"closebtn") {
    Hide();
    return;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE && msg.pSender) {
    // Text that is empty or not a number parses as 0, which is taken as no stock.
    const int id = static_cast<int>(std::wcstol(msg.pSender->GetUserData().GetData(), nullptr, 10));
    if (id == 0) return;
    const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(id);
    // The handler is looked up from the top-level window that holds the page, so the stock opens
    // there and not in this floating window.
    HWND root = m_hParent ? ::GetAncestor(m_hParent, GA_ROOT) : nullptr;
    market_tools::OpenToolStock(root ? FindPageTagHandler(root) : nullptr, market_tools::SectorPageOpenerRules(),
                                stock.market, stock.code);
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT MarketBlockFloatingStockRankingFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The shared floating-window handling sees each message first; when it returns true its result
  // is final, otherwise the base class gets the message.
  if (duilib_base::HandleFloatingFrameMessage(m_hWnd, m_hParent, uMsg, wParam, lParam, [this] { Hide(); }, result))
    return result;
  return FrameBase::HandleMessage(uMsg, wParam, lParam);
}
