// ManagerFrame: the executives' holding increases (kind 2) or reductions (kind 3) of one
// security up to a mark's date, a page of 50 at a time in a grid. It opens from an executives'
// trade mark of the K-line chart, which constructs, sets, shows and deletes it; only the last
// page request's reply is taken.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/frame_base.h"
#include "platform/sigslot/sigslot.h"
#include "webapi/web_records.h"

class CGridCtrlUI;
class DataWeb;

class ManagerFrame : public duilib_base::FrameBase, public sigslot::has_slots<> {
 public:
  static constexpr int kWidth = 880, kHeight = 529;
  // Creates the window over |parent|; |web| null: the process's client.
  explicit ManagerFrame(HWND parent, DataWeb* web = nullptr);

  void SetInfo(int kind, int date, const std::wstring& code);
  // Moves to the middle of the screen, asks for page 1 and runs the modal loop.
  UINT ShowModalCentered(const std::function<void(DuiLib::WindowImplBase*)>& beforeModal = nullptr);
  void ReqPage(int page);
  void OnExecList(int ok, const data_web_signal::GetExecListRsp& rsp);
  void ShowCopyMenu(int row, int column, const std::wstring& text, POINT point);
  bool OnCopyMenuNotify(void* param);

  int64_t lastRequestId() const { return request_id_; }
  const data_web_signal::PagedRecord& paging() const { return paging_; }
  const std::wstring& copyText() const { return copy_text_; }
  CGridCtrlUI* grid() const { return grid_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg) override;
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  const wchar_t* GetWindowClassName() const override { return L"KLineManagerFrame"; }
  DuiLib::CDuiString GetSkinFile() override {
    return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\kline_manager_frame.xml";
  }
  void InitWindow() override;

 private:
  DataWeb* Web() const;

  DataWeb* web_;
  int kind_ = 0;
  int date_ = 0;
  std::wstring code_;
  data_web_signal::PagedRecord paging_;
  int64_t request_id_ = 0;
  std::wstring copy_text_;
  DuiLib::CControlUI *title_ = nullptr, *date_label_ = nullptr, *type_label_ = nullptr;
  DuiLib::CControlUI *page_layout_ = nullptr, *page_label_ = nullptr, *page_up_ = nullptr, *page_down_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
};
