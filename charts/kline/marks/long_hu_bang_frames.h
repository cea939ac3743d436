// The two top-trader pop-ups. LongHuBangFrame opens from a top-trader day mark on the K-line
// chart: one block per on-list record of that day, each with its buying and selling seats, and
// a copy menu on a seat's texts. LongHuBangPopFrame shows the two seat lists of one record for
// the top-trader list pages. Both fill a seat row the same way (FillSeatItem).
//
// Both are modal and live for one showing: the opener constructs, fills, shows and deletes
// them. The records are copies.
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "platform/sigslot/sigslot.h"
#include "webapi/web_records.h"

namespace kline_marks {

// The background of a seat-type label: exact matches only.
DWORD SeatTypeColour(const std::wstring& seatType);
// Fills one seat row's controls; a missing control skips its step.
void FillSeatItem(DuiLib::CControlUI* row, const data_web_signal::LhbBranch& seat, int index);

}  // namespace kline_marks

class LongHuBangFrame : public duilib_base::FrameBase, public sigslot::has_slots<> {
 public:
  static constexpr int kWidth = 880, kHeight = 529;
  // Creates the window over |parent|.
  explicit LongHuBangFrame(HWND parent);

  void SetRecords(const std::vector<data_web_signal::LhbOnListStock>& records) { records_ = records; }
  // One block per record in "lhxw_list_layout" (emptied first).
  void FillRecords();
  // Fills, moves to the middle of the screen and runs the modal loop; |beforeModal| sees the
  // frame just before the loop.
  UINT ShowModalCentered(const std::function<void(DuiLib::WindowImplBase*)>& beforeModal = nullptr);
  bool OnSeatItemNotify(void* param);
  bool OnCopyMenuNotify(void* param);

  DuiLib::CContainerUI* list() const { return list_; }
  const std::wstring& copyText() const { return copy_text_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  const wchar_t* GetWindowClassName() const override { return L"KLineLongHuBangFrame"; }
  DuiLib::CDuiString GetSkinFile() override {
    return L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\kline_longhubang_frame.xml";
  }
  void InitWindow() override;

 private:
  std::vector<data_web_signal::LhbOnListStock> records_;
  DuiLib::CContainerUI* list_ = nullptr;
  std::wstring copy_text_;
};

class LongHuBangPopFrame : public duilib_base::FrameBase, public sigslot::has_slots<> {
 public:
  LongHuBangPopFrame() = default;
  // The window over |parent| (the layout gives the size).
  HWND CreateOver(HWND parent);
  void SetSeats(const std::vector<data_web_signal::LhbBranch>& buys, const std::vector<data_web_signal::LhbBranch>& sells) {
    buys_ = buys;
    sells_ = sells;
  }
  // Both lists anew; nothing unless both were found.
  void FillSeatLists();
  DuiLib::CListUI* buyList() const { return buy_list_; }
  DuiLib::CListUI* sellList() const { return sell_list_; }

  void OnCloseClick(DuiLib::TNotifyUI& msg);
  DUI_DECLARE_MESSAGE_MAP()

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\long_hu_bang_pop_frame.xml";
  }
  void InitWindow() override;

 private:
  std::vector<data_web_signal::LhbBranch> buys_, sells_;
  DuiLib::CListUI* buy_list_ = nullptr;
  DuiLib::CListUI* sell_list_ = nullptr;
};
