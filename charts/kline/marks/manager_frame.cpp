/*
 * Fills a modal pop-up with one page of holding-change rows at a time. SetInfo has to run before
 * ShowModalCentered, because ReqPage builds its query from the kind, date and code stored there.
 * The reply comes back through lists_ into OnExecList, which checks it against request_id_,
 * refreshes the pager and hands the grid a new model. The pager buttons take the next page to ask
 * for from the stored paging_. Text right-clicked in the grid travels through copy_text_ to the
 * clipboard.
 */
#include "charts/kline/marks/manager_frame.h"

#include <windows.h>

#include <cwctype>

#include "base/util/date_number_format.h"
#include "base/util/param_template.h"
#include "charts/kline/marks/mark_frame_util.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"

namespace {

// The sizes are compared first, so other[i] stays in range in the loop.
bool SameNoCase(const std::wstring& a, const wchar_t* b) {
  const std::wstring other = b;
  if (a.size() != other.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(other[i])) return false;
  }
  return true;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(ManagerFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"closebtn", ManagerFrame::OnCloseClick)
DUI_END_MESSAGE_MAP()

ManagerFrame::ManagerFrame(HWND parent, DataWeb* web)
    : web_(web),
      lists_(ui_data::web_answers::GetExecList{},
             [this](bool ok, const data_web_signal::GetExecListRsp& rsp) { OnExecList(ok ? 1 : 0, rsp); }) {
  // Creating the window runs InitWindow inside this constructor. The pointer members already hold
  // their null defaults by then, so the controls found there are kept.
  Create(parent, L"ManagerFrame", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
         WS_EX_LEFT, 0, 0, kWidth, kHeight);
}

DataWeb* ManagerFrame::Web() const { return web_ ? web_ : DataWeb::GetInstance(); }

void ManagerFrame::InitWindow() {
  title_ = m_PaintManager.FindControl(L"wndtitle");
  grid_ = kline_marks::FindIn<CGridCtrlUI>(m_PaintManager, L"grid_manager");
  date_label_ = m_PaintManager.FindControl(L"lblDate");
  type_label_ = m_PaintManager.FindControl(L"lblType");
  page_layout_ = m_PaintManager.FindControl(L"pageinfolayout");
  // FindByName returns null for a null parent, so a layout without the pager leaves these three
  // null and later uses skip them.
  page_label_ = kline_marks::FindByName(page_layout_, L"page_info_label");
  page_up_ = kline_marks::FindByName(page_layout_, L"page_up_btn");
  page_down_ = kline_marks::FindByName(page_layout_, L"page_down_btn");
}

void ManagerFrame::SetInfo(int kind, int date, const std::wstring& code) {
  kind_ = kind;
  date_ = date;
  code_ = code;
  // A kind other than 2 or 3 keeps the layout's own title and shows the "unknown type" label;
  // OnExecList then gives the grid no model.
  const wchar_t* title = kind == 2 ? L"高管增仓" : kind == 3 ? L"高管减仓" : nullptr;
  const wchar_t* type = kind == 2 ? L"历年高管增仓变动表" : kind == 3 ? L"历年高管减仓变动表" : L"未知类型";
  if (title && title_) title_->SetText(title);
  if (type_label_) type_label_->SetText(type);
  if (date_label_) date_label_->SetText(FormatDateInt(date).c_str());
}

UINT ManagerFrame::ShowModalCentered(const std::function<void(DuiLib::WindowImplBase*)>& beforeModal) {
  kline_marks::MoveToScreenMiddle(m_hWnd, kWidth, kHeight);
  ReqPage(1);
  if (beforeModal) beforeModal(this);
  // The callback receives the frame and may close it, so the handle is tested again before the
  // modal loop; 0 means the loop did not run.
  return m_hWnd ? ShowModal() : 0;
}

void ManagerFrame::ReqPage(int page) {
  CParamTemplate params;
  params.SetParam(L"STOCKCODE", code_.c_str());
  params.SetParamInt(L"DEADLINE", date_);
  params.SetParamInt(L"PAGENO", page);
  params.SetParam(L"PAGESIZE", L"50");
  params.SetParamInt(L"STATTYPE", kind_);
  params.SetParam(L"DAYTYPE", L"9");
  params.SetParam(L"SORTFILED", L"0");
  params.SetParam(L"SORTDIRECTION", L"desc");
  DataWeb* web = Web();
  const HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_MANAGER_KLINE", params);
  // The earlier request is dropped and the new id is expected before the query is sent, so a reply
  // finds its id already in place.
  if (request_id_ != 0) lists_.Forget(request_id_);
  request_id_ = request.id;
  lists_.Expect(request_id_);
  web->GetExecList(request);
}

void ManagerFrame::OnExecList(int ok, const data_web_signal::GetExecListRsp& rsp) {
  // A late reply for an earlier page, or a failed one, changes nothing: the page on show stays.
  if (rsp.id != request_id_ || ok == 0) return;
  // paging_ is replaced only when there are pages; page 2 of 7 reads "第2/7页". With none, the pager
  // is hidden and paging_ keeps its former value.
  if (rsp.pages > 0) {
    paging_ = rsp;
    if (page_layout_) page_layout_->SetVisible(true);
    if (page_label_) {
      wchar_t text[64];
      swprintf(text, 64, L"第%d/%d页", rsp.pageNum, rsp.pages);
      page_label_->SetText(text);
    }
    if (page_up_) page_up_->SetEnabled(rsp.hasPreviousPage);
    if (page_down_) page_down_->SetEnabled(rsp.hasNextPage);
  } else if (page_layout_) {
    page_layout_->SetVisible(false);
  }
  if (!grid_ || (kind_ != 2 && kind_ != 3)) return;
  auto rightClick = [this](int row, int column, const std::wstring& text, int x, int y) {
    ShowCopyMenu(row, column, text, POINT{x, y});
  };
  grid_models::ExecChangeListModel* model = nullptr;
  if (kind_ == 2) {
    model = new GridModelExecAddPositionChg(rightClick);
  } else {
    model = new GridModelExecDecPositionChg(rightClick);
  }
  // The model gets its rows before the grid gets the model.
  model->SetData(rsp.items);
  grid_->SetDataModel(model, -1);
}

void ManagerFrame::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  // The stored flags are checked as well as the button's name, so a click asks only for a
  // neighbour page that the last reply announced.
  if (SameNoCase(name, L"page_up_btn") && paging_.hasPreviousPage) {
    ReqPage(paging_.prePage);
  } else if (SameNoCase(name, L"page_down_btn") && paging_.hasNextPage) {
    ReqPage(paging_.nextPage);
  }
}

void ManagerFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(0); }

void ManagerFrame::ShowCopyMenu(int, int, const std::wstring& text, POINT point) {
  copy_text_ = text;
  if (!grid_) return;
  // The menu callback reads copy_text_ when the item is clicked, so the text must be stored before
  // the menu opens.
  kline_marks::OpenCopyMenu(grid_->GetManager(), point, [this] { OnCopyMenuNotify(nullptr); });
}

bool ManagerFrame::OnCopyMenuNotify(void*) {
  kline_marks::CopyAsAnsiText(copy_text_);
  return true;
}
