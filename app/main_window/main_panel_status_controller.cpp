/*
 * Turns what the status model reports into the main window's status bar. Quotes are formatted into
 * texts_, one entry per index type, and ApplyIndexTexts copies changed entries to the buttons,
 * whose tags carry the type back on a click. Two timers on the container drive the ticker: the
 * roll timer starts a slide, and the slide timer moves the rows until the next one has taken over.
 * BindIndexLayout must succeed before quotes can appear, and link states are ignored until
 * BindNetStatus has stored its controls.
 */
#include "app/main_window/main_panel_status_controller.h"

#include <algorithm>
#include <cmath>

#include "app/shell/frames/reconnection_frame.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "app/windows/multi_screen/index_roll_switcher.h"
#include "base/text/encoding.h"
#include "data_center/proxy_and_server_manager.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/gdi.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/detail_paging.h"
#include "webapi/number_text.h"
#include "win32/format.h"

using data_center::structs::HStockHq;
using data_center::structs::TickItem;
using fw::log::LogDebug;
using fw::log::LogError;
using fw::log::LogInfo;

namespace {

// Also used for index titles and for a price that has not changed.
constexpr const wchar_t* kStatusNoDataColour = L"#F0F888";
constexpr const wchar_t* kStatusRiseColour = L"#EA2827";
constexpr const wchar_t* kStatusFallColour = L"#0FBA0F";
constexpr const wchar_t* kStatusTurnoverColour = L"#02E2F4";

// The indexes a detail page opened from the ticker pages through, in this order.
std::vector<StockCodeItem> StatusIndexPagingList() {
  // A click looks up the index's place here to start paging: market 0, code 399001 is the fourth
  // entry.
  return {{1, L"000001"}, {1, L"000016"}, {1, L"000905"}, {0, L"399001"},
          {1, L"000300"}, {0, L"399005"}, {0, L"399006"}};
}

// The connection icon sits at the left of its container, which holds the label beside it.
std::wstring StatusIcon(const wchar_t* file) { return platform::FormatW(L"file='%s' dest='0,0,16,26'", file); }

std::wstring TwoDecimals(double value) { return platform::FormatW(L"%.2f", value); }

}  // namespace

MainPanelStatusController::MainPanelStatusController() : model_(std::make_unique<MainPanelStatusModel>()) {
  InitZhishuData();
}

// The container's controls must still exist at this point. The callbacks added to them hold a raw
// pointer to this object, so they are taken off the container, the rows and the buttons. The
// handler is cleared before the model goes, so its shutdown cannot call back into a half-destroyed
// controller.
MainPanelStatusController::~MainPanelStatusController() {
  if (active_ && container_ && container_->GetManager()) {
    container_->GetManager()->KillTimer(container_, kRollTimer);
    container_->GetManager()->KillTimer(container_, kSlideTimer);
  }
  if (container_) {
    container_->OnNotify.Remove(this);
    container_->OnSize.Remove(this);
    for (int r = 0; r < container_->GetCount(); ++r) {
      container_->GetItemAt(r)->OnSize.Remove(this);
      auto* row = static_cast<DuiLib::CContainerUI*>(container_->GetItemAt(r)->GetInterface(L"Container"));
      for (int b = 0; row && b < row->GetCount(); ++b) row->GetItemAt(b)->OnNotify.Remove(this);
    }
  }
  popup_.reset();
  model_->SetHandler(nullptr);
  model_.reset();
}

// Fills eight placeholders of DuiLib text markup in order. The percent sign belongs to the percent
// argument, since callers pass finished strings. Font 1400 in the markup has to match
// kIndexFontId, the font DigitsShareOneWidth measures.
std::wstring MainPanelStatusController::FormatIndexText(const std::wstring& title, const wchar_t* colour,
                                                        const std::wstring& price, const std::wstring& change,
                                                        const std::wstring& percent, const std::wstring& turnover) {
  return platform::FormatW(
      L"{f 1400}{c %s}%s:{/c}{/f} {f 1400}{c %s}%s  %s  %s{/c}{/f}  {f 1400}{c %s}%s{/c}{/f}", kStatusNoDataColour,
      title, colour, price, change, percent, kStatusTurnoverColour, turnover);
}

