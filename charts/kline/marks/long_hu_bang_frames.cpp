/*
 * Builds the contents of two top-trader pop-ups from layout files and copied web records.
 * LongHuBangFrame creates its window in the constructor; the caller then sets the records, and
 * ShowModalCentered fills the blocks and runs the modal loop. A right click on a seat row there
 * stores the text under the mouse and opens a copy menu. LongHuBangPopFrame is created separately
 * through CreateOver, which has to come before FillSeatLists because the list controls are found
 * in InitWindow. Both frames build seat rows with BuildRow and FillSeatItem.
 */
#include "charts/kline/marks/long_hu_bang_frames.h"

#include <windows.h>

#include <cstdio>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "charts/common/price_color.h"
#include "charts/kline/marks/mark_frame_util.h"
#include "ui/grid_models/record_cells.h"

namespace kline_marks {

namespace {

constexpr wchar_t kBlockLayout[] = L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_lhxw.xml";
constexpr wchar_t kSeatLayout[] = L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\lhb_office_item.xml";
constexpr DWORD kOrange = 0xFFFF6C00;

// |format| must take exactly one double, and the result has to fit in 64 characters with the
// terminator.
std::wstring Printf(const wchar_t* format, double value) {
  wchar_t buffer[64];
  swprintf(buffer, 64, format, value);
  return buffer;
}

// A negative amount is shown as dashes, while 0 is formatted as a number.
std::wstring MoneyOrDashes(double value) { return value < 0 ? L"---" : FormatNumberWithUnit(value); }

void SetText(DuiLib::CControlUI* parent, const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* c = FindByName(parent, name)) c->SetText(text.c_str());
}

// Gives null when the layout cannot be built, so callers test the result. The new control belongs
// to the caller until it is added to a container.
DuiLib::CControlUI* BuildRow(const wchar_t* layout, DuiLib::CPaintManagerUI* manager) {
  DuiLib::CDialogBuilder builder;
  return builder.Create(layout, nullptr, nullptr, manager, nullptr);
}

}  // namespace

DWORD SeatTypeColour(const std::wstring& seatType) {
  static const struct {
    const wchar_t* type;
    DWORD colour;
  } kColours[] = {{L"龙头席位", 0xF24E36}, {L"机构", 0x4883F1}, {L"特殊席位", 0xAF329D},
                  {L"新股专家", 0xF9983D}, {L"敢死队", 0x32CAE1}};
  for (const auto& entry : kColours) {
    if (seatType == entry.type) return entry.colour;
  }
  // The colour for types not in the table. Like the table's values it has no alpha byte;
  // FillSeatItem adds it.
  return 0x485562;
}

void FillSeatItem(DuiLib::CControlUI* row, const data_web_signal::LhbBranch& seat, int index) {
  if (!row) return;
  SetText(row, L"index", std::to_wstring(index + 1));
  if (DuiLib::CControlUI* type = FindByName(row, L"xwType")) {
    const std::wstring text = AnsiToWide(seat.seatType);
    type->SetText(text.c_str());
    // DuiLib colours are ARGB, so the opaque alpha is put in front: 0x4883F1 becomes 0xFF4883F1.
    type->SetBkColor(0xFF000000 | SeatTypeColour(text));
  }
  SetText(row, L"office", AnsiToWide(seat.branchName));
  // The rate is a fraction: 0.4567 is shown as "45.67%".
  SetText(row, L"rate", Printf(L"%.2f%%", seat.successRateNext * 100));
  SetText(row, L"buyamount", MoneyOrDashes(seat.buyMoney));
  SetText(row, L"sellamount", MoneyOrDashes(seat.sellMoney));
  SetText(row, L"netvalue", FormatNumberWithUnit(seat.buyMoney - seat.sellMoney));
  int k = 0;
  const std::string& tags = seat.tagType;
  // "a,,b" fills tag1 with "a" and tag2 with "b": an empty piece uses up no number. The last piece
  // sets |start| to size + 1, which ends the loop; an empty string passes once and fills nothing.
  for (size_t start = 0; start <= tags.size();) {
    size_t end = tags.find(',', start);
    if (end == std::string::npos) end = tags.size();
    if (end > start) {
      const std::wstring name = L"tag" + std::to_wstring(++k);
      // Tags beyond the controls that the layout offers are dropped.
      if (DuiLib::CControlUI* tag = FindByName(row, name.c_str())) {
        tag->SetText(AnsiToWide(tags.substr(start, end - start)).c_str());
        tag->SetVisible(true);
      }
    }
    start = end + 1;
  }
}

}  // namespace kline_marks

using kline_marks::FindByName;

DUI_BEGIN_MESSAGE_MAP(LongHuBangFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", LongHuBangFrame::OnCloseClick)
DUI_END_MESSAGE_MAP()

LongHuBangFrame::LongHuBangFrame(HWND parent) {
  // The members have their initial values before this body runs, so the |list_| that InitWindow
  // finds during creation is not reset afterwards.
  Create(parent, L"LongHuBangFrame", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
         WS_EX_LEFT, 0, 0, kWidth, kHeight);
}

void LongHuBangFrame::InitWindow() { list_ = kline_marks::FindIn<DuiLib::CContainerUI>(m_PaintManager, L"lhxw_list_layout"); }

void LongHuBangFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(0); }

