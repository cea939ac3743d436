/*
 * Fills a class tree with groups and their children, and rebuilds the stock list when a child row
 * is selected. Tree nodes and rows refer to each other: the node holds its row, and the row's tag
 * holds the node's address. InitWindow finds the controls and fills the tree; from then on Notify
 * drives the work. A selection leads through RebuildStocks to a store query and one item per
 * stock, and focus on an item moves m_focusPos, which GetSelectedStock looks up in m_stocks. The
 * node's data and its parent's data together say which stocks to query.
 */
#include "ui/controls/share_name_dlg.h"

#include <algorithm>
#include <cwchar>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"

using namespace DuiLib;

namespace {
constexpr const wchar_t* kItemXml = L"share_info/share_name_item.xml";
constexpr DWORD kItemBorder = 0xFFFFFFFF;
constexpr DWORD kFocusedItemBorder = 0xFFFF0000;

// Compares the exact class name, so a subclass reporting another name does not count as a row.
// Remove, ExpandNode, Notify and RebuildStocks ask this before they read a tag as a node pointer.
bool IsRow(CControlUI* c) { return c && wcscmp(c->GetClass(), L"ListLabelElementUI") == 0; }

// Security type codes of the seven boards.
const std::vector<int32_t>& BoardTypes(int key) {
  // Indexed by a board child's data, in the order of BoardNames; the two lists must change
  // together. Key 0 has types 2 and 7, the union of keys 1 and 2.
  static const std::vector<std::vector<int32_t>> types = {{2, 7}, {2}, {7}, {9}, {10}, {3, 8}, {4}};
  static const std::vector<int32_t> none;
  // A key outside 0-6 gives the empty list, on which RebuildStocks skips the query.
  return key >= 0 && key < static_cast<int>(types.size()) ? types[static_cast<size_t>(key)] : none;
}
}  // namespace

// ---- class tree -------------------------------------------------------------------------------

CSharNameClassListUI::CSharNameClassListUI() : m_root(std::make_unique<ShareClassNode>()) {
  m_root->expanded = true;
  // Row texts carry markup from UpdateRowText, which would otherwise appear as plain characters.
  GetListInfo()->bShowHtml = true;
}

CSharNameClassListUI::~CSharNameClassListUI() = default;

void CSharNameClassListUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  CListUI::SetVisible(bVisible);
}

// Goes straight to the basic control's version, so the flag stays with the list and is not handed
// on to the rows by the container classes in between.
void CSharNameClassListUI::SetInternVisible(bool bVisible) { CControlUI::SetInternVisible(bVisible); }

bool CSharNameClassListUI::Add(CControlUI* pControl) { return IsRow(pControl) && CListUI::Add(pControl); }

bool CSharNameClassListUI::AddAt(CControlUI* pControl, int iIndex) {
  return IsRow(pControl) && CListUI::AddAt(pControl, iIndex);
}

// A row that belongs to a node is removed through the node, so its whole subtree goes too and no
// node is left pointing at a lost row.
bool CSharNameClassListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  if (!IsRow(pControl)) return false;
  if (ShareClassNode* node = NodeOf(pControl)) return RemoveNode(node);
  return CListUI::Remove(pControl, bDoNotDestroy);
}

bool CSharNameClassListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* row = GetItemAt(iIndex);
  return row && Remove(row, bDoNotDestroy);
}

// Replaces the root as well, which frees the old nodes: ShareClassNode pointers taken before this
// call are dead afterwards.
void CSharNameClassListUI::RemoveAll() {
  CListUI::RemoveAll();
  m_root = std::make_unique<ShareClassNode>();
  m_root->expanded = true;
}

// The tag is reinterpreted unchecked, so the row must have been made by AddNode or have a tag of
// 0, which gives null.
ShareClassNode* CSharNameClassListUI::NodeOf(CControlUI* row) {
  return row ? reinterpret_cast<ShareClassNode*>(row->GetTag()) : nullptr;
}

// Follows the last child downwards; a node without children is its own last descendant.
ShareClassNode* CSharNameClassListUI::LastDescendant(ShareClassNode* node) {
  while (!node->children.empty()) node = node->children.back().get();
  return node;
}

