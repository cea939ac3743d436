// The stock-by-board picker: CShare_Name_Dlg is a modal window in which the user picks one stock
// by choosing a board or a sector on the left (CSharNameClassListUI, a two-level tree of group
// and child rows) and then a stock on the right (CShareNameItemUI items). The modal result is
// 0 ("hidebtn"), 1 ("closebtn") or 2 ("okbtn"); after 2 the owner reads GetSelectedStock. The
// owner creates the window once and reuses it; the lists keep their contents between showings.
// UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"
#include "shell/frame_base.h"
#include "data_center/store/market_code_info.h"

using data_center::StkNameInfo;

// One row of the class tree. The invisible root has level -1 and no row.
struct ShareClassNode {
  std::vector<std::unique_ptr<ShareClassNode>> children;
  ShareClassNode* parent = nullptr;
  int data = 0;    // a group's kind, a child's key
  int level = -1;  // 0 groups, 1 children
  bool expanded = false;
  DuiLib::CDuiString text;
  DuiLib::CListLabelElementUI* row = nullptr;
};

class CSharNameClassListUI : public DuiLib::CListUI {
 public:
  static constexpr int kIndent = 24;

  CSharNameClassListUI();
  ~CSharNameClassListUI() override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  // Only "ListLabelElementUI" rows; anything else is refused.
  bool Add(DuiLib::CControlUI* pControl) override;
  bool AddAt(DuiLib::CControlUI* pControl, int iIndex) override;
  bool Remove(DuiLib::CControlUI* pControl, bool bDoNotDestroy = false) override;
  bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
  void RemoveAll() override;

  ShareClassNode* Root() const { return m_root.get(); }
  // A row for a new node under `parent` (the root for a group), after the parent's last
  // descendant, shown only while every ancestor is expanded.
  ShareClassNode* AddNode(ShareClassNode* parent, const wchar_t* text, int data);
  bool RemoveNode(ShareClassNode* node);
  void ExpandNode(ShareClassNode* node, bool expand);
  // The fold marker's x range, relative to the row's left; (0, 0) for none.
  std::pair<int, int> GetExpanderRange(ShareClassNode* node) const;
  static ShareClassNode* NodeOf(DuiLib::CControlUI* row);

 private:
  void UpdateRowText(ShareClassNode* node);
  static ShareClassNode* LastDescendant(ShareClassNode* node);
  // A press on a group's fold marker folds or unfolds it and goes no further (no selection).
  bool OnRowEvent(DuiLib::CListLabelElementUI* row, void* param);

  std::unique_ptr<ShareClassNode> m_root;
};

class CShareNameItemUI : public DuiLib::COptionUI {
 public:
  ~CShareNameItemUI() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  int GetPosition() const { return m_position; }
  void SetPosition(int position) { m_position = position; }

 private:
  int m_position = 0;
};

class CShare_Name_Dlg : public duilib_base::FrameBase {
 public:
  // The board group's kind and its children, keys 0-6.
  static constexpr int kBoardGroup = 1;
  static const std::vector<std::wstring>& BoardNames();

  CShare_Name_Dlg();
  ~CShare_Name_Dlg() override;
  // The stock at the focused position; `out` is left alone when there is none.
  void GetSelectedStock(StkNameInfo& out) const;

  CSharNameClassListUI* ClassList() const { return m_pClassList; }
  DuiLib::CContainerUI* StockList() const { return m_pStockList; }

 protected:
  void InitWindow() override;
  DuiLib::CDuiString GetSkinFile() override { return L"share_info/share_info.xml"; }
  void Notify(DuiLib::TNotifyUI& msg) override;
  DuiLib::CControlUI* CreateControl(const wchar_t* pstrClass) override;

 private:
  struct BlockEntry {
    std::string code;
    std::string name;
  };
  void FillClassList();
  void RebuildStocks(int rowIndex);
  bool OnButtonNotify(void* param);

  DuiLib::CControlUI* m_pTitle = nullptr;
  DuiLib::CContainerUI* m_pStockList = nullptr;
  CSharNameClassListUI* m_pClassList = nullptr;
  std::map<int, std::map<int, BlockEntry>> m_blockTables;  // group kind 2, 3, 4 -> key -> block
  std::map<int, StkNameInfo> m_stocks;                      // position -> stock shown
  int m_focusPos = 0;
};
