/*
 * Shows the holders behind a fund-change mark in two columns and passes a chosen holder on to the
 * owner. SetInfo stores the query fields and sets titles, colours and visible lists; ReqDetail
 * then shows the loading pages and sends the request. OnSmChangeDetail accepts the reply whose id
 * matches request_id_, stores the four holder groups, and uses kind_ to choose the two that
 * FillLists turns into rows. Rows report back to OnListItemNotify, which copies text or requests a
 * holder's series. The reply to that series request is left to the owner, who gets its id.
 */
#include "charts/kline/marks/simu_frame.h"

#include <windows.h>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "charts/kline/marks/mark_frame_util.h"
#include "data_center/security_id.h"
#include "webapi/data_web.h"
#include "webapi/number_text.h"
#include "shell/ui_data/web_answer_receiver.h"

namespace {

// Ends in a backslash because FillLists appends the row's file name directly.
constexpr wchar_t kRowFolder[] = L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\";
constexpr DWORD kRed = 0xFFEA2827, kGreen = 0xFF31ED24;

std::wstring Shares(double volume) { return FormatNumberWithUnit(volume) + L"股"; }

void SetTextColour(DuiLib::CControlUI* control, DWORD colour) {
  // Only labels have a text colour here; a null or other control fails the cast and is left alone.
  if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(control)) label->SetTextColor(colour);
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(SiMuFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", SiMuFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"retry_load", SiMuFrame::OnRetryClick)
DUI_END_MESSAGE_MAP()

SiMuFrame::SiMuFrame(HWND parent, ISiMuFrameOwner* owner, DataWeb* web)
    : owner_(owner),
      web_(web),
      details_(ui_data::web_answers::GetSmChangeDetail{},
               [this](bool ok, const data_web_signal::GetSmChangeDetailRsp& rsp) { OnSmChangeDetail(ok ? 1 : 0, rsp); }) {
  // The window is created last, since InitWindow runs within this call and fills the control
  // pointers.
  Create(parent, L"SiMuFrame", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
         WS_EX_LEFT, 0, 0, kWidth, kHeight);
}

DataWeb* SiMuFrame::Web() const { return web_ ? web_ : DataWeb::GetInstance(); }

void SiMuFrame::InitWindow() {
  title_ = m_PaintManager.FindControl(L"smTitle");
  first_date_ = m_PaintManager.FindControl(L"simuEnterExitDate");
  first_type_ = m_PaintManager.FindControl(L"simuEnterExitType");
  first_num_ = m_PaintManager.FindControl(L"simuEnterExitNum");
  second_date_ = m_PaintManager.FindControl(L"simuAddDecrDate");
  second_type_ = m_PaintManager.FindControl(L"simuAddDecrType");
  second_num_ = m_PaintManager.FindControl(L"simuAddDecrNum");
  enter_list_ = kline_marks::FindIn<DuiLib::CListUI>(m_PaintManager, L"enter_list");
  add_list_ = kline_marks::FindIn<DuiLib::CListUI>(m_PaintManager, L"add_list");
  exit_list_ = kline_marks::FindIn<DuiLib::CListUI>(m_PaintManager, L"exit_list");
  decr_list_ = kline_marks::FindIn<DuiLib::CListUI>(m_PaintManager, L"decr_list");
  tab_ = kline_marks::FindIn<DuiLib::CTabLayoutUI>(m_PaintManager, L"kline_sm_tab");
  enter_tab_ = kline_marks::FindIn<DuiLib::CTabLayoutUI>(m_PaintManager, L"kline_sm_enter_tab");
  add_tab_ = kline_marks::FindIn<DuiLib::CTabLayoutUI>(m_PaintManager, L"kline_sm_add_tab");
  for (DuiLib::CListUI* list : {enter_list_, add_list_, exit_list_, decr_list_}) {
    if (list && list->GetVerticalScrollBar()) list->GetVerticalScrollBar()->SetAttribute(L"bknormalimage", L"util/bk_scroll.png");
  }
}

void SiMuFrame::SetText(DuiLib::CControlUI* control, const std::wstring& text) {
  if (control) control->SetText(text.c_str());
}

void SiMuFrame::SelectTab(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab) tab->SelectItem(page);
}

void SiMuFrame::SetInfo(int kind, int date, int declareDate, const std::wstring& code, int16_t market) {
  // With one of these controls absent nothing is stored, so a new frame keeps kind_ 0 and
  // ReqDetail sends no request. exit_list_ is not part of this test and is checked where it is
  // used.
  if (!title_ || !first_type_ || !second_type_ || !first_date_ || !enter_list_ || !decr_list_ || !add_list_) return;
  kind_ = kind;
  date_ = date;
  declare_date_ = declareDate;
  code_ = code;
  market_ = market;
  // Kinds other than 1 get the decrease wording and lists, though ReqDetail asks the service only
  // for kinds 1 and 2.
  const bool increase = kind == 1;
  title_->SetText(increase ? L"私募新进及增持数据" : L"私募减持及退出数据");
  first_type_->SetText(increase ? L"新进" : L"减持");
  second_type_->SetText(increase ? L"增持" : L"退出");
  SetTextColour(first_type_, increase ? kRed : kGreen);
  SetTextColour(second_type_, increase ? kRed : kGreen);
  enter_list_->SetVisible(increase);
  add_list_->SetVisible(increase);
  decr_list_->SetVisible(!increase);
  if (exit_list_) exit_list_->SetVisible(!increase);
  // Both columns show the mark's date, while the request goes out with declare_date_.
  const std::wstring day = FormatDateInt(date);
  SetText(first_date_, day);
  SetText(second_date_, day);
}

UINT SiMuFrame::ShowModalCentered(const std::function<void(DuiLib::WindowImplBase*)>& beforeModal) {
  kline_marks::MoveToScreenMiddle(m_hWnd, kWidth, kHeight);
  ReqDetail();
  if (beforeModal) beforeModal(this);
  // beforeModal may have closed the window, hence the second look at the handle.
  return m_hWnd ? ShowModal() : 0;
}

void SiMuFrame::ReqDetail() {
  // Page 0 of tab_ holds the columns and page 3 the error. In each column's own tab, page 0 is the
  // list, 1 loading and 2 empty.
  SelectTab(tab_, 0);
  SelectTab(enter_tab_, 1);
  SelectTab(add_tab_, 1);
  const int32_t security = data_center::ToSecurityID(WideToAnsi(code_), market_);
  // The codes match the reply's groups: "1,2" fills status1 and status2 for an increase, "3,4"
  // fills status3 and status4 for a decrease.
  const wchar_t* statuses = kind_ == 1 ? L"1,2" : kind_ == 2 ? L"3,4" : nullptr;
  if (!statuses) return;
  if (request_id_ != 0) details_.Forget(request_id_);
  request_id_ = Web()->GetSmChangeDetail(security, declare_date_, statuses);
  // The id exists only once the request has been made, so Expect has to follow the call.
  details_.Expect(request_id_);
}

void SiMuFrame::OnSmChangeDetail(int ok, const data_web_signal::GetSmChangeDetailRsp& rsp) {
  // After a retry, the reply to the earlier request carries another id and is dropped.
  if (rsp.id != request_id_) return;
  if (ok != 1) {
    // On failure both counts lose their numbers and the error page covers the columns; the stored
    // groups stay as they were.
    SetText(first_num_, L"---");
    SetText(second_num_, L"---");
    SelectTab(tab_, 3);
    return;
  }
  entered_ = rsp.status1;
  added_ = rsp.status2;
  reduced_ = rsp.status3;
  quit_ = rsp.status4;
  if (kind_ != 1 && kind_ != 2) return;
  const Holders& first = kind_ == 1 ? entered_ : reduced_;
  const Holders& second = kind_ == 1 ? added_ : quit_;
  // FillLists writes both columns and both counts. With 3 entered and 0 added, it writes "3" and
  // "0", the first column shows its list and the second its empty page.
  if (!first.empty()) {
    SelectTab(enter_tab_, 0);
    FillLists();
  } else {
    SetText(first_num_, L"0");
    SelectTab(enter_tab_, 2);
  }
  if (!second.empty()) {
    SelectTab(add_tab_, 0);
    FillLists();
  } else {
    SetText(second_num_, L"0");
    SelectTab(add_tab_, 2);
  }
}

void SiMuFrame::FillLists() {
  const bool increase = kind_ == 1;
  const Holders& first = increase ? entered_ : reduced_;
  const Holders& second = increase ? added_ : quit_;
  SetText(first_num_, std::to_wstring(first.size()));
  SetText(second_num_, std::to_wstring(second.size()));
  // Ties a list to its holders and row layout, so one loop serves both columns and both kinds.
  struct Column {
    DuiLib::CListUI* list;
    const Holders* holders;
    const wchar_t* row;
  } columns[] = {
      {increase ? enter_list_ : decr_list_, &first, increase ? L"kline_simu_enter_item.xml" : L"kline_simu_decr_item.xml"},
      {increase ? add_list_ : exit_list_, &second, increase ? L"kline_simu_add_item.xml" : L"kline_simu_exit_item.xml"},
  };
  for (const Column& column : columns) {
    if (!column.list) continue;
    // Old rows are removed first, so filling again replaces them instead of adding duplicates.
    column.list->RemoveAll();
    column.list->SetVisible(!column.holders->empty());
    const std::wstring layout = std::wstring(kRowFolder) + column.row;
    for (size_t i = 0; i < column.holders->size(); ++i) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* row = builder.Create(layout.c_str(), nullptr, nullptr, nullptr, nullptr);
      // A row whose layout cannot be built is left out; the others keep the numbers of their
      // positions in the reply.
      if (!row) continue;
      FillItem(row, (*column.holders)[i], static_cast<int>(i));
      column.list->Add(row);
      row->OnNotify.Add(this, [this](void* param) { return OnListItemNotify(param); });
    }
    column.list->OnNotify.Add(this, [this](void* param) { return OnListItemNotify(param); });
  }
}