ShareClassNode* CSharNameClassListUI::AddNode(ShareClassNode* parent, const wchar_t* text, int data) {
  if (!parent) parent = m_root.get();
  // Worked out before the node joins its parent, or LastDescendant would return the new node,
  // whose row is not in the list yet. With a group in row 0 and children in rows 1-7, the next
  // child goes to 8; a new group goes to the end.
  int index = parent == m_root.get() ? GetCount() : GetItemIndex(LastDescendant(parent)->row) + 1;
  auto owned = std::make_unique<ShareClassNode>();
  ShareClassNode* node = owned.get();
  node->parent = parent;
  node->data = data;
  node->level = parent->level + 1;
  node->text = text;
  auto* row = new CListLabelElementUI();
  node->row = row;
  // The node's address stays valid while the children vector grows, because the vector moves
  // owning pointers and not nodes.
  row->SetTag(reinterpret_cast<UINT_PTR>(node));
  row->OnEvent.Add(this, [this, row](void* p) { return OnRowEvent(row, p); });
  parent->children.push_back(std::move(owned));
  UpdateRowText(node);
  // Calls the base class directly, as the row is known to be of the right kind. On failure the
  // node just appended is taken back out, and the caller gets null.
  if (!CListUI::AddAt(row, index)) {
    parent->children.pop_back();
    return nullptr;
  }
  // One level is enough to check, since the parent's row is itself visible only when its own
  // ancestors are unfolded.
  bool shown = parent == m_root.get() || (parent->expanded && parent->row->IsVisible());
  row->SetVisible(shown);
  return node;
}

// Removes the deepest rows first. Each recursive call erases the last child, which ends the loop.
bool CSharNameClassListUI::RemoveNode(ShareClassNode* node) {
  if (!node || node == m_root.get()) return false;
  while (!node->children.empty()) RemoveNode(node->children.back().get());
  // The qualified call matters: this class's own Remove would come back to RemoveNode for the same
  // row.
  if (node->row) CListUI::Remove(node->row);
  auto& siblings = node->parent->children;
  // Erasing the owning pointer destroys the node, so `node` must not be used after this.
  siblings.erase(std::find_if(siblings.begin(), siblings.end(), [node](const auto& n) { return n.get() == node; }));
  return true;
}

// Needs level, text and row to be set. A group gets a 6-pixel gap and the marker image, frame 1
// unfolded or 0 folded; a child gets 6 + 24 pixels and no marker.
void CSharNameClassListUI::UpdateRowText(ShareClassNode* node) {
  std::wstring text = L"<x 6>";
  for (int i = 0; i < node->level; ++i) text += L"<x 24>";
  if (node->level < 1) text += node->expanded ? L"<a><i tree_expand.png 2 1></a>" : L"<a><i tree_expand.png 2 0></a>";
  text += node->text.str();
  node->row->SetText(text.c_str());
}

void CSharNameClassListUI::ExpandNode(ShareClassNode* node, bool expand) {
  if (!node || node == m_root.get() || node->expanded == expand) return;
  node->expanded = expand;
  UpdateRowText(node);
  // Under a hidden row only the flag and the text change; the children's visibility is worked out
  // when an ancestor unfolds.
  if (!node->row->IsVisible() || node->children.empty()) return;
  int from = GetItemIndex(node->children.front()->row);
  int to = GetItemIndex(LastDescendant(node)->row);
  // A subtree fills adjacent rows with parents before children, so a parent's visibility is
  // already updated when its child's row reads it.
  for (int i = from; i >= 0 && i <= to; ++i) {
    CControlUI* row = GetItemAt(i);
    ShareClassNode* n = IsRow(row) ? NodeOf(row) : nullptr;
    if (n && n->parent) row->SetVisible(n->parent->expanded && n->parent->row && n->parent->row->IsVisible());
  }
  NeedUpdate();
}

std::pair<int, int> CSharNameClassListUI::GetExpanderRange(ShareClassNode* node) const {
  if (!node || node == m_root.get() || node->level >= 3) return {0, 0};
  // The end is exclusive: level 0 gives 2 to 26, level 1 gives 26 to 50.
  return {node->level * kIndent + 2, node->level * kIndent + 26};
}

bool CSharNameClassListUI::OnRowEvent(CListLabelElementUI* row, void* param) {
  auto* event = static_cast<TEventUI*>(param);
  // Returning true lets the row handle the event as usual.
  if (event->Type != UIEVENT_BUTTONDOWN && event->Type != UIEVENT_DBLCLICK) return true;
  ShareClassNode* node = NodeOf(row);
  if (!node || node->level != 0) return true;
  auto [from, to] = GetExpanderRange(node);
  // With the row's left edge at 10, a press at 30 gives 20, which lies within 2 to 26 and hits the
  // marker.
  int x = event->ptMouse.x - row->GetPos().left;
  if (x < from || x >= to) return true;
  // A second quick press arrives as a double click: it toggles again.
  ExpandNode(node, !node->expanded);
  return false;  // the marker is not a click on the row: no selection, no activation
}

