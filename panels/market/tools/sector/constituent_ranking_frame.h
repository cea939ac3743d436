// MarketBlockConstituentStockRankingFrame: the small top-most window that the sector pages show
// beside the sector cell under the mouse. Its header names the sector and its heat; its list
// shows the sector's hottest members as the web service ranks them, each with its name, latest
// price (from the store, refreshed whenever the page calls RefreshRows) and heat value. It never
// takes the focus: Escape hides it, typed characters go on to the owner window.
//
// Only the reply to the last request is taken; a failed one shows the failure page and keeps
// the rows.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/tools/sector/item_layout.h"
#include "shell/frame_base.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"

// The sector under the mouse: its cell in the owner's client coordinates (all -1 when none),
// its code and its heat text.
struct ConstituentHoverInfo {
  RECT cell{-1, -1, -1, -1};
  DuiLib::CDuiString blockCode;
  DuiLib::CDuiString hotText;
  DuiLib::CDuiString extra;
};

class MarketBlockConstituentStockRankingFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kWidth = 337;
  static constexpr int kHeight = 503;
  // Beside the cell: this far right of it, or this far left when the owner's edge is near.
  static constexpr int kGap = 10;
  static constexpr int kLeftShift = 347;
  static constexpr int kAboveOwnerBottom = 587;
  static constexpr int kRowHeight = 59;
  enum Tab { kListTab = 0, kLoadingTab = 1, kFailedTab = 2 };

  explicit MarketBlockConstituentStockRankingFrame(HWND owner);
  ~MarketBlockConstituentStockRankingFrame() override;

  // Places the window beside the record's cell and, for a real code, asks for its members and
  // shows the window without activating it.
  void ShowForBlock(const ConstituentHoverInfo& hover);
  // Hidden, and deaf to replies until the next ShowForBlock.
  void Hide();
  // The rows again from the last reply and the stored quotes.
  void RefreshRows();

  bool IsShown() const;
  bool HasList() const { return list_ != nullptr; }
  int64_t request_id() const { return request_id_; }
  const std::string& block_code() const { return block_code_; }
  DuiLib::CListUI* list() const { return list_; }
  DuiLib::CTabLayoutUI* tab() const { return tab_; }

  void OnConstituentStockHot(bool ok, const data_web_signal::GetBlockConstituentStockHotRsp& reply);

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  DuiLib::CDuiString GetSkinFile() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  void PlaceBesideCell(const RECT& cell);
  void UpdateHeader(const ConstituentHoverInfo& hover);
  void RequestConstituents(const std::string& code);
  void FillRow(DuiLib::CControlUI* item, const data_web_signal::BlockHotItem& entry);
  void ShowTab(int page);

  HWND owner_ = nullptr;
  DuiLib::CControlUI* name_label_ = nullptr;
  DuiLib::CControlUI* heat_label_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  int list_height_ = 0;
  std::string block_code_;
  int64_t request_id_ = 0;
  std::vector<data_web_signal::BlockHotItem> items_;
  sector_tools::ItemLayout row_layout_;
  // Keeps only the id of the request in flight while shown.
  ui_data::WebAnswerReceiver<data_web_signal::GetBlockConstituentStockHotRsp> replies_;
};
