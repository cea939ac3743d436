/*
 * Turns one detail reply into the controls of the right pane. Attach looks the sections up once,
 * and Fill then clears them all, fills the ones that have something to show and reveals the scroll
 * area last. Lists grow by a fixed row height, while cards are built from a layout, filled by
 * their own method and arranged by Tile, which leaves the arithmetic to TileCards. Relayout
 * repeats only that arranging step for cards already present, so it needs the same reply that was
 * last given to Fill. Build and Find go through the page's manager, so Attach must have been given
 * a page that has one.
 */
#include "panels/market/picking/threestar/three_star_detail_pane.h"

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"
#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/picking/threestar/three_star_detail_request.h"
#include "win32/format.h"

namespace three_star {
namespace {

constexpr int kCardWidth = 380;
// Both the threshold and the width for two columns: a pane of exactly 760 still gets one column,
// 761 gets two.
constexpr int kTwoColumns = 2 * kCardWidth;
constexpr int kListRow = 30;
constexpr int kPublicFundWidth = 380;
constexpr int kPublicFundHeight = 180;
constexpr int kPublicFundFrame = 230;

// Zero takes the caller's flat color, because seats and block trades use different ones.
DWORD SignColor(double value, DWORD flat) {
  if (value > 0) return ThreeStarDetailPane::kRiseColor;
  if (value < 0) return ThreeStarDetailPane::kFallColor;
  return flat;
}

// Gives null for a missing page, a missing manager, an unknown name or a control of another class,
// so callers need a single null test.
template <class T>
T* FindAs(DuiLib::CControlUI* page, const wchar_t* name) {
  if (!page || !page->GetManager()) return nullptr;
  return dynamic_cast<T*>(page->GetManager()->FindSubControlByName(page, name));
}

}  // namespace

// Five cards 100 high in a pane 800 wide give two columns, 5 / 2 + 5 % 2 = 3 rows and h = 330, so
// the container is 340 and the frame 390 high. In a pane 700 wide the same cards take 5 rows, h =
// 550, and heights of 560 and 610.
Tiling TileCards(int pane_width, size_t cards, int card_height) {
  Tiling t;
  const int n = static_cast<int>(cards);
  // A single card stays in one column however wide the pane is.
  if (n > 1 && pane_width > kTwoColumns) {
    t.width = kTwoColumns;
    t.rows = n / 2 + n % 2;
  } else {
    t.width = kCardWidth;
    t.rows = n;
  }
  const int h = t.rows * (card_height + 10);
  t.container_height = h + 10;
  t.frame_height = h + 60;
  return t;
}

// The pointers are borrowed from the page's control tree and stay null where the layout lacks a
// name or uses another class. The methods that use them test for that, so a missing section is
// skipped.
void ThreeStarDetailPane::Attach(DuiLib::CControlUI* page) {
  page_ = page;
  right_ = FindAs<DuiLib::CControlUI>(page, L"lay_right");
  detail_ = FindAs<DuiLib::CContainerUI>(page, L"detail_layout");
  holders_ = FindAs<DuiLib::CListUI>(page, L"list_smzc");
  seats_ = FindAs<DuiLib::CListUI>(page, L"list_xwyd");
  executives_ = FindAs<DuiLib::CContainerUI>(page, L"lay_ggzc");
  block_trades_ = FindAs<DuiLib::CContainerUI>(page, L"lay_dzjy");
  public_funds_ = FindAs<DuiLib::CContainerUI>(page, L"lay_gmcg");
}

DuiLib::CControlUI* ThreeStarDetailPane::Build(const wchar_t* layout) const {
  DuiLib::CDialogBuilder builder;
  return builder.Create(layout, nullptr, nullptr, page_->GetManager(), nullptr);
}

// Searches below one item only, since every card or row of a section repeats the same control
// names.
DuiLib::CControlUI* ThreeStarDetailPane::Find(DuiLib::CControlUI* in, const wchar_t* name) const {
  return page_->GetManager()->FindSubControlByName(in, name);
}

// A missing label is passed over, so a layout may leave a field out. The tooltip carries the full
// text for fields that may be too long for their label.
void ThreeStarDetailPane::SetLabel(DuiLib::CControlUI* item, const wchar_t* name, const std::wstring& text,
                                   bool tooltip) const {
  DuiLib::CControlUI* label = Find(item, name);
  if (!label) return;
  label->SetText(text.c_str());
  if (tooltip) label->SetToolTip(text.c_str());
}

void ThreeStarDetailPane::SetColor(DuiLib::CControlUI* item, const wchar_t* name, DWORD color) const {
  if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(Find(item, name))) label->SetTextColor(color);
}

