// SiMuFrame: the private funds behind one private-fund change mark of the K-line chart: for an
// increase mark (kind 1) the holders that entered and those that added, for a decrease mark
// (kind 2) those that reduced and those that quit, in two columns fetched from the web service.
// A double click on a holder asks for that holder's change series, which the owning chart
// shows as its private-fund indicator; a right click on a row's text offers a copy menu.
//
// States: loading after ReqDetail, shown (each column its list or its empty page), error (page
// 3 until "retry_load" asks again). Only the last request's reply is taken.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "charts/kline/marks/simu_frame_owner.h"
#include "platform/sigslot/sigslot.h"
#include "webapi/web_records.h"

class DataWeb;

class SiMuFrame : public duilib_base::FrameBase, public sigslot::has_slots<> {
 public:
  static constexpr int kWidth = 880, kHeight = 483;
  // Creates the window over |parent|; |web| null: the process's client.
  SiMuFrame(HWND parent, ISiMuFrameOwner* owner, DataWeb* web = nullptr);

  void SetInfo(int kind, int date, int declareDate, const std::wstring& code, int16_t market);
  void ReqDetail();
  void OnSmChangeDetail(int ok, const data_web_signal::GetSmChangeDetailRsp& rsp);
  bool OnListItemNotify(void* param);
  bool OnCopyMenuNotify(void* param);
  // Moves to the middle of the screen, asks for the holders and runs the modal loop.
  UINT ShowModalCentered(const std::function<void(DuiLib::WindowImplBase*)>& beforeModal = nullptr);

  int64_t requestId() const { return request_id_; }
  const std::wstring& copyText() const { return copy_text_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnRetryClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  const wchar_t* GetWindowClassName() const override { return L"SiMuFrame"; }
  DuiLib::CDuiString GetSkinFile() override {
    return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\kline_simu_frame.xml";
  }
  void InitWindow() override;

 private:
  using Holders = std::vector<data_web_signal::SmChangeDetailItem>;
  void FillLists();
  void FillItem(DuiLib::CControlUI* row, const data_web_signal::SmChangeDetailItem& holder, int index);
  void SelectTab(DuiLib::CTabLayoutUI* tab, int page);
  void SetText(DuiLib::CControlUI* control, const std::wstring& text);
  DataWeb* Web() const;

  ISiMuFrameOwner* owner_;
  DataWeb* web_;
  int kind_ = 0;
  int date_ = 0, declare_date_ = 0;
  int16_t market_ = 0;
  std::wstring code_;
  Holders entered_, added_, reduced_, quit_;
  int64_t request_id_ = 0;
  std::wstring copy_text_;
  DuiLib::CControlUI *title_ = nullptr, *first_date_ = nullptr, *first_type_ = nullptr, *first_num_ = nullptr;
  DuiLib::CControlUI *second_date_ = nullptr, *second_type_ = nullptr, *second_num_ = nullptr;
  DuiLib::CListUI *enter_list_ = nullptr, *add_list_ = nullptr, *exit_list_ = nullptr, *decr_list_ = nullptr;
  DuiLib::CTabLayoutUI *tab_ = nullptr, *enter_tab_ = nullptr, *add_tab_ = nullptr;
};
