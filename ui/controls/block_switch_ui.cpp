/*
 * Lets the user pick a sector from a popup and turns the choice into a selection of the button. On
 * first opening, OpenMenu loads the model and creates the window, whose InitWindow builds the
 * tiles. A tile click goes through OnTileNotify, which hides the popup and raises OnBlockSelected;
 * OnBlockItemSelected then stores the sector and selects the button. The popup is hidden rather
 * than destroyed, so its tiles and the mark on the current one last between openings.
 */
#include "ui/controls/block_switch_ui.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/pinyin/py_name_mgr.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/chart_text.h"

using namespace DuiLib;

namespace {
constexpr const wchar_t* kListItemXml = L"panel_layout/block_switch_menu_list_item.xml";
constexpr const wchar_t* kTileItemXml = L"panel_layout/block_switch_menu_tile_item.xml";

SIZE ParseTwo(const wchar_t* value) {
  RECT r = charts::ParseFourInts(value);
  return SIZE{r.left, r.top};
}
}  // namespace

// ---- model ------------------------------------------------------------------------------------

bool BlockSwitchModel::GetBlockDictMap(int type) {
  m_nType = type;
  const char* kind = type == 0 ? "HYBK" : type == 1 ? "CONCEPT" : type == 2 ? "DYBK" : "";
  std::vector<BlockInfo> blocks;
  data_center::CPTDBEngine::GetInstance()->Blocks().GetBlks(kind, blocks);
  if (blocks.empty()) {
    fw::log::LogError(L"BlockSwitchModel::GetBlockDictMap|load block info empty, type=%d", type);
    return false;
  }
  for (const BlockInfo& block : blocks) {
    std::wstring name = AnsiToWide(block.name);
    std::wstring pinyin = PyNameMgr::GetInstance()->GetInitials(name.c_str());
    // A name without initials has no letter to be filed under and is left out. Otherwise the first
    // letter is the key: initials of YH go under Y, and the map keeps the letters sorted.
    if (pinyin.empty()) continue;
    m_dict[pinyin.substr(0, 1)].push_back(block);
  }
  return true;
}

// ---- popup ------------------------------------------------------------------------------------

BlockSwitchMenu::~BlockSwitchMenu() = default;

// Works from the model and layout as they stand, so both must be filled before the window is
// created. Each letter gets one list item whose tile layout holds its sectors; an item or tile
// that cannot be built from its markup is skipped and the rest still appear.
void BlockSwitchMenu::InitWindow() {
  m_pBlockList = m_PaintManager.FindControl(L"block_list");
  auto* list = m_pBlockList ? static_cast<CListUI*>(m_pBlockList->GetInterface(L"List")) : nullptr;
  if (!list) return;
  // The column count divides the number of sectors further down, so zero must not get through.
  if (m_layout.columns < 1) {
    fw::log::LogWarning(L"BlockSwitchMenu::InitWindow|menucolumns missing or not positive (%d), using %d",
                        m_layout.columns, kDefaultColumns);
    m_layout.columns = kDefaultColumns;
  }
  CPaintManagerUI* pm = list->GetManager();
  for (const auto& [letter, blocks] : m_model.m_dict) {
    if (blocks.empty()) continue;
    CDialogBuilder itemBuilder;
    CControlUI* item = itemBuilder.Create(kListItemXml, nullptr, nullptr, pm, nullptr);
    if (!item) continue;
    list->Add(item);
    auto* itemBox = static_cast<CContainerUI*>(item->GetInterface(L"Container"));
    if (CControlUI* index = itemBox ? itemBox->FindSubControl(L"dict_index") : nullptr) index->SetText(letter.c_str());
    auto* tiles = itemBox ? dynamic_cast<CTileLayoutUI*>(itemBox->FindSubControl(L"block_name_list")) : nullptr;
    if (!tiles) continue;
    tiles->SetItemSize(m_layout.item);
    tiles->SetColumns(m_layout.columns);
    for (const BlockInfo& block : blocks) {
      CDialogBuilder tileBuilder;
      CControlUI* tile = tileBuilder.Create(kTileItemXml, nullptr, nullptr, pm, nullptr);
      if (!tile) continue;
      tiles->Add(tile);
      tile->SetText(AnsiToWide(block.name).c_str());
      tile->SetUserData(AnsiToWide(block.code).c_str());
      tile->SetFixedWidth(m_layout.tile.cx);
      tile->SetFixedHeight(m_layout.tile.cy);
      tile->OnNotify.Add(this, [this, tile](void* p) { return OnTileNotify(tile, p); });
      // Both colours come from the first tile that yields a pushed colour other than 0, before any
      // tile is marked; OnTileNotify swaps between them to move the mark.
      if (m_dwTileCurBkColor == 0) {
        auto* button = dynamic_cast<CBlockSwitchButtonUI*>(tile);
        m_dwTileCurBkColor = button ? button->GetPushedBkColor() : 0;
        m_dwTileBkColor = tile->GetBkColor();
      }
    }
    int count = static_cast<int>(blocks.size());
    // Rounded up: 10 sectors in 4 columns make 2 full rows and a part row, so 3. The fixed height
    // the item got from its markup counts as one row and is multiplied.
    int rows = count / m_layout.columns + (count % m_layout.columns ? 1 : 0);
    item->SetFixedHeight(item->GetFixedHeight() * rows);
  }
}