void MainPanelStatusController::InitZhishuData() {
  for (int type = 0; type < ZHISHU_TYPE_CONUT; ++type) {
    ZhishuInfo info;
    model_->GetZhishuInfo(type, &info);
    texts_[type] = FormatIndexText(info.title, kStatusNoDataColour, L"--", L"--", L"--", L"--");
  }
}

bool MainPanelStatusController::BindIndexLayout(DuiLib::CContainerUI* container) {
  if (!container) {
    LogError(L"[MainPanelStatusController] BindIndexLayout container is null");
    return false;
  }
  container_ = container;
  row_height_ = container->GetFixedHeight();
  container->OnNotify.Add(this, [this](void* param) { return OnLayoutTimer(static_cast<DuiLib::TNotifyUI*>(param)); });
  container->OnSize.Add(this, [this](void*) {
    OnLayoutPosChanged();
    return true;
  });
  active_ = true;
  // Assumed for the moment, as the rows do not exist yet and SwitchAnimation would not start the
  // roll without it; BuildIndexRows replaces it with the real answer.
  several_rows_ = true;
  if (!animation_started_) {
    animation_started_ = true;
    SwitchAnimation();
  }
  model_->SetHandler(this);
  row_sizes_ = {3, 2};
  BuildIndexRows();
  ApplyIndexTexts();
  return true;
}

// Discards the present rows and builds one row of buttons per entry of row_sizes_, then puts the
// first on display and keeps the second ready as the next.
void MainPanelStatusController::BuildIndexRows() {
  DuiLib::CPaintManagerUI* pm = container_->GetManager();
  container_->RemoveAll();
  // Old entries hold pointers to the removed buttons. A new button could get the same address and
  // be taken for one that already shows its text.
  for (Applied& applied : applied_) applied = Applied();
  for (int n : row_sizes_) {
    std::wstring markup = L"<Window><HorizontalLayout visible=\"false\" height=\"30\" childpadding=\"40\"> \r\n";
    for (int i = 0; i < n; ++i) markup += L"<Button style=\"zhishu_btn_style\" keyboard=\"false\" />";
    markup += L"\r\n";
    markup += L"</HorizontalLayout></Window>";
    DuiLib::CDialogBuilder builder;
    auto* row = static_cast<DuiLib::CContainerUI*>(builder.Create(markup.c_str(), nullptr, nullptr, pm));
    if (!row) continue;
    container_->Add(row);
    // The container lays its visible rows over its whole rectangle whenever the window lays
    // out; mid-slide the two rows are put back where the slide has them.
    row->OnSize.Add(this, [this](void*) {
      // PlaceRows moves the rows itself, which can raise OnSize again; placing_ stops that from
      // recursing.
      if (!placing_ && sliding_) PlaceRows();
      return true;
    });
    for (int b = 0; b < row->GetCount(); ++b) {
      row->GetItemAt(b)->OnNotify.Add(
          this, [this](void* param) { return OnZhishuBtnNotify(static_cast<DuiLib::TNotifyUI*>(param)); });
    }
  }
  several_rows_ = container_->GetCount() > 1;
  current_row_ = container_->GetItemAt(0);
  // With a single row this is null, and ScrollStep then leaves the display alone.
  next_row_ = container_->GetItemAt(1);
  IndexRollSwitcher::HideOthers(container_, current_row_, next_row_);
  if (current_row_) current_row_->SetVisible(true);
  if (next_row_) next_row_->SetVisible(false);
}