// One routine serves the four row layouts: FindByName gives null for a field that a layout lacks,
// and that field is passed over.
void SiMuFrame::FillItem(DuiLib::CControlUI* row, const data_web_signal::SmChangeDetailItem& holder, int index) {
  using kline_marks::FindByName;
  DuiLib::CControlUI* num = FindByName(row, L"num");
  DuiLib::CControlUI* name = FindByName(row, L"name");
  if (num && name) {
    // The index counts from 0, so the first row shows "1".
    num->SetText(std::to_wstring(index + 1).c_str());
    if (DuiLib::CControlUI* bull = FindByName(row, L"bull")) bull->SetVisible(holder.bullFlag);
    const std::wstring holderName = AnsiToWide(holder.holderName);
    name->SetText(holderName.c_str());
    name->SetToolTip(holderName.c_str());
    // The holder's id travels in the name control's user data, from which a double click reads it
    // back.
    name->SetUserData(holder.holderId.c_str());
    SetText(FindByName(row, L"reportdate"), Utf8ToWide(holder.endDateInt));
  }
  // A volume of zero or less shows as "---", not as a share count.
  SetText(FindByName(row, L"holdCount"), holder.holdVolume > 0 ? Shares(holder.holdVolume) : L"---");
  if (DuiLib::CControlUI* add = FindByName(row, L"addCount")) {
    if (holder.changeVolume > 0) {
      add->SetText(Shares(holder.changeVolume).c_str());
      SetTextColour(add, kRed);
    } else {
      add->SetText(L"---");
    }
  }
  SetText(FindByName(row, L"decrCount"), Shares(holder.changeVolume));
  SetText(FindByName(row, L"exitCount"), L"退出");
}

