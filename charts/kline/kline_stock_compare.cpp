/*
 * Drives the comparison window from a table of three pages. SelectPage binds the list and the name
 * labels of one page and resets its values, and Cell resolves rows through that list from then on.
 * BeginCompare looks up the typed security, shows tab 3 until a timer brings the page back, and
 * sends a request whose id OnCompareRsp checks before it fills rows 1 to 5. Row 0 comes from
 * outside through SetChange1 and SetChange2, while date steps and cancelling go to the owner as
 * notifications.
 */
#include "charts/kline/kline_stock_compare.h"

#include <cstdio>

#include "ui/search_windows/search_edit_ui.h"
#include "ui/search_windows/search_result_frame.h"
#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "data_center/security_id.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/msg_box.h"
#include "webapi/common_params.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"

namespace {

// One page: its control names in the layout, its comparison type in the request and its row
// titles. The titles are also the keys under which OnCompareRsp finds the values, so a changed
// title loses its row.
struct KscPage {
  const wchar_t* list;
  const wchar_t* name1;
  const wchar_t* name2;
  const wchar_t* type;
  const wchar_t* rows[KLine_Stock_Compare::kRows];
};
// The array index is the page number and the tab index alike, so the order must match the tabs of
// the layout.
const KscPage kKscPages[3] = {
    {L"list_sm", L"sm_stockname1", L"sm_stockname2", L"cirHolder",
     {L"区间涨跌幅", L"私募家数(总私募数)", L"阳光私募", L"个人私募", L"牛散持股情况", L"牛散持股金额"}},
    {L"list_yz", L"yz_stockname1", L"yz_stockname2", L"heroStock",
     {L"区间涨跌幅", L"股票上榜次数", L"操作席位", L"最新上榜日", L"知名游资个数", L"知名游资操作个数"}},
    {L"list_gg", L"gg_stockname1", L"gg_stockname2", L"manage",
     {L"区间涨跌幅", L"增持次数", L"减持次数", L"增持金额", L"增持身份", L"增持股数占比"}},
};
const wchar_t* const kKscCells[3] = {L"title", L"value1", L"value2"};

// Splits a yyyymmdd number by division: 20240315 gives 2024, then 202403 % 100 = 3, then 15,
// printed as 2024-03-15.
std::wstring KscDate(int date) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%.4d-%.2d-%.2d", date / 10000, date / 100 % 100, date % 100);
  return text;
}

// Turns the displayed date back into the request's form: 2024-03-15 becomes 20240315.
std::wstring KscWithoutDashes(std::wstring text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c != L'-') out += c;
  }
  return out;
}

// Tooltip and colour are reset with the text, since SetChange and a reply leave theirs on the
// cell. A null cell is accepted, so callers can pass Cell's result directly.
void KscEmptyValue(DuiLib::CControlUI* cell) {
  if (!cell) return;
  cell->SetText(L"--");
  cell->SetToolTip(L"");
  cell->SetAttribute(L"textcolor", L"#E5E5E5");
}

}  // namespace

KLine_Stock_Compare::KLine_Stock_Compare(DuiLib::CControlUI* owner, CKLineChartPanelUI* chart, int page, DataWeb* web)
    : owner_(owner),
      chart_(chart),
      web_(web),
      page_(page),
      answers_(ui_data::web_answers::GetStockCompare{},
               [this](bool ok, const data_web_signal::GetStockCompareRsp& rsp) { OnCompareRsp(ok ? 1 : 0, rsp); }) {
  // Filled before Create, because InitWindow ends in SelectPage, which reads these titles.
  for (int p = 0; p < 3; ++p) titles_[p].assign(kKscPages[p].rows, kKscPages[p].rows + kRows);
  HWND parent = owner && owner->GetManager() ? owner->GetManager()->GetPaintWindow() : nullptr;
  Create(parent, L"", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 0, 532, 350);
}

KLine_Stock_Compare::~KLine_Stock_Compare() = default;

