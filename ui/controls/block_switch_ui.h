// The block (sector) switch: CBlockSwitchOptionUI is an option showing the chosen sector's name
// and a small triangle; the triangle (or selecting the button before any sector is chosen)
// opens BlockSwitchMenu, a popup listing the sectors of one kind (industry, concept, region)
// grouped by the first pinyin letter of their names, as tiles. Picking a tile makes it the
// button's sector and selects the button, which sends "selectchanged" twice: first with
// wParam = the sector code (const char*, GBK, valid during the notice) and lParam 1, then the
// option's own. CBlockSwitchListUI and CBlockSwitchButtonUI are the popup's list and tiles.
// UI thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "UIlib.h"
#include "shell/frame_base.h"
#include "data_center/blocks/block_records.h"

using data_center::BlockInfo;

// The sectors of one kind by the first letter of their pinyin, in the store's order.
class BlockSwitchModel {
 public:
  // Loads the sectors of `type` (0 industry, 1 concept, 2 region) from the market data store;
  // false, with an error line, when the store has none. Appends to what is there.
  bool GetBlockDictMap(int type);

  int m_nType = 0;
  std::map<std::wstring, std::vector<BlockInfo>> m_dict;
};

// The popup's sizes, from the button's attributes.
struct BlockSwitchLayout {
  SIZE frame{};   // "menuframesize"
  SIZE item{};    // "menuitemsize": item size of a letter's tile layout
  SIZE tile{};    // "menuitembtnsize"
  int columns = 0;  // "menucolumns"
};

class BlockSwitchMenu : public duilib_base::FrameBase {
 public:
  // Tiles per row when the layout gives none.
  static constexpr int kDefaultColumns = 4;

  ~BlockSwitchMenu() override;
  const BlockSwitchLayout& GetLayout() const { return m_layout; }
  void SetLayout(const BlockSwitchLayout& layout) { m_layout = layout; }
  BlockSwitchModel& Model() { return m_model; }
  DuiLib::CControlUI* GetBlockList() const { return m_pBlockList; }
  DuiLib::CControlUI* GetCurrentTile() const { return m_pCurTile; }

  // Raised with a BlockInfo* (the chosen sector) after a tile other than the current one.
  DuiLib::CEventSource OnBlockSelected;

 protected:
  void InitWindow() override;
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_BLOCK_SWITCH_MENU_XML"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool OnTileNotify(DuiLib::CControlUI* tile, void* param);

  DuiLib::CControlUI* m_pBlockList = nullptr;
  BlockSwitchModel m_model;
  DuiLib::CControlUI* m_pCurTile = nullptr;
  DWORD m_dwTileBkColor = 0;
  DWORD m_dwTileCurBkColor = 0;
  BlockInfo m_curBlock;
  BlockSwitchLayout m_layout;
};

class CBlockSwitchOptionUI : public DuiLib::COptionUI {
 public:
  ~CBlockSwitchOptionUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // Selecting without a chosen sector opens the popup instead.
  void Selected(bool bSelected, bool bTriggerEvent = true) override;

  const BlockInfo& GetCurBlock() const { return m_curBlock; }
  BlockSwitchMenu& Menu() { return m_menu; }
  bool IsMenuCreated() const { return m_bMenuCreated; }
  const RECT& GetTriangleRect() const { return m_rcTriangle; }

 private:
  void OpenMenu();
  bool OnBlockItemSelected(void* param);

  RECT m_rcTriangle{};
  SIZE m_szTriangle{};
  DuiLib::CDuiString m_sTriangleNormalImage, m_sTriangleHotImage, m_sTrianglePushedImage, m_sTriangleSelectedImage;
  RECT m_rcTextBg{};
  SIZE m_szTextBg{};
  DuiLib::CDuiString m_sTextBgNormalImage, m_sTextBgHotImage, m_sTextBgPushedImage, m_sTextBgSelectedImage;
  bool m_bTrianglePressed = false;
  bool m_bTriangleHot = false;
  BlockSwitchMenu m_menu;
  int m_nBlockType = 0;
  BlockInfo m_curBlock;
  bool m_bMenuCreated = false;
};

class CBlockSwitchListUI : public DuiLib::CListUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  // Drops the wheel: the popup window scrolls the list itself.
  void DoEvent(DuiLib::TEventUI& event) override;
};

class CBlockSwitchButtonUI : public DuiLib::CButtonUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  // "pushedbkcolor": the background of the current tile.
  DWORD GetPushedBkColor() const { return m_dwPushedBkColor; }

 private:
  DWORD m_dwPushedBkColor = 0;
};