// Without the right-hand control the width counts as 0, which makes TileCards choose one column.
int ThreeStarDetailPane::PaneWidth() const { return right_ ? right_->GetWidth() : 0; }

// Hides the frames along with their contents, so a section that the next reply does not fill
// leaves no empty box. The two lists keep their rows here, as FillList empties them before use.
void ThreeStarDetailPane::Clear() {
  if (detail_) detail_->SetScrollPos(SIZE{0, 0});
  for (DuiLib::CControlUI* list : {static_cast<DuiLib::CControlUI*>(holders_), static_cast<DuiLib::CControlUI*>(seats_)}) {
    if (!list) continue;
    list->SetVisible(false);
    if (list->GetParent()) list->GetParent()->SetVisible(false);
  }
  for (DuiLib::CContainerUI* section : {executives_, block_trades_, public_funds_}) {
    if (!section) continue;
    section->RemoveAll();
    section->SetVisible(false);
    if (section->GetParent()) section->GetParent()->SetVisible(false);
  }
  // The scroll area stays hidden until Fill reaches its end, so a Fill that stops early leaves it
  // hidden.
  if (detail_) detail_->SetVisible(false);
}

// The shared path for both lists: |fill| is the member that writes row j of its own record vector,
// so |count| must be that vector's size. A list without a parent is emptied and left hidden, and
// Fill carries on with the other sections.
void ThreeStarDetailPane::FillList(
    DuiLib::CListUI* list, size_t count, const wchar_t* layout,
    void (ThreeStarDetailPane::*fill)(DuiLib::CControlUI*, size_t, const data_web_signal::GetThreeStarDetailRsp&) const,
    const data_web_signal::GetThreeStarDetailRsp& reply) {
  if (!list) return;
  list->RemoveAll();
  DuiLib::CControlUI* frame = list->GetParent();
  if (!frame) return;
  frame->SetVisible(true);
  list->SetVisible(true);
  for (size_t j = 0; j < count; ++j) {
    DuiLib::CControlUI* item = Build(layout);
    // A row whose layout cannot be built is left out, but the heights below are still worked out
    // from |count|.
    if (!item) continue;
    (this->*fill)(item, j, reply);
    list->Add(item);
  }
  // Ten records give 300 for the rows, a list 335 high and a frame 375 high.
  const int rows = static_cast<int>(count) * kListRow;
  list->SetFixedHeight(rows + 35);
  frame->SetFixedHeight(rows + 75);
  list->Invalidate();
  frame->Invalidate();
}

// |j| must be a valid index into herostock. The row number shown starts at 1, and both figures
// take their color from their own sign.
void ThreeStarDetailPane::FillSeat(DuiLib::CControlUI* item, size_t j,
                                   const data_web_signal::GetThreeStarDetailRsp& reply) const {
  const data_web_signal::ThreeStarHeroStockItem& r = reply.herostock[j];
  SetLabel(item, L"index", std::to_wstring(j + 1));
  SetLabel(item, L"date", FormatDateInt(r.tradeDate));
  SetLabel(item, L"sblx", AnsiToWide(r.waveName), true);
  SetLabel(item, L"sbr_zf", platform::FormatW(L"%.2f%%", r.priceChg));
  SetColor(item, L"sbr_zf", SignColor(r.priceChg, kSeatFlatColor));
  SetLabel(item, L"jingzhi", FormatFixedWithUnit(r.netMoney));
  SetColor(item, L"jingzhi", SignColor(r.netMoney, kSeatFlatColor));
}