// ---- stock items ------------------------------------------------------------------------------

CShareNameItemUI::~CShareNameItemUI() = default;

void CShareNameItemUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_DBLCLICK:
      if (m_pManager) m_pManager->SendNotify(this, L"ldbclick", event.wParam, event.lParam);
      ReleaseCapture();
      break;
    case UIEVENT_SETCURSOR:
      ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
      // Returns before the base class can choose a cursor of its own.
      return;
    case UIEVENT_SETFOCUS:
      // The toolkit tells only edits' focus; the dialog marks the focused stock from this.
      if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SETFOCUS);
      break;
    default:
      break;
  }
  COptionUI::DoEvent(event);
}

// ---- dialog -----------------------------------------------------------------------------------

const std::vector<std::wstring>& CShare_Name_Dlg::BoardNames() {
  static const std::vector<std::wstring> names = {L"沪深A股", L"沪市A股", L"深市A股", L"中小板", L"创业板", L"沪深B股", L"科创板"};
  return names;
}

CShare_Name_Dlg::CShare_Name_Dlg() = default;
CShare_Name_Dlg::~CShare_Name_Dlg() = default;

CControlUI* CShare_Name_Dlg::CreateControl(const wchar_t* pstrClass) {
  // Class names are matched without regard to case. RebuildStocks depends on the second one when
  // it builds items from XML.
  if (wcscasecmp(pstrClass, L"ShareNameClassList") == 0) return new CSharNameClassListUI();
  if (wcscasecmp(pstrClass, L"shareNameItem") == 0) return new CShareNameItemUI();
  return nullptr;
}

void CShare_Name_Dlg::InitWindow() {
  m_pTitle = m_PaintManager.FindControl(L"share_name_title");
  m_pStockList = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"share_name_list"));
  m_pClassList = dynamic_cast<CSharNameClassListUI*>(m_PaintManager.FindControl(L"class_list"));
  for (const wchar_t* name : {L"hidebtn", L"closebtn", L"okbtn"}) {
    if (CControlUI* button = m_PaintManager.FindControl(name))
      button->OnNotify.Add(this, [this](void* p) { return OnButtonNotify(p); });
  }
  if (m_pStockList) m_pStockList->SetBkColor(0xFFFFFFFF);
  // Must follow the lookups, since it does nothing without m_pClassList.
  FillClassList();
}

// Notify returns early for the same three button names, so FrameBase does not handle the click as
// well.
bool CShare_Name_Dlg::OnButtonNotify(void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (msg->sType != DUI_MSGTYPE_CLICK) return true;
  CDuiString name = msg->pSender->GetName();
  if (name == L"hidebtn") Close(0);
  else if (name == L"closebtn") Close(1);
  else if (name == L"okbtn") Close(2);
  return true;
}

void CShare_Name_Dlg::FillClassList() {
  if (!m_pClassList) return;
  ShareClassNode* boards = m_pClassList->AddNode(nullptr, L"板块", kBoardGroup);
  for (size_t i = 0; i < BoardNames().size(); ++i)
    m_pClassList->AddNode(boards, BoardNames()[i].c_str(), static_cast<int>(i));
  // Unfolded once the children exist: they were added hidden under a folded group, and this makes
  // them visible in one pass.
  m_pClassList->ExpandNode(boards, true);
  const struct {
    int kind;
    const char* blockKind;
    const wchar_t* title;
  } groups[] = {{2, "HYBK", L"行业"}, {3, "CONCEPT", L"概念"}, {4, "DYBK", L"地区"}};
  for (const auto& group : groups) {
    std::vector<data_center::BlockInfo> blocks;
    data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks(group.blockKind, blocks);
    // A group without blocks gets no row.
    if (blocks.empty()) continue;
    ShareClassNode* node = m_pClassList->AddNode(nullptr, group.title, group.kind);
    for (size_t i = 0; i < blocks.size(); ++i) {
      // The table key equals the child's data. The third concept block is stored under [3][2], and
      // its row has data 2 below a parent with data 3.
      m_blockTables[group.kind][static_cast<int>(i)] = {blocks[i].code, blocks[i].name};
      m_pClassList->AddNode(node, AnsiToWide(blocks[i].name).c_str(), static_cast<int>(i));
    }
  }
}