bool SiMuFrame::OnListItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender) return true;
  DuiLib::CControlUI* sender = msg->pSender;
  if (msg->sType == L"itemrclick") {
    // Cleared first, so text from an earlier click cannot remain when this one hits nothing.
    copy_text_.clear();
    auto* container = dynamic_cast<DuiLib::CContainerUI*>(sender);
    // The search starts at child 1, so the first child is never a source of copied text.
    for (int i = 1; container && i < container->GetCount(); ++i) {
      DuiLib::CControlUI* child = container->GetItemAt(i);
      const RECT& rc = child->GetPos();
      if (!PtInRect(&rc, msg->ptMouse)) continue;
      const std::wstring cls = child->GetClass();
      if (cls == L"LabelUI") {
        copy_text_ = child->GetText().GetData();
      } else if (cls == L"HorizontalLayoutUI") {
        // A nested layout offers its "name" control's text. Children of other classes are passed
        // over and the search goes on.
        if (DuiLib::CControlUI* name = kline_marks::FindByName(child, L"name")) copy_text_ = name->GetText().GetData();
      } else {
        continue;
      }
      kline_marks::OpenCopyMenu(sender->GetManager(), msg->ptMouse, [this] { OnCopyMenuNotify(nullptr); });
      break;
    }
  } else if (msg->sType == L"itemactivate") {
    DuiLib::CControlUI* parent = sender->GetParent();
    // A row's direct parent is the list's inner body, so the list itself is two steps up.
    DuiLib::CControlUI* list = parent ? parent->GetParent() : nullptr;
    if (!list) return true;
    const bool firstColumn = list == enter_list_ || list == decr_list_;
    // Clears both lists of the opposite column, whichever kind is shown, so that one holder at
    // most is selected across the two columns. A double click in enter_list_ clears exit_list_ and
    // add_list_.
    DuiLib::CListUI* others[2] = {firstColumn ? exit_list_ : enter_list_, firstColumn ? add_list_ : decr_list_};
    for (DuiLib::CListUI* other : others) {
      if (other) other->SelectItem(-1);
    }
    DuiLib::CControlUI* name = kline_marks::FindByName(sender, L"name");
    if (!name) return true;
    const int32_t security = data_center::GetSecurityID(market_, WideToAnsi(code_));
    const int32_t holder = StoiNoThrow(WideToAnsi(name->GetUserData().GetData()));
    const int64_t id = Web()->GetCirHolderChangeZbData(security, holder);
    // The id lets the owner match the reply, which this frame does not await.
    if (owner_) owner_->OnHolderSeriesRequested(id, WideToAnsi(name->GetText().GetData()));
  }
  return true;
}

bool SiMuFrame::OnCopyMenuNotify(void*) {
  kline_marks::CopyAsAnsiText(copy_text_);
  return true;
}

void SiMuFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(0); }

// ReqDetail selects page 0 of tab_ again, which takes the error page away, and repeats the query
// with the stored fields.
void SiMuFrame::OnRetryClick(DuiLib::TNotifyUI&) { ReqDetail(); }
