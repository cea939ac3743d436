// MarketBlockFloatingStockRankingFrame: the small top-most window the heat map page shows beside
// the sector tile under the mouse. Its header names the sector with its change and how many of
// its members rise and fall; its list ranks the members by circulating market value with their
// last price and change. It never takes the focus: keys typed into it go on to the page's
// window, and Escape hides it.
//
// Each ShowForBlock rebuilds the header and the list from the store; nothing refreshes it while
// it shows.
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "data_center/store/market_code_info.h"
#include "data_center/structs/records.h"
#include "platform/sigslot/sigslot.h"
#include "shell/frame_base.h"

namespace DuiLib {
class CDialogBuilder;
}

class MarketBlockFloatingStockRankingFrame : public duilib_base::FrameBase,
                                             public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kWidth = 337;
  static constexpr int kHeight = 464;
  // The height of one ranking row: a list lower than this shows none.
  static constexpr int kRowHeight = 40;
  static constexpr const wchar_t* kItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\block_cfg_floating_ranking_item.xml";

  // Creates the hidden window over |parent| (the page's paint window).
  explicit MarketBlockFloatingStockRankingFrame(HWND parent);
  // |skin|: another layout (markup or a skin file) in place of the frame's own, for tests.
  MarketBlockFloatingStockRankingFrame(HWND parent, std::wstring skin);
  ~MarketBlockFloatingStockRankingFrame() override;

  // |tile|: the sector's tile in the parent's client coordinates; |security_id|: the sector's.
  void ShowForBlock(const RECT& tile, int security_id);
  void Hide();
  bool IsShown() const;

  const std::string& block_code() const { return m_blockCode; }
  // Where the window goes for |tile| (client coordinates of the parent).
  POINT PlaceFor(const RECT& tile) const;

  // The change text and colour of a quote: "---" grey without a price or change, else the
  // ratio with two decimals, "+" and red when rising, green when falling, grey when flat.
  static std::wstring ChangeText(const data_center::structs::HStockHq& quote, uint32_t* colour);

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  DuiLib::CDuiString GetSkinFile() override;
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  void UpdateHeader(const std::wstring& name);
  void FillList();
  void FillRankingItem(DuiLib::CControlUI* item, const data_center::structs::HStockHq& quote);

  HWND m_hParent = nullptr;
  std::wstring m_skin;
  DuiLib::CLabelUI* m_pTitleName = nullptr;
  DuiLib::CLabelUI* m_pTitleZdf = nullptr;
  DuiLib::CControlUI* m_pTitleUpDown = nullptr;
  DuiLib::CListUI* m_pList = nullptr;
  int m_listHeight = 0;
  std::string m_blockCode;
  std::vector<data_center::StkNameInfo> m_members;
  // The item layout, parsed at the first row and built from again for each.
  std::unique_ptr<DuiLib::CDialogBuilder> m_itemBuilder;
};