// The marker and the name share one strip of the row, so the name's width depends on whether the
// marker is shown.
void ThreeStarDetailPane::FillHolder(DuiLib::CControlUI* item, size_t i,
                                     const data_web_signal::GetThreeStarDetailRsp& reply) const {
  const data_web_signal::ThreeStarCirHolderItem& r = reply.cirholdernew[i];
  SetLabel(item, L"index", std::to_wstring(i + 1));
  SetLabel(item, L"name", AnsiToWide(r.holderName), true);
  SetLabel(item, L"add_vol", FormatFixedWithUnit(r.changeVolume));
  SetLabel(item, L"hold_vol", FormatQuantityWithUnit(r.holdVolume));
  DuiLib::CControlUI* bull = Find(item, L"bull");
  DuiLib::CControlUI* name = Find(item, L"name");
  if (!bull) return;
  // With a name designed 100 wide and a marker 20 wide, the name shrinks to 80. Each row is
  // freshly built, so the subtraction is made once per item and does not add up.
  if (r.bullFlag == "1") {
    bull->SetVisible(true);
    // The item is not laid out yet: its designed widths are the ones to share.
    if (name) name->SetFixedWidth(name->GetFixedWidth() - bull->GetFixedWidth());
  } else {
    bull->SetVisible(false);
    // Hiding comes with a width of 1, so the hidden marker claims almost no room beside the name.
    bull->SetFixedWidth(1);
  }
}

void ThreeStarDetailPane::FillExecutive(DuiLib::CControlUI* item, const data_web_signal::ThreeStarManageItem& r) const {
  SetLabel(item, L"lbl_ggzc_date", FormatDateInt(r.chngDay));
  SetLabel(item, L"lbl_ggzc_holder", AnsiToWide(r.holder));
  SetLabel(item, L"lbl_ggzc_post", AnsiToWide(r.post), true);
  SetLabel(item, L"lbl_ggzc_zcsl", FormatFixedWithUnit(r.chngVol));
  SetLabel(item, L"lbl_ggzc_zcje", FormatFixedWithUnit(r.chngMoney));
  SetLabel(item, L"lbl_ggzc_zcbl", platform::FormatW(L"%.3f%%", r.chngPct));
  SetLabel(item, L"lbl_ggzc_jcsl", FormatFixedWithUnit(r.endVol));
  SetLabel(item, L"lbl_ggzc_bdrygggx", AnsiToWide(r.relation), true);
  SetLabel(item, L"lbl_ggzc_bblx", AnsiToWide(r.chngRsn), true);
}

void ThreeStarDetailPane::FillBlockTrade(DuiLib::CControlUI* item,
                                         const data_web_signal::ThreeStarBlockTradeItem& r) const {
  SetLabel(item, L"lbl_dzjy_date", r.tradeDate);
  SetLabel(item, L"lbl_dzjy_price", FormatFixedWithUnit(r.dealPrice));
  SetLabel(item, L"lbl_ggzc_amount", FormatFixedWithUnit(r.dealVolume));
  SetLabel(item, L"lbl_dzjy_volume", FormatFixedWithUnit(r.dealAmt));
  // The premium is a fraction: 0.05 is five per cent.
  SetLabel(item, L"lbl_dzjy_rate", platform::FormatW(L"%.2f%%", r.premiunRatio * 100));
  // The color follows the raw fraction, not the rounded text: 0.00001 reads "0.00%" but still
  // takes the rise color.
  SetColor(item, L"lbl_dzjy_rate", SignColor(r.premiunRatio, kBlockTradeFlatColor));
  SetLabel(item, L"lbl_dzjy_buy_dep", r.buyerName, true);
  SetLabel(item, L"lbl_dzjy_sell_dep", r.sellerName, true);
}

void ThreeStarDetailPane::FillPublicFund(DuiLib::CControlUI* item,
                                         const data_web_signal::GetThreeStarDetailRsp& reply) const {
  // An empty quarter end gives an empty label and is never passed to the date conversion.
  SetLabel(item, L"lbl_gmcg_date", reply.endDate.empty() ? std::wstring() : AnsiToWide(DateToQuarterText(reply.endDate)));
  SetLabel(item, L"lbl_gmcg_count", FormatQuantityWithUnit(reply.secAmt));
  // The value is scaled up by 10000 before the unit is chosen, so 2.5 in the reply is formatted as
  // 25000.
  SetLabel(item, L"lbl_gmcg_value", FormatFixedWithUnit(reply.mktSec * 10000));
  SetLabel(item, L"lbl_gmcg_rate", platform::FormatW(L"%.2f%%", reply.stkPct));
}