void CShare_Name_Dlg::Notify(TNotifyUI& msg) {
  if (m_pClassList && msg.sType == DUI_MSGTYPE_ITEMSELECT && msg.pSender == m_pClassList) {
    RebuildStocks(static_cast<int>(msg.wParam));
  } else if (m_pClassList && msg.sType == DUI_MSGTYPE_ITEMACTIVATE && IsRow(msg.pSender) &&
             m_pClassList->GetItemIndex(msg.pSender) >= 0) {
    ShareClassNode* node = CSharNameClassListUI::NodeOf(msg.pSender);
    if (node) {
      m_pClassList->ExpandNode(node, !node->expanded);
      // A group's first child is in the row right after it; selecting that row fills the stock
      // list.
      if (node->level == 0 && node->expanded) m_pClassList->SelectItem(m_pClassList->GetItemIndex(msg.pSender) + 1, false);
    }
  } else if (m_pStockList && msg.sType == DUI_MSGTYPE_SETFOCUS) {
    if (auto* item = dynamic_cast<CShareNameItemUI*>(msg.pSender)) {
      if (m_pStockList->GetItemIndex(item) >= 0) {
        // After a rebuild the position is -1, which names no item, so there is no old border to
        // reset.
        if (CControlUI* old = m_pStockList->GetItemAt(m_focusPos)) old->SetBorderColor(kItemBorder);
        m_focusPos = item->GetPosition();
        item->SetBorderColor(kFocusedItemBorder);
      }
    }
  } else if (msg.sType == DUI_MSGTYPE_CLICK &&
             (msg.pSender->GetName() == L"closebtn" || msg.pSender->GetName() == L"hidebtn" ||
              msg.pSender->GetName() == L"okbtn")) {
    return;  // closed with its own result by the button's delegate
  }
  FrameBase::Notify(msg);
}

void CShare_Name_Dlg::RebuildStocks(int rowIndex) {
  CControlUI* row = m_pClassList->GetItemAt(rowIndex);
  if (!IsRow(row)) return;
  ShareClassNode* node = CSharNameClassListUI::NodeOf(row);
  if (!node) return;
  if (node->level == 0) {
    // A selected group hands the selection to its first child, whose own notice then loads the
    // stocks. A folded group leaves the stock list as it is.
    if (node->expanded) m_pClassList->SelectItem(rowIndex + 1, false);
    return;
  }
  if (node->level != 1 || !m_pStockList) return;
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  std::vector<StkNameInfo> stocks;
  int kind = node->parent->data;
  if (kind == kBoardGroup) {
    // Shanghai first, then every other market in the store's order.
    std::map<int16_t, std::string> names;
    engine->GetMarketNames(names);
    std::vector<int16_t> markets = {1};
    for (const auto& entry : names)
      if (entry.first != 1) markets.push_back(entry.first);
    const std::vector<int32_t>& types = BoardTypes(node->data);
    if (!types.empty()) engine->GetStockUpInfoByType(markets, types, stocks);
  } else if (m_blockTables.count(kind)) {
    const auto& table = m_blockTables[kind];
    auto it = table.find(node->data);
    if (it != table.end()) engine->GetBlockStockInfos(it->second.code, stocks);
  }
  m_pStockList->RemoveAll();
  m_stocks.clear();
  // The old position would name whatever stock the new list has there.
  m_focusPos = -1;
  for (size_t i = 0; i < stocks.size(); ++i) {
    CDialogBuilder builder;
    // Passing this as the callback lets CreateControl supply the item class named in the XML.
    CControlUI* built = builder.Create(kItemXml, nullptr, this, &m_PaintManager, nullptr);
    auto* item = dynamic_cast<CShareNameItemUI*>(built);
    if (!item) {
      delete built;
      continue;
    }
    item->SetText(AnsiToWide(stocks[i].sName).c_str());
    item->SetBorderColor(kItemBorder);
    // The position is the key under which the stock is stored below, and what m_focusPos takes
    // over on focus.
    item->SetPosition(static_cast<int>(i));
    m_pStockList->Add(item);
    m_stocks[static_cast<int>(i)] = stocks[i];
  }
}

void CShare_Name_Dlg::GetSelectedStock(StkNameInfo& out) const {
  // The -1 set by a rebuild is no key of m_stocks, so nothing is returned until an item gets the
  // focus.
  auto it = m_stocks.find(m_focusPos);
  if (it != m_stocks.end()) out = it->second;
}