void KLine_Stock_Compare::InitWindow() {
  tab_ = dynamic_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"stock_compare_tab"));
  stock1_ = m_PaintManager.FindControl(L"stock1");
  search_ = dynamic_cast<CSearchEditUI*>(m_PaintManager.FindControl(L"search_edit"));
  begin_ = m_PaintManager.FindControl(L"beign_time");
  end_ = m_PaintManager.FindControl(L"end_time");
  if (search_) {
    search_->AttachSearchFrameEx(GetHWND());
    // SWP_NOMOVE makes the zero position irrelevant: just the size, 145 by 130, is applied to the
    // drop-down's own window.
    if (search_->frame() && search_->frame()->GetHWND()) {
      ::SetWindowPos(search_->frame()->GetHWND(), nullptr, 0, 0, 145, 130, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SelectPage(page_);
}

// Can be called again to change pages. It clears the search text and the second name but keeps the
// security GetStock2 returns. SetStock1 writes the name label bound at that moment, so it has to
// follow this call for the new page to show the first name.
void KLine_Stock_Compare::SelectPage(int page) {
  // Page 0 stands in for any page without a list (a comparison setting of 0 asks for -1).
  if (page < 0 || page > 2) page = 0;
  page_ = page;
  if (tab_) tab_->SelectItem(page);
  const KscPage& def = kKscPages[page];
  list_ = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(def.list));
  name1_label_ = m_PaintManager.FindControl(def.name1);
  name2_label_ = m_PaintManager.FindControl(def.name2);
  if (search_) search_->SetText(L"");
  if (name2_label_) name2_label_->SetText(L"--");
  if (!list_) return;
  for (int row = 0; row < kRows; ++row) {
    // Rows are created once for each list and reused on later visits: a list that already holds
    // two gets just rows 2 to 5.
    if (list_->GetCount() <= row) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* item =
          builder.Create(L"frame_layout/kline/kline_stock_compare_listItem.xml", nullptr, nullptr, &m_PaintManager, nullptr);
      if (!item) return;
      list_->Add(item);
    }
    if (DuiLib::CControlUI* title = Cell(row, 0)) title->SetText(titles_[page][static_cast<size_t>(row)].c_str());
    KscEmptyValue(Cell(row, 1));
    KscEmptyValue(Cell(row, 2));
  }
}

// The row is checked against the items really present, not kRows, so a list that could not be
// filled completely yields null instead of a bad access.
DuiLib::CControlUI* KLine_Stock_Compare::Cell(int row, int cell) const {
  if (!list_ || row < 0 || row >= list_->GetCount() || cell < 0 || cell > 2) return nullptr;
  auto* item = dynamic_cast<DuiLib::CContainerUI*>(list_->GetItemAt(row));
  return item ? item->FindSubControl(kKscCells[cell]) : nullptr;
}

void KLine_Stock_Compare::SetStock1(int16_t market, const std::wstring& code, const std::wstring& name) {
  market1_ = market;
  code1_ = code;
  name1_ = name;
  if (stock1_) stock1_->SetText(name.c_str());
  if (name1_label_) name1_label_->SetText(name.c_str());
}

// The two controls are the storage for the interval as well: BeginCompare reads the dates back
// from their text.
void KLine_Stock_Compare::SetDates(int begin, int end) {
  if (begin_) begin_->SetText(KscDate(begin).c_str());
  if (end_) end_->SetText(KscDate(end).c_str());
}

// The change is a fraction: 0.0523 shows as 5.23% in red and -0.012 as -1.20% in green. Exactly 0
// shows "--" in grey, so an unchanged price looks the same as no value.
void KLine_Stock_Compare::SetChange(int cell, float change) {
  DuiLib::CControlUI* c = Cell(0, cell);
  if (!c) return;
  wchar_t text[32] = L"--";
  if (change != 0) std::swprintf(text, 32, L"%0.2f%%", change * 100);
  c->SetText(text);
  c->SetToolTip(text);
  c->SetAttribute(L"textcolor", change > 0 ? L"#ea2827" : change < 0 ? L"#0fba0f" : L"#BCBFC4");
}

void KLine_Stock_Compare::SetChange1(float change) { SetChange(1, change); }
void KLine_Stock_Compare::SetChange2(float change) { SetChange(2, change); }

// Any of the outputs may be null. Before the first accepted comparison they receive 0 and empty
// strings.
void KLine_Stock_Compare::GetStock2(int16_t* market, std::wstring* code, std::wstring* name) const {
  if (market) *market = market2_;
  if (code) *code = code2_;
  if (name) *name = name2_;
}

// The last argument is DuiLib's asynchronous flag, so the owner may handle the message after this
// returns; wParam therefore carries plain numbers and no pointers to locals.
void KLine_Stock_Compare::SendToOwner(const wchar_t* type, WPARAM wParam) {
  DuiLib::CPaintManagerUI* pm = owner_ ? owner_->GetManager() : nullptr;
  if (pm) pm->SendNotify(owner_, type, wParam, 0, true);
}