void LongHuBangFrame::FillRecords() {
  if (!list_) return;
  list_->RemoveAll();
  for (const data_web_signal::LhbOnListStock& record : records_) {
    DuiLib::CControlUI* block = kline_marks::BuildRow(kline_marks::kBlockLayout, list_->GetManager());
    if (!block) continue;
    if (DuiLib::CControlUI* date = FindByName(block, L"lhbDate")) {
      date->SetText(FormatDateInt(record.tradeDate).c_str());
      // The text colour is set through CLabelUI, so a control of another class gets its text but
      // keeps its colour.
      if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(date)) label->SetTextColor(kline_marks::kOrange);
    }
    if (DuiLib::CControlUI* type = FindByName(block, L"lhbType")) {
      type->SetText(AnsiToWide(record.waveName).c_str());
      if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(type)) label->SetTextColor(kline_marks::kOrange);
    }
    if (DuiLib::CControlUI* net = FindByName(block, L"lhbMainNetTurnover")) {
      net->SetText(FormatNumberWithUnit(record.allNetDealAmt).c_str());
      // Compared with 0, so the colour follows the sign of the net amount.
      net->SetAttribute(L"textcolor", GetPriceColorStr(record.allNetDealAmt, 0));
    }
    kline_marks::SetText(block, L"lhbBuyAllMoney", FormatAmountWithUnit(record.buyAllMoney));
    kline_marks::SetText(block, L"lhbSellAllMoney", FormatAmountWithUnit(record.sellAllMoney));
    kline_marks::SetText(block, L"lhbTradeMoney", FormatAmountWithUnit(record.tradeMoney));
    auto fillSeats = [&](const wchar_t* name, const std::vector<data_web_signal::LhbBranch>& seats) {
      // Searched within this block and not through the window's manager, because each block
      // carries the same control names.
      auto* seatList = kline_marks::FindSub<DuiLib::CContainerUI>(block, name);
      if (!seatList) return;
      for (size_t i = 0; i < seats.size(); ++i) {
        DuiLib::CControlUI* row = kline_marks::BuildRow(kline_marks::kSeatLayout, list_->GetManager());
        if (!row) continue;
        kline_marks::FillSeatItem(row, seats[i], static_cast<int>(i));
        seatList->Add(row);
        // Rows of this frame report to OnSeatItemNotify, which offers the copy menu; the rows of
        // LongHuBangPopFrame have no such handler.
        row->OnNotify.Add(this, [this](void* param) { return OnSeatItemNotify(param); });
      }
    };
    fillSeats(L"list_buy_office", record.buyBranch);
    fillSeats(L"list_sell_office", record.sellBranch);
    // The block is added even when a seat list was missing or a row could not be built.
    list_->Add(block);
  }
}

UINT LongHuBangFrame::ShowModalCentered(const std::function<void(DuiLib::WindowImplBase*)>& beforeModal) {
  FillRecords();
  kline_marks::MoveToScreenMiddle(m_hWnd, kWidth, kHeight);
  // Called after filling and moving, so the hook sees the finished frame. The handle is tested
  // after it, and without a window the result is 0.
  if (beforeModal) beforeModal(this);
  return m_hWnd ? ShowModal() : 0;
}

bool LongHuBangFrame::OnSeatItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Each path returns true, which in DuiLib lets the notification go on to further handlers.
  if (!msg || msg->sType != L"itemrclick" || !msg->pSender) return true;
  copy_text_.clear();
  auto* row = dynamic_cast<DuiLib::CContainerUI*>(msg->pSender);
  if (!row || row->GetCount() < 4) return true;
  // The first two children and the last one are left out: a row of 8 children is searched from
  // index 2 to 6. Four children are the fewest that leave one to search.
  for (int i = 2; i <= row->GetCount() - 2; ++i) {
    DuiLib::CControlUI* child = row->GetItemAt(i);
    const RECT& rc = child->GetPos();
    if (!PtInRect(&rc, msg->ptMouse)) continue;
    // Stored before the menu opens, since the menu's callback reads copy_text_ and not the row.
    copy_text_ = child->GetText().GetData();
    kline_marks::OpenCopyMenu(row->GetManager(), msg->ptMouse, [this] { OnCopyMenuNotify(nullptr); });
    break;
  }
  return true;
}

bool LongHuBangFrame::OnCopyMenuNotify(void*) {
  kline_marks::CopyAsAnsiText(copy_text_);
  return true;
}

DUI_BEGIN_MESSAGE_MAP(LongHuBangPopFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"close_btn", LongHuBangPopFrame::OnCloseClick)
DUI_END_MESSAGE_MAP()

HWND LongHuBangPopFrame::CreateOver(HWND parent) {
  // Created with no size of its own, unlike LongHuBangFrame, which passes kWidth and kHeight.
  return Create(parent, L"LongHuBangFrame", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
                WS_EX_LEFT, 0, 0, 0, 0);
}

void LongHuBangPopFrame::InitWindow() {
  buy_list_ = kline_marks::FindIn<DuiLib::CListUI>(m_PaintManager, L"list_buy_office");
  sell_list_ = kline_marks::FindIn<DuiLib::CListUI>(m_PaintManager, L"list_sell_office");
}

void LongHuBangPopFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(0); }

void LongHuBangPopFrame::FillSeatLists() {
  // Both pointers are null until the window exists, so a call before CreateOver does nothing.
  if (!buy_list_ || !sell_list_) return;
  buy_list_->RemoveAll();
  sell_list_->RemoveAll();
  auto fill = [](DuiLib::CListUI* list, const std::vector<data_web_signal::LhbBranch>& seats) {
    for (size_t i = 0; i < seats.size(); ++i) {
      DuiLib::CControlUI* row = kline_marks::BuildRow(kline_marks::kSeatLayout, nullptr);
      if (!row) continue;
      // The index starts anew for each list, so buyers and sellers are both numbered from 1.
      kline_marks::FillSeatItem(row, seats[i], static_cast<int>(i));
      list->Add(row);
    }
  };
  fill(buy_list_, buys_);
  fill(sell_list_, sells_);
}