// Caches its answer until the manager's font generation or the box-font mode changes. Without a
// manager it returns false, which makes the caller measure the text.
bool MainPanelStatusController::DigitsShareOneWidth() {
  DuiLib::CPaintManagerUI* pm = container_->GetManager();
  if (!pm) return false;
  if (digits_checked_ && digits_generation_ == pm->GetFontGeneration() &&
      digits_box_fonts_ == platform::gdi::BoxFontMode()) {
    return digits_share_width_;
  }
  digits_checked_ = true;
  digits_generation_ = pm->GetFontGeneration();
  digits_box_fonts_ = platform::gdi::BoxFontMode();
  digits_share_width_ = false;
  // Every digit alone, beside another digit and beside what stands next to digits in an index
  // text must measure the same whichever digit it is.
  const std::wstring neighbours = L"0.+-%:, 亿万";
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, pm->GetFont(kIndexFontId));
  const auto width = [&](const std::wstring& text) {
    SIZE sz{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    return sz.cx;
  };
  std::vector<LONG> zero;
  // Both orders of a pair are packed into one number to compare them together: widths 14 and 15
  // give 14 * 4096 + 15 = 57359. This keeps them apart as long as a width stays below 4096.
  for (wchar_t n : neighbours) zero.push_back(width(std::wstring{L'0', n}) * 4096 + width(std::wstring{n, L'0'}));
  bool same = true;
  for (wchar_t d = L'1'; d <= L'9' && same; ++d) {
    same = width(std::wstring(1, d)) == width(L"0");
    for (size_t i = 0; i < neighbours.size() && same; ++i) {
      // The neighbour 0 stands for the digit itself, so "11" is compared with "00".
      const wchar_t n = neighbours[i] == L'0' ? d : neighbours[i];
      same = width(std::wstring{d, n}) * 4096 + width(std::wstring{n, d}) == zero[i];
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  digits_share_width_ = same;
  return same;
}

// Numbers the buttons across the rows with k, which is also the index type: with rows of 3 and 2,
// the second row starts at k = 3. A button that already shows its text is skipped.
void MainPanelStatusController::ApplyIndexTexts() {
  if (!container_) return;
  int k = 0;
  for (int r = 0; r < container_->GetCount() && k < ZHISHU_TYPE_CONUT; ++r) {
    auto* row = static_cast<DuiLib::CContainerUI*>(container_->GetItemAt(r)->GetInterface(L"Container"));
    for (int b = 0; row && b < row->GetCount() && k < ZHISHU_TYPE_CONUT; ++b, ++k) {
      DuiLib::CControlUI* button = row->GetItemAt(b);
      Applied& applied = applied_[k];
      if (applied.button == button && applied.text == texts_[k]) continue;
      button->SetText(texts_[k].c_str());
      button->SetTag(k);
      auto* label = static_cast<DuiLib::CLabelUI*>(button->GetInterface(L"Label"));
      if (!label) continue;
      // A new price usually changes digits only, and in a font whose digits are all one width
      // the text keeps its width: only a new width class is measured.
      std::wstring width_class = texts_[k];
      // "3012.45" and "2987.10" share the class "0000.00", while "999.50" gives "000.00" and is
      // measured. The colour codes in the markup are folded too, but the rise and fall colours
      // still differ in their letters, so a change between them also leads to a measurement.
      std::replace_if(width_class.begin(), width_class.end(), [](wchar_t c) { return c >= L'1' && c <= L'9'; }, L'0');
      // Compared before the entry is overwritten below; the digit check stands last because it may
      // have to measure the font.
      const bool same_width = applied.button == button && applied.width_class == width_class && DigitsShareOneWidth();
      applied.button = button;
      applied.text = texts_[k];
      applied.width_class = std::move(width_class);
      if (same_width) continue;
      const RECT padding = label->GetTextPadding();
      const int width = label->MeasureTextWidth(10000) + padding.left + padding.right;
      if (width != label->GetFixedWidth()) label->SetFixedWidth(width);
    }
  }
}

// Kills the roll timer before deciding, so a call while the roll runs starts a fresh three
// seconds. The slide timer is left alone: a slide under way when the user locks the roll still
// runs to its end.
void MainPanelStatusController::SwitchAnimation() {
  LogDebug(L"[MainPanelStatusController] begin SwitchAnimation");
  DuiLib::CPaintManagerUI* pm = container_ ? container_->GetManager() : nullptr;
  if (active_ && pm) pm->KillTimer(container_, kRollTimer);
  if (animation_started_ && several_rows_ && !roll_locked_) {
    if (active_ && pm) pm->SetTimer(container_, kRollTimer, kRollPeriodMs);
    roll_timer_on_ = true;
  } else {
    roll_timer_on_ = false;
  }
}

void MainPanelStatusController::SetRollLocked(bool locked) {
  roll_locked_ = locked;
  SwitchAnimation();
}

bool MainPanelStatusController::OnLayoutTimer(DuiLib::TNotifyUI* msg) {
  if (!msg || msg->sType != DUI_MSGTYPE_TIMER || msg->pSender != container_) return true;
  LogDebug(L"[MainPanelStatusController] OnLayoutTimer");
  DuiLib::CPaintManagerUI* pm = container_->GetManager();
  if (msg->wParam == kRollTimer && active_ && pm) {
    // The roll tick moves nothing itself; it starts the faster slide timer, which ScrollStep stops
    // when the slide is over.
    pm->SetTimer(container_, kSlideTimer, kSlidePeriodMs);
  } else if (msg->wParam == kSlideTimer) {
    ScrollStep();
  }
  return true;
}

// Moves the slide on by one step or finishes it. With a height of 30 and steps of 6 the offsets
// are 6, 12, 18 and 24; the fifth tick would reach 30, so it swaps the rows instead, about 600 ms
// after the slide timer started. A height of 0 swaps at once.
void MainPanelStatusController::ScrollStep() {
  if (!container_ || !current_row_ || !next_row_) return;
  const RECT rc = container_->GetPos();
  const int moved = slide_offset_ + kSlideStep;
  if (slide_offset_ < row_height_ && moved < row_height_) {
    if (!sliding_) {
      current_row_->SetVisible(true);
      next_row_->SetVisible(true);
    }
    slide_offset_ = moved;
    // Set before PlaceRows, which positions the next row only during a slide.
    sliding_ = true;
    PlaceRows();
  } else {
    if (active_ && container_->GetManager()) container_->GetManager()->KillTimer(container_, kSlideTimer);
    slide_offset_ = 0;
    sliding_ = false;
    next_row_->SetPos(rc, false);
    current_row_->SetVisible(false);
    current_row_ = next_row_;
    const int at = container_->GetItemIndex(current_row_);
    // Wraps around: with two rows, row 0 follows row 1.
    next_row_ = container_->GetItemAt(at + 1 < container_->GetCount() ? at + 1 : 0);
    if (next_row_ == current_row_) next_row_ = nullptr;
    IndexRollSwitcher::HideOthers(container_, current_row_, next_row_);
    if (next_row_) next_row_->SetVisible(false);
  }
  container_->Invalidate();
}

void MainPanelStatusController::PlaceRows() {
  if (!container_) return;
  placing_ = true;
  const RECT rc = container_->GetPos();
  // With the container from 100 to 130 and an offset of 12, the current row spans 88 to 118 and
  // the next one 118 to 130, so their edges meet.
  if (current_row_) current_row_->SetPos({rc.left, rc.top - slide_offset_, rc.right, rc.bottom - slide_offset_}, false);
  if (next_row_ && sliding_) next_row_->SetPos({rc.left, rc.bottom - slide_offset_, rc.right, rc.bottom}, false);
  placing_ = false;
}

void MainPanelStatusController::OnLayoutPosChanged() {
  if (!active_ || !container_) return;
  PlaceRows();
  IndexRollSwitcher::HideOthers(container_, current_row_, next_row_);
}

// Rewrites the texts of the indexes in the batch and applies them once at the end. Securities
// outside the model's table are skipped; if an index occurs twice, the later quote wins.
void MainPanelStatusController::OnIndexQuotes(const std::vector<HStockHq>& quotes) {
  if (!active_) return;
  bool changed = false;
  for (const HStockHq& quote : quotes) {
    const int type = model_->GetZhishuType(quote.shtMarket, quote.sCode);
    if (type == ZHISHU_TYPE_UNKNOWN) continue;
    int32_t status = 0;
    data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
    if (engine) engine->GetMarketStatus(quote.shtMarket, quote.sCode, status);
    ZhishuInfo info;
    model_->GetZhishuInfo(type, &info);
    // A price of practically zero or market status 2 gives dashes. Without an engine the status
    // stays 0 and the price alone decides.
    if (std::fabs(quote.dNowPrice) <= 1e-6 || status == 2) {
      texts_[type] = FormatIndexText(info.title, kStatusNoDataColour, L"--", L"--", L"--", L"--");
    } else {
      const wchar_t* colour = quote.dChange > 0   ? kStatusRiseColour
                              : quote.dChange < 0 ? kStatusFallColour
                                                  : kStatusNoDataColour;
      texts_[type] = FormatIndexText(info.title, colour, TwoDecimals(quote.dNowPrice), TwoDecimals(quote.dChange),
                                     TwoDecimals(quote.dChangePercent) + L"%", FormatNumberWithUnit(quote.dAmount));
    }
    changed = true;
  }
  if (changed) ApplyIndexTexts();
}

// Acts on the step from status 2 to 3 and merely remembers other reports. The remembered value
// starts at 0, so a first report of 3 changes no text.
void MainPanelStatusController::OnMarketStatusChanged(int status) {
  if (last_market_status_ == 2 && status == 3) {
    for (int type = 1; type < ZHISHU_TYPE_CONUT; ++type) ReplaceNoDataMarks(texts_[type]);
    ApplyIndexTexts();
  }
  last_market_status_ = status;
}

bool MainPanelStatusController::OnZhishuBtnNotify(DuiLib::TNotifyUI* msg) {
  if (!msg || msg->sType != DUI_MSGTYPE_CLICK || !msg->pSender) return true;
  const int type = static_cast<int>(msg->pSender->GetTag());
  LogDebug(L"[MainPanelStatusController] OnZhishuBtnNotify begin to SwitchToZhishuPanel[%d]", type);
  SwitchToZhishuPanel(type);
  return true;
}

// Registers an enter command for the paging list with the window's page handler, then opens the
// page with the id it returned. A missing handler or list entry ends the call before anything is
// registered.
void MainPanelStatusController::SwitchToZhishuPanel(int type) {
  if (type <= ZHISHU_TYPE_UNKNOWN || type >= ZHISHU_TYPE_CONUT) {
    LogError(
        L"[MainPanelStatusController] SwitchToZhishuPanel zhishuid <= ZHISHU_TYPE_UNKNOWN || zhishuid >= "
        L"ZHISHU_TYPE_CONUT");
    return;
  }
  if (!container_ || !container_->GetManager()) return;
  global::IPageTagHandler* handler = FindPageTagHandler(container_->GetManager()->GetPaintWindow());
  if (!handler) return;
  const std::vector<StockCodeItem> list = StatusIndexPagingList();
  ZhishuInfo info;
  model_->GetZhishuInfo(type, &info);
  const int position = GetStockIndexInList(info.market, info.code, list);
  if (position < 0) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(position, list, &command);
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  handler->ShowIndexStock(info.market, AnsiToWide(info.code.c_str()), info.title, id, 0, 18, global::ZBConfigs());
}

// Checks both controls before storing either, so OnNetConnectChanged finds the pair or nothing.
// The popup is created here without WS_VISIBLE and gets its position when the link is lost.
bool MainPanelStatusController::BindNetStatus(DuiLib::CControlUI* icon, DuiLib::CControlUI* label) {
  if (!icon) {
    LogError(L"[MainPanelController] 有这种可能没有找到 simple_net_connect_status_container_?");
    return false;
  }
  if (!label) {
    LogError(L"[MainPanelController] 有这种可能没有找到 simple_net_connect_status_label_?");
    return false;
  }
  icon_ = icon;
  label_ = label;
  popup_ = std::make_unique<ReconnectionFrame>();
  HWND owner = icon->GetManager() ? icon->GetManager()->GetPaintWindow() : nullptr;
  popup_->Create(owner, L"reconnection", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, kPopupWidth, kPopupHeight);
  popup_->Reset();
  return true;
}

// Takes 0 for connected, 1 for lost and 2 for connecting; other values change nothing. Connecting
// does not touch the popup.
void MainPanelStatusController::OnNetConnectChanged(int status) {
  if (!icon_ || !label_) return;
  if (status == 0) {
    LogInfo(L"[MainPanelStatusController] OnNetConnectChanged 已连接");
    if (popup_) popup_->Reset();
    icon_->SetBkImage(StatusIcon(L"util/wifi.png").c_str());
    label_->SetText(StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTED").c_str());
    data_center::ProxyAndServerManager* servers = data_center::ProxyAndServerManager::GetInstance();
    icon_->SetToolTip(servers ? AnsiToWide(servers->current_server().servername.c_str()).c_str() : L"");
  } else if (status == 1) {
    LogInfo(L"[MainPanelStatusController] OnNetConnectChanged 已断开");
    if (!popup_) return;
    icon_->SetBkImage(StatusIcon(L"util/disconnect.png").c_str());
    label_->SetText(StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_DISCONNECTED").c_str());
    DuiLib::CPaintManagerUI* pm = icon_->GetManager();
    DuiLib::CControlUI* anchor = icon_;
    if (pm) {
      if (DuiLib::CControlUI* body = pm->FindControl(L"body_container")) anchor = body;
    }
    const RECT rc = anchor->GetPos();
    POINT corner{rc.left, rc.top};
    if (pm) ClientToScreen(pm->GetPaintWindow(), &corner);
    // A countdown that runs already keeps its place.
    if (popup_->idle()) {
      // Puts the popup's bottom-right corner on the anchor's top-left: a screen corner of (300,
      // 200) gives a window at (114, 78). The flags keep its size and leave the focus where it is.
      SetWindowPos(popup_->GetHWND(), nullptr, corner.x - kPopupWidth, corner.y - kPopupHeight, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    popup_->ShowCountdown();
  } else if (status == 2) {
    LogInfo(L"[MainPanelStatusController] OnNetConnectChanged 连接中");
    icon_->SetBkImage(StatusIcon(L"util/connecting.png").c_str());
    label_->SetText(StringBundle::GetText(L"IDR_TEXT_NET_CONNECT_STATUS_CONNECTING").c_str());
  }
}

// An alert replaces the one shown before. If the security's details cannot be looked up, the
// button keeps its earlier text and user data together.
void MainPanelStatusController::OnStockWatchingItem(const TickItem& item) {
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  data_center::structs::MarketCodeInfo info;
  if (!engine || !engine->GetMarketCodeInfo(item.shtMarket, item.sCode, info) || !watching_button_) return;
  // The event's name is UTF-8 on the wire; the security's name is ANSI in the code table.
  const std::wstring text = platform::FormatW(L"%s  %s", AnsiToWide(info.sName.c_str()), Utf8ToWide(item.sName));
  watching_button_->SetText(text.c_str());
  if (auto* label = static_cast<DuiLib::CLabelUI*>(watching_button_->GetInterface(L"Label")))
    label->SetTextColor(static_cast<DWORD>(item.iColour));
  // OpenLastWatchedStock parses this and requires exactly one comma, so the format must change in
  // both places.
  watching_button_->SetUserData(platform::FormatW(L"%d,%s", item.shtMarket, AnsiToWide(item.sCode.c_str())).c_str());
}