bool BlockSwitchMenu::OnTileNotify(CControlUI* tile, void* param) {
  auto* msg = static_cast<TNotifyUI*>(param);
  if (msg->sType != DUI_MSGTYPE_CLICK) return true;
  if (tile == m_pCurTile) {
    ShowWindow(false, false);
    return true;
  }
  if (m_pCurTile) m_pCurTile->SetBkColor(m_dwTileBkColor);
  tile->SetBkColor(m_dwTileCurBkColor);
  m_pCurTile = tile;
  m_curBlock.code = WideToAnsi(tile->GetUserData().str());
  m_curBlock.name = WideToAnsi(tile->GetText().str());
  // Hidden before the event is raised, so that the button no longer finds the popup visible when
  // its handler runs.
  ShowWindow(false, false);
  // The pointer refers to a member that the next choice overwrites, so a handler must copy what it
  // keeps, as OnBlockItemSelected does.
  OnBlockSelected(&m_curBlock);
  return true;
}

LRESULT BlockSwitchMenu::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_MOUSEWHEEL) {
    auto* list = m_pBlockList ? static_cast<CListUI*>(m_pBlockList->GetInterface(L"List")) : nullptr;
    if (list) {
      SIZE pos = list->GetList()->GetScrollPos();
      // HIWORD is unsigned, so the cast restores the sign: a wheel notch towards the user arrives
      // as 65416 and becomes -120, which moves the scroll position down by 120.
      pos.cy -= static_cast<short>(HIWORD(wParam));
      list->GetList()->SetScrollPos(pos);
    }
    return 0;
  }
  if (uMsg == WM_KILLFOCUS) ShowWindow(false, false);
  return FrameBase::HandleMessage(uMsg, wParam, lParam);
}

// ---- button -----------------------------------------------------------------------------------

CBlockSwitchOptionUI::~CBlockSwitchOptionUI() = default;

const wchar_t* CBlockSwitchOptionUI::GetClass() const { return L"BlockSwitchOptionUI"; }

LPVOID CBlockSwitchOptionUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"BlockSwitchOptionUI") == 0) return this;
  return COptionUI::GetInterface(pstrName);
}

void CBlockSwitchOptionUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  // A copy is changed and written back whole, so one attribute leaves the other sizes as they
  // were. The popup reads the item, tile and column values only in InitWindow, so they must be set
  // before the first opening; the frame size is read at each opening.
  BlockSwitchLayout layout = m_menu.GetLayout();
  const struct {
    const wchar_t* name;
    CDuiString* target;
  } images[] = {{L"trianglenormalimage", &m_sTriangleNormalImage}, {L"trianglehotimage", &m_sTriangleHotImage},
                {L"trianglepushedimage", &m_sTrianglePushedImage}, {L"triangleselectedimage", &m_sTriangleSelectedImage},
                {L"textbgnormalimage", &m_sTextBgNormalImage},     {L"textbghotimage", &m_sTextBgHotImage},
                {L"textbgpushedimage", &m_sTextBgPushedImage},     {L"textbgselectedimage", &m_sTextBgSelectedImage}};
  for (const auto& image : images)
    if (wcscasecmp(pstrName, image.name) == 0) *image.target = pstrValue;
  if (wcscasecmp(pstrName, L"trianglesize") == 0) m_szTriangle = ParseTwo(pstrValue);
  else if (wcscasecmp(pstrName, L"textbgsize") == 0) m_szTextBg = ParseTwo(pstrValue);
  else if (wcscasecmp(pstrName, L"big_block_type") == 0) m_nBlockType = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (wcscasecmp(pstrName, L"menuframesize") == 0) layout.frame = ParseTwo(pstrValue);
  else if (wcscasecmp(pstrName, L"menuitemsize") == 0) layout.item = ParseTwo(pstrValue);
  else if (wcscasecmp(pstrName, L"menuitembtnsize") == 0) layout.tile = ParseTwo(pstrValue);
  else if (wcscasecmp(pstrName, L"menucolumns") == 0) layout.columns = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  m_menu.SetLayout(layout);
  COptionUI::SetAttribute(pstrName, pstrValue);
}

// Also sets m_rcTriangle, which DoEvent uses for hit testing, so the triangle responds only once
// the button has been painted. Images are chosen by priority: visible popup, selected, hot,
// pushed.
void CBlockSwitchOptionUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  const RECT& r = m_rcItem;
  m_rcTriangle = RECT{r.right - m_szTriangle.cx, r.top, r.right, r.bottom};
  m_rcTextBg = RECT{r.left, r.top, r.left + m_szTextBg.cx, r.bottom};
  const CDuiString* triangle = &m_sTriangleNormalImage;
  const CDuiString* textBg = &m_sTextBgNormalImage;
  bool popupShown = m_bMenuCreated && IsWindowVisible(m_menu.GetHWND());
  if (popupShown) {
    triangle = &m_sTriangleSelectedImage;
    textBg = &m_sTextBgSelectedImage;
  } else if (IsSelected()) {
    triangle = m_bTriangleHot ? &m_sTriangleSelectedImage : &m_sTrianglePushedImage;
    textBg = &m_sTextBgPushedImage;
  } else if (m_uButtonState & UISTATE_HOT) {
    triangle = m_bTriangleHot ? &m_sTriangleSelectedImage : &m_sTriangleHotImage;
    textBg = &m_sTextBgHotImage;
  } else if (m_uButtonState & UISTATE_PUSHED) {
    triangle = &m_sTrianglePushedImage;
    textBg = &m_sTextBgPushedImage;
  }
  if (m_pManager) {
    if (!textBg->IsEmpty()) CRenderEngine::DrawImageString(hDC, m_pManager, m_rcTextBg, rcPaint, *textBg);
    if (!triangle->IsEmpty()) CRenderEngine::DrawImageString(hDC, m_pManager, m_rcTriangle, rcPaint, *triangle);
  }
  COptionUI::DoPaint(hDC, rcPaint);
}

void CBlockSwitchOptionUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    if (m_pParent) m_pParent->DoEvent(event);
    else COptionUI::DoEvent(event);
    return;
  }
  // Any event outside the triangle forgets a press made in it, so releasing the mouse elsewhere
  // does not open the popup.
  if (!PtInRect(&m_rcTriangle, event.ptMouse)) {
    m_bTriangleHot = false;
    m_bTrianglePressed = false;
    Invalidate();
    COptionUI::DoEvent(event);
    return;
  }
  if (!m_bTriangleHot) {
    m_bTriangleHot = true;
    Invalidate();
  }
  // Until a sector is chosen the triangle is no special area: events take the base option's path,
  // and Selected opens the popup instead of selecting.
  if (m_curBlock.code.empty()) {
    COptionUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      // Press and release must both fall in the triangle. Neither reaches the base class, so
      // opening the popup this way does not select the button.
      m_bTrianglePressed = true;
      return;
    case UIEVENT_BUTTONUP:
      if (m_bTrianglePressed) {
        m_bTrianglePressed = false;
        OpenMenu();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      return;
    default:
      COptionUI::DoEvent(event);
  }
}

void CBlockSwitchOptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  fw::log::LogDebug(L"CBlockSwitchOptionUI::Selected|btn_state=%x, bSelected=%d", m_uButtonState, bSelected ? 1 : 0);
  if (bSelected && m_curBlock.code.empty()) {
    OpenMenu();
    return;
  }
  if (m_bSelected == bSelected) return;
  // Sent before the base class changes the state, so a receiver of this first notice still finds
  // the button unselected. The early return above means that setting the current state again sends
  // nothing.
  if (bSelected && m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, reinterpret_cast<WPARAM>(m_curBlock.code.c_str()), 1);
  COptionUI::Selected(bSelected, bTriggerEvent);
}

void CBlockSwitchOptionUI::OpenMenu() {
  // Markup may ask for a selected button before it is in a window: there is nowhere to open.
  if (!m_pManager || !IsWindow(m_pManager->GetPaintWindow())) return;
  const BlockSwitchLayout& layout = m_menu.GetLayout();
  if (!m_bMenuCreated) {
    // The model has to be loaded before Create, because InitWindow builds the tiles from it and
    // does so once. A failed load does not stop the opening: the popup then appears without tiles.
    m_menu.Model().GetBlockDictMap(m_nBlockType);
    if (!m_menu.Create(nullptr, L"板块选择", 0x96C80000, WS_EX_TOOLWINDOW, 0, 0, layout.frame.cx, layout.frame.cy))
      return;
    m_menu.OnBlockSelected.Add(this, [this](void* p) { return OnBlockItemSelected(p); });
    m_bMenuCreated = true;
  }
  POINT corner{m_rcItem.left, m_rcItem.top};
  ClientToScreen(m_pManager->GetPaintWindow(), &corner);
  // The popup's bottom edge meets the button's top: a button at screen y 700 and a frame 300 px
  // high put the popup at 400.
  SetWindowPos(m_menu.GetHWND(), nullptr, corner.x, corner.y - layout.frame.cy, layout.frame.cx, layout.frame.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  m_menu.ShowWindow(true, true);
  Invalidate();
}

bool CBlockSwitchOptionUI::OnBlockItemSelected(void* param) {
  const BlockInfo& chosen = *static_cast<BlockInfo*>(param);
  bool had = !m_curBlock.code.empty();
  fw::log::LogInfo(
      L"CBlockSwitchOptionUI::OnBlockItemSelected|is_block_selected=%d, curr_block_code=%s, curr_block_name=%s, "
      L"new_block_code=%s, new_block_name=%s",
      had ? 1 : 0, AnsiToWide(m_curBlock.code), AnsiToWide(m_curBlock.name), AnsiToWide(chosen.code),
      AnsiToWide(chosen.name));
  if (had && m_curBlock.code == chosen.code) return true;
  // Must come before the calls to Selected, which sends this code and, if it were empty, would
  // open the popup again.
  m_curBlock = chosen;
  SetText(AnsiToWide(m_curBlock.name).c_str());
  // Selected ignores a call that does not change the state, so a button already selected is first
  // deselected; otherwise the new sector would bring no notice.
  if (IsSelected()) Selected(false);
  Selected(true);
  return true;
}

// ---- list and tiles ---------------------------------------------------------------------------

const wchar_t* CBlockSwitchListUI::GetClass() const { return L"BlockSwitchListUI"; }

LPVOID CBlockSwitchListUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"BlockSwitchListUI") == 0) return this;
  return CListUI::GetInterface(pstrName);
}

void CBlockSwitchListUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SCROLLWHEEL) return;
  CListUI::DoEvent(event);
}

const wchar_t* CBlockSwitchButtonUI::GetClass() const { return L"BlockSwitchButtonUI"; }

LPVOID CBlockSwitchButtonUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"BlockSwitchButtonUI") == 0) return this;
  return CButtonUI::GetInterface(pstrName);
}

void CBlockSwitchButtonUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  DWORD color = 0;
  // Consumed here and not passed on. Text that does not parse as a colour leaves the old value in
  // place.
  if (wcscasecmp(pstrName, L"pushedbkcolor") == 0) {
    if (ParseColor(pstrValue, &color)) m_dwPushedBkColor = color;
    return;
  }
  CButtonUI::SetAttribute(pstrName, pstrValue);
}