// Takes the height of the first card for all of them, which holds because a section builds its
// cards from one layout. Without a frame it changes nothing.
bool ThreeStarDetailPane::Tile(DuiLib::CContainerUI* container, bool size_container) {
  DuiLib::CControlUI* frame = container->GetParent();
  if (!frame) return false;
  frame->SetVisible(true);
  container->SetVisible(true);
  // With no cards there is no height to read, so the section is shown at the size it had.
  if (container->GetCount() == 0) return true;
  const Tiling t = TileCards(PaneWidth(), static_cast<size_t>(container->GetCount()),
                             container->GetItemAt(0)->GetFixedHeight());
  container->SetFixedWidth(t.width);
  // Only the executives' section asks for this; the block trades' container keeps its own height
  // and just the frame follows the rows.
  if (size_container) container->SetFixedHeight(t.container_height);
  frame->SetFixedHeight(t.frame_height);
  return true;
}

// The order matters: |any| is worked out first so that it is set even on an early return, then
// Clear hides everything, and the sections follow one by one. When a card section turns out to
// have no frame, the ones before it are already filled.
bool ThreeStarDetailPane::Fill(const data_web_signal::GetThreeStarDetailRsp& reply, const Selection& flags, bool& any) {
  // The public-fund flag counts by itself, without looking at the figures, because that section is
  // shown whenever it was asked for.
  any = !reply.herostock.empty() || !reply.cirholdernew.empty() || !reply.manage.empty() ||
        !reply.blocktrade.empty() || flags[kPublicFundFlag];
  Clear();
  if (!reply.herostock.empty()) FillList(seats_, reply.herostock.size(), kSeatItem, &ThreeStarDetailPane::FillSeat, reply);
  if (!reply.cirholdernew.empty())
    FillList(holders_, reply.cirholdernew.size(), kHolderItem, &ThreeStarDetailPane::FillHolder, reply);
  if (!reply.manage.empty() && executives_) {
    executives_->RemoveAll();
    if (!executives_->GetParent()) return false;
    for (const auto& record : reply.manage) {
      DuiLib::CControlUI* item = Build(kExecutiveItem);
      if (!item) continue;
      FillExecutive(item, record);
      executives_->Add(item);
    }
    Tile(executives_, true);
  }
  if (!reply.blocktrade.empty() && block_trades_) {
    block_trades_->RemoveAll();
    if (!block_trades_->GetParent()) return false;
    for (const auto& record : reply.blocktrade) {
      DuiLib::CControlUI* item = Build(kBlockTradeItem);
      if (!item) continue;
      FillBlockTrade(item, record);
      block_trades_->Add(item);
    }
    Tile(block_trades_, false);
  }
  // There is one card of fixed size here, so the section sets its three measures directly and
  // needs no tiling, also when the pane's width changes.
  if (flags[kPublicFundFlag] && public_funds_) {
    public_funds_->RemoveAll();
    DuiLib::CControlUI* frame = public_funds_->GetParent();
    if (!frame) return false;
    frame->SetVisible(true);
    public_funds_->SetVisible(true);
    if (DuiLib::CControlUI* item = Build(kPublicFundItem)) {
      FillPublicFund(item, reply);
      public_funds_->Add(item);
    }
    public_funds_->SetFixedWidth(kPublicFundWidth);
    public_funds_->SetFixedHeight(kPublicFundHeight);
    frame->SetFixedHeight(kPublicFundFrame);
  }
  page_->Invalidate();
  if (detail_) {
    detail_->SetVisible(true);
    detail_->Invalidate();
  }
  return true;
}

// Builds no cards; it only recomputes columns and heights. A blank reply therefore does nothing,
// and a missing executives' frame stops it before the block trades, as in Fill.
void ThreeStarDetailPane::Relayout(const data_web_signal::GetThreeStarDetailRsp& reply) {
  if (!reply.manage.empty() && executives_ && !Tile(executives_, true)) return;
  if (!reply.blocktrade.empty() && block_trades_) Tile(block_trades_, false);
}

}  // namespace three_star