void KLine_Stock_Compare::BeginCompare() {
  const std::wstring text = search_ ? search_->GetText().str() : std::wstring();
  if (text.empty()) {
    ShowMsgBox(GetHWND(), L"提示", nullptr, L"请输入需要对比的股票！", 0, 2);
    return;
  }
  std::vector<SearchResultItem> hits;
  DoKeyboardSearch(text, hits);
  const SearchResultItem* found = nullptr;
  // Only an exact name or code counts, and the first such hit wins; a partial match from the
  // keyboard search is treated as not found.
  for (const SearchResultItem& hit : hits) {
    if (hit.name == text || hit.code == text) {
      found = &hit;
      break;
    }
  }
  if (!found) {
    ShowMsgBox(GetHWND(), L"提示", nullptr, L"未找到输入的股票！", 0, 2);
    if (search_) search_->SetText(L"");
    return;
  }
  // Comparing ids instead of the typed text catches the same security whether it was entered by
  // name or by code.
  const int32_t id1 = data_center::ToSecurityID(WideToAnsi(code1_), market1_);
  const int32_t id2 = data_center::ToSecurityID(WideToAnsi(found->code), found->market);
  if (id1 == id2) {
    ShowMsgBox(GetHWND(), L"提示", nullptr, L"不能对比同一支股票！", 0, 2);
    if (search_) search_->SetText(L"");
    return;
  }
  // Stored before the owner is notified, so that GetStock2 already returns the new security when
  // the message is handled. Input rejected above leaves the previous one in place.
  market2_ = found->market;
  code2_ = found->code;
  name2_ = found->name;
  ::SetTimer(GetHWND(), kPageTimer, 3000, nullptr);
  // Tab 3 stays up for the timer's 3000 ms, whether the reply comes sooner, later or not at all.
  if (tab_) tab_->SelectItem(3);
  SendToOwner(L"dui_begin_compare_stock", 0);
  if (name2_label_) name2_label_->SetText(name2_.c_str());

  CParamTemplate params;
  params.SetParam(L"COMPARETYPE", kKscPages[page_].type);
  params.SetParamInt(L"STOCKCODE1", id1);
  params.SetParamInt(L"STOCKCODE2", id2);
  params.SetParam(L"BEGAINDATE", KscWithoutDashes(begin_ ? begin_->GetText().str() : L"").c_str());
  params.SetParam(L"ENDDATE", KscWithoutDashes(end_ ? end_->GetText().str() : L"").c_str());
  DataWeb* web = web_ ? web_ : DataWeb::GetInstance();
  if (!web) return;
  HttpRequestInfo request;
  request.url = params.ExpandToStr(StringBundle::GetText(L"IDR_URL_STOCK_COMPARE").c_str());
  request.headers = GetCommonParams();
  request.id = web->NextRequestId();
  // The newest request replaces the older one. Its id is registered before the request is sent, so
  // no reply can arrive while its id is still unknown.
  if (request_id_ != 0) answers_.Forget(request_id_);
  request_id_ = request.id;
  answers_.Expect(request_id_);
  web->GetStockCompare(request, id1, id2);
}

// A failed or outdated reply changes nothing on the page. Row 0 is skipped because it holds the
// price changes, and a title absent from a map leaves its cell as it was.
void KLine_Stock_Compare::OnCompareRsp(int success, const data_web_signal::GetStockCompareRsp& rsp) {
  if (success != 1 || rsp.id != request_id_ || request_id_ == 0) return;
  for (int row = 1; row < kRows; ++row) {
    const std::string title = WideToAnsi(titles_[page_][static_cast<size_t>(row)]);
    const std::map<std::string, std::string>* maps[2] = {&rsp.firstRows, &rsp.secondRows};
    for (int k = 0; k < 2; ++k) {
      // The first map fills cell 1 and the second cell 2; the keys are narrow strings, hence the
      // converted title.
      const auto it = maps[k]->find(title);
      DuiLib::CControlUI* cell = Cell(row, k + 1);
      if (it == maps[k]->end() || !cell) continue;
      const std::wstring value = AnsiToWide(it->second);
      cell->SetText(value.c_str());
      cell->SetToolTip(value.c_str());
    }
  }
}

void KLine_Stock_Compare::HideDropDown() {
  if (search_ && search_->frame() && search_->frame()->GetHWND()) ::ShowWindow(search_->frame()->GetHWND(), SW_HIDE);
}

void KLine_Stock_Compare::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const std::wstring name = msg.pSender->GetName().str();
    static const wchar_t* const kSteps[] = {L"beign_time_pre_btn", L"beign_time_next_btn", L"end_time_pre_btn",
                                            L"end_time_next_btn"};
    // The position in kSteps plus one is the message's wParam: 1 and 2 step the begin date, 3 and
    // 4 the end date.
    for (int i = 0; i < 4; ++i) {
      if (name == kSteps[i]) {
        SendToOwner(L"dui_change_tjdate", static_cast<WPARAM>(i + 1));
        return;
      }
    }
    if (name == L"begin_compare") {
      BeginCompare();
      return;
    }
    if (name == L"cancelbtn") {
      SendToOwner(L"dui_restore_selectregion", 0);
      return;
    }
    if (name == L"closebtn") {
      Close(0);
      return;
    }
  }
  FrameBase::Notify(msg);
}

LRESULT KLine_Stock_Compare::HandleCustomMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) {
  handled = false;
  if (msg == WM_TIMER && wp == kPageTimer) {
    // A Windows timer repeats until it is killed, so this one is stopped at its first tick.
    if (tab_) tab_->SelectItem(page_);
    ::KillTimer(GetHWND(), kPageTimer);
    handled = true;
  } else if (msg == WM_MOVE) {
    // The drop-down is a window of its own and would stay behind when this one moves. The message
    // remains unhandled, so normal processing continues.
    HideDropDown();
  }
  return 0;
}
