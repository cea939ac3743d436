/*
 * Runs the drawing tool bar: it turns clicks and menu choices into calls on the bound drawing
 * store. Clicks on the bar and its two small child windows, for colour and width, meet in OnClick,
 * while menu items go through Notify to the width or tool handling. The bar acts on one store at a
 * time but remembers every store it was bound to, so that it can detach itself when destroyed. Bar
 * and stores point at each other, so whichever goes first must tell the other. All of it runs on
 * the UI thread.
 */
#include "charts/drawing/draw_tool_bar.h"

#include <cwctype>

#include "charts/drawing/draw_classes.h"
#include "charts/drawing/draw_dialogs.h"
#include "charts/drawing/draw_tools.h"
#include "win32/dialogs.h"
#include "win32/winuser.h"

namespace {

constexpr DWORD kToolBarStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
constexpr DWORD kToolBarExStyle = WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// The first visible button of each group; groups 4 and 8 have none.
const wchar_t* const kFirstGroupButton[10] = {nullptr,     L"tb1_spx", L"tb2_czx", L"tb3_zx",  nullptr,
                                              L"tb5_sdx",  L"tb6_wtmd", L"tb7_jx", nullptr,    L"tb9_wzgj"};
// Removing the prefix from "menu_tb2_czx" leaves the button name "tb2_czx", whose third character
// is the group.
const size_t kMenuPrefix = 5;  // "menu_"
const wchar_t kWidthItemPrefix[] = L"menu_width";

// Plain pointers that own nothing. The destructor does not clear them, so they must be reset
// through SetMainDrawToolBars before a bar goes away.
CDrawToolBar* g_toolbar = nullptr;
CDrawToolBarFS* g_toolbar_fs = nullptr;

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// COLORREF 0x00BBGGRR as the toolkit's 0xFFRRGGBB.
DWORD ToolkitColour(COLORREF c) {
  // Swaps red and blue and makes the colour opaque: 0x00112233 becomes 0xFF332211.
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The tool of a tool button name; 0 when it is not one.
int ToolOfButton(const std::wstring& name) {
  // Names are compared without regard to case, and tools without a button name are skipped. Tool
  // ids start at 1, which leaves 0 free to mean none.
  const std::wstring lower = Lower(name);
  for (int id = 1; id <= kDrawToolCount; ++id) {
    const std::wstring button = GetToolButton(id);
    if (!button.empty() && Lower(button) == lower) return id;
  }
  return 0;
}

}  // namespace

// ---- CDrawToolBarSwatch ----

CDrawToolBarSwatch::CDrawToolBarSwatch(CDrawToolBar* owner, const wchar_t* class_name, const wchar_t* layout,
                                       const wchar_t* control, const wchar_t* forwards_to)
    : owner_(owner), class_name_(class_name), layout_(layout), control_(control), forwards_to_(forwards_to) {}

// Passes a click on the swatch to the owner under the name of the matching bar button, so both
// take the same path through OnClick.
void CDrawToolBarSwatch::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == L"click" && msg.pSender && msg.pSender->GetName() == control_) owner_->OnClick(forwards_to_);
}

// ---- CDrawToolBar ----

CDrawToolBar::CDrawToolBar() : CDrawToolBar(L"DrawToolBar", L"draw_layout/DrawToolBar.xml", 60) {}

CDrawToolBar::CDrawToolBar(const wchar_t* class_name, const wchar_t* layout, int bars_y)
    : m_colorBar(this, L"ColorBar", L"draw_layout/Color_Bar.xml", L"colorbtn", L"color"),
      m_widthBar(this, L"WidthBar", L"draw_layout/Width_Bar.xml", L"widthbtn", L"linewidth"),
      m_barsY(bars_y),
      m_className(class_name),
      m_layout(layout) {}

CDrawToolBar::~CDrawToolBar() {
  // Walks a copy, because OnStoreReleased erases from m_stores and would upset the iteration if it
  // were called during the loop.
  const std::set<CDrawObjMgr*> stores = m_stores;
  for (CDrawObjMgr* store : stores) {
    // A store may have been bound to another bar since, and that link must stay.
    if (store->toolbar() == this) store->SetToolBar(nullptr);
  }
  // Destroying the bar's window takes its child windows along, hence the fresh IsWindow checks on
  // both swatches.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_colorBar.GetHWND() && IsWindow(m_colorBar.GetHWND())) DestroyWindow(m_colorBar.GetHWND());
  if (m_widthBar.GetHWND() && IsWindow(m_widthBar.GetHWND())) DestroyWindow(m_widthBar.GetHWND());
}

// Can be called again: an existing window is returned as it is. Returns null when the window
// cannot be created.
HWND CDrawToolBar::CreateToolBar(HWND parent) {
  if (m_hWnd != nullptr) return m_hWnd;
  RegisterDrawObjectClasses();
  InstallDrawTextPrompt();
  if (Create(parent, L"", kToolBarStyle, kToolBarExStyle, 0, 0, 0, 0) == nullptr) return nullptr;
  // Needs the window's controls, so it follows Create. Index 0 is not used, and groups without a
  // button hold null.
  for (int g = 1; g <= 9; ++g) m_pGroupBtn[g] = kFirstGroupButton[g] ? Control(kFirstGroupButton[g]) : nullptr;
  m_widthBar.Create(m_hWnd, L"", kBarStyle, 0, 7, m_barsY, 11, 16);
  m_colorBar.Create(m_hWnd, L"", kBarStyle, 0, 74, m_barsY, 20, 16);
  ::MoveWindow(m_widthBar.GetHWND(), 7, m_barsY, 11, 16, TRUE);
  ::MoveWindow(m_colorBar.GetHWND(), 74, m_barsY, 20, 16, TRUE);
  // Nothing is being drawn yet, so there is nothing to stop.
  if (auto* stop = Control(L"stop")) stop->SetEnabled(false);
  return m_hWnd;
}

// Makes the store the target of later commands; null leaves the bar without one. Stores bound
// earlier stay in m_stores and keep their link to this bar until they are released or the bar is
// destroyed.
void CDrawToolBar::Bind(CDrawObjMgr* store) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  m_pStore = store;
  if (store) {
    m_stores.insert(store);
    store->SetToolBar(this);
  }
  UpdateColorWidthBtn();
}

// Must be called before a store dies, or the destructor and the button handlers would use a
// dangling pointer.
void CDrawToolBar::OnStoreReleased(CDrawObjMgr* store) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  m_stores.erase(store);
  if (m_pStore == store) m_pStore = nullptr;
}

DuiLib::CControlUI* CDrawToolBar::Control(const wchar_t* name) const {
  // FindControl is not const, hence the cast. The result is null for a name the layout lacks, so
  // callers check it.
  return const_cast<DuiLib::CPaintManagerUI&>(m_PaintManager).FindControl(name);
}

bool CDrawToolBar::IsToolBarVisible() { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }

void CDrawToolBar::UpdateColorWidthBtn() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  if (m_pStore == nullptr) return;
  const CDrawBase* selected = m_pStore->selected();
  // A selected object's own style wins over the defaults for new ones.
  const COLORREF colour = selected ? selected->Color() : m_pStore->default_color();
  const int width = selected ? selected->Width() : m_pStore->default_width();
  if (auto* c = m_colorBar.GetPaintManager().FindControl(L"colorbtn")) c->SetBkColor(ToolkitColour(colour));
  if (auto* w = m_widthBar.GetPaintManager().FindControl(L"widthbtn")) w->SetText(std::to_wstring(width).c_str());
}

void CDrawToolBar::RepaintChart() {
  if (m_pStore && m_pStore->owner()) m_pStore->owner()->Invalidate(nullptr);
}

void CDrawToolBar::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (msg.sType == L"click") {
    OnClick(name);
  } else if (msg.sType == L"itemclick") {
    // Width items also begin with "menu_", so they must be sorted out before the tool menu sees
    // them. "menu_width3" passes on "3".
    if (name.compare(0, std::size(kWidthItemPrefix) - 1, kWidthItemPrefix) == 0) {
      SetLineWidth(name.substr(std::size(kWidthItemPrefix) - 1));
    } else {
      SelectFromMenu(name);
    }
  }
}

LRESULT CDrawToolBar::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, bool& bHandled) {
  if (uMsg == kMsgChooseColor) {
    ChooseLineColor();
  } else if (uMsg == kMsgConfirmDeleteAll) {
    ConfirmDeleteAll();
  } else if (uMsg == kMsgEditText) {
    if (m_pStore) m_pStore->EditSelectedText();
  }
  // Left false even for the messages acted on above, so the window's normal handling continues.
  bHandled = false;
  return 0;
}

void CDrawToolBar::OnClick(const std::wstring& raw) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  // The lower-case copy is only for comparing. The raw name goes on to the methods that look up a
  // control or tool by it.
  const std::wstring name = Lower(raw);
  if (name == L"close_btn") {
    // Only hides the window; the bar and its bindings stay usable.
    ShowWindow(false, false);
    if (m_pStore && m_pStore->owner()) m_pStore->owner()->OnDrawToolBarClosed(1);
  } else if (name == L"delete") {
    if (m_pStore && m_pStore->selected()) m_pStore->DeleteSelected();
  } else if (name == L"delete_all") {
    ConfirmDeleteAll();
  } else if (name == L"color") {
    ChooseLineColor();
  } else if (name == L"linewidth") {
    ShowWidthMenu();
  } else if (name == L"stop") {
    // Leaves drawing mode with no tool chosen, and the button then disables itself until the next
    // tool is picked.
    if (m_pStore) m_pStore->SetTool(CDrawObjMgr::kModeEditing, 0);
    if (auto* stop = Control(L"stop")) stop->SetEnabled(false);
  } else if (name == L"show" || name == L"hide") {
    if (m_pStore == nullptr) return;
    const bool show = name == L"show";
    m_pStore->SetShown(show);
    RepaintChart();
    // Must follow SetShown, because it reads the store's new state.
    EnableToolButtons();
    // The two buttons share one role: only the one that would change the present state is visible.
    if (auto* c = Control(L"show")) c->SetVisible(!show);
    if (auto* c = Control(L"hide")) c->SetVisible(show);
  } else if (name.size() == 7 && name.compare(0, 6, L"select") == 0 && name[6] >= L'1' && name[6] <= L'9') {
    ShowToolMenu(raw, name[6] - L'0');
  } else {
    // Any name not matched above is tried as a tool button.
    SelectTool(raw);
  }
}

void CDrawToolBar::SelectTool(const std::wstring& name) {
  if (auto* stop = Control(L"stop")) stop->SetEnabled(true);
  const int tool = ToolOfButton(name);
  // A name that belongs to no tool leaves the store's mode as it was.
  if (tool != 0 && m_pStore) m_pStore->SetTool(CDrawObjMgr::kModeDrawing, tool);
}

// Makes the chosen tool the visible button of its group and starts it. Returns false, changing
// nothing, when the item has no matching button or its third character is not a digit from 1 to 9.
bool CDrawToolBar::SelectFromMenu(const std::wstring& item) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  if (item.size() <= kMenuPrefix) return false;
  const std::wstring button = item.substr(kMenuPrefix);
  DuiLib::CControlUI* chosen = Control(button.c_str());
  if (chosen == nullptr || button.size() < 3) return false;
  const int g = button[2] - L'0';
  if (g < 1 || g > 9) return false;
  if (m_pGroupBtn[g] != chosen) {
    if (m_pGroupBtn[g]) m_pGroupBtn[g]->SetVisible(false);
    chosen->SetVisible(true);
    // Keeps the record in step with the visible button; EnableToolButtons and the next swap depend
    // on it.
    m_pGroupBtn[g] = chosen;
  }
  if (auto* option = dynamic_cast<DuiLib::COptionUI*>(chosen)) option->Selected(true);
  SelectTool(button);
  return true;
}

void CDrawToolBar::OpenMenu(const std::wstring& layout, POINT screen) {
  auto* menu = new CSelectToolsMenuWnd();  // deletes itself when it closes
  menu->Init(nullptr, layout.c_str(), screen, &m_PaintManager);
}

void CDrawToolBar::ShowToolMenu(const std::wstring& name, int group) {
  DuiLib::CControlUI* select = Control(name.c_str());
  if (select == nullptr) return;
  // Control positions are relative to the window, while the menu wants screen coordinates. A
  // button at screen position (350, 210) opens its menu at (326, 234).
  POINT pt{select->GetPos().left, select->GetPos().top};
  ::ClientToScreen(m_hWnd, &pt);
  OpenMenu(L"draw_layout/menu_obj" + std::to_wstring(group) + L".xml", POINT{pt.x - 24, pt.y + 24});
}

void CDrawToolBar::ShowWidthMenu() {
  DuiLib::CControlUI* button = Control(L"linewidth");
  if (button == nullptr) return;
  POINT pt{button->GetPos().left, button->GetPos().top};
  ::ClientToScreen(m_hWnd, &pt);
  OpenMenu(L"draw_layout/menu_width.xml", POINT{pt.x, pt.y + 24});
}

void CDrawToolBar::SetLineWidth(const std::wstring& text) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  // The swatch shows the text as given, even when no store is bound.
  if (auto* w = m_widthBar.GetPaintManager().FindControl(L"widthbtn")) w->SetText(text.c_str());
  if (m_pStore == nullptr) return;
  int width = 0;
  for (wchar_t c : text) {
    // Reading stops at the first character that is not a digit, so "12px" gives 12 and a text
    // without leading digits gives 0. The limit also prevents overflow: "1234" stops at 123.
    if (c < L'0' || c > L'9' || width > 100) break;
    width = width * 10 + (c - L'0');
  }
  m_pStore->SetWidth(width);
  RepaintChart();
}

void CDrawToolBar::ChooseLineColor() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  // Static, so custom colours picked in one dialog are offered again in the next, whichever bar
  // opens it.
  static COLORREF custom[16] = {};
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = m_hWnd;
  cc.rgbResult = 0x00FFFFFF;
  cc.lpCustColors = custom;
  cc.Flags = CC_FULLOPEN | CC_RGBINIT;
  // Cancelling leaves both the swatch and the store unchanged.
  if (!ChooseColorW(&cc)) return;
  if (auto* c = m_colorBar.GetPaintManager().FindControl(L"colorbtn")) c->SetBkColor(ToolkitColour(cc.rgbResult));
  if (m_pStore) m_pStore->SetColor(cc.rgbResult);
}

void CDrawToolBar::ConfirmDeleteAll() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  // Prefers the chart's window as the dialog's owner and falls back to the bar when there is none.
  HWND owner = m_pStore && m_pStore->owner() ? m_pStore->owner()->GetHWND() : nullptr;
  if (owner == nullptr) owner = m_hWnd;
  ConfirmDeleteWnd dialog;
  // The store is checked again after the dialog, since it may have been released while the dialog
  // ran its own message loop.
  if (dialog.DoModal(owner) && m_pStore) m_pStore->DeleteAll();
}

void CDrawToolBar::EnableToolButtons() {
  // Tools are disabled only while a bound store hides its drawings; without a store they stay
  // enabled.
  const bool on = m_pStore == nullptr || m_pStore->shown();
  for (int g = 1; g <= 9; ++g) {
    if (m_pGroupBtn[g]) m_pGroupBtn[g]->SetEnabled(on);
    const std::wstring select = L"select" + std::to_wstring(g);
    if (auto* c = Control(select.c_str())) c->SetEnabled(on);
  }
  if (auto* c = Control(L"delete")) c->SetEnabled(on);
  if (auto* c = Control(L"delete_all")) c->SetEnabled(on);
}

// ---- CDrawToolBarFS ----

CDrawToolBarFS::CDrawToolBarFS() : CDrawToolBar(L"DrawToolBarFS", L"draw_layout/DrawToolBarFS.xml", 76) {}

// ---- the main window's pair ----

void SetMainDrawToolBars(CDrawToolBar* toolbar, CDrawToolBarFS* toolbar_fs) {
  g_toolbar = toolbar;
  g_toolbar_fs = toolbar_fs;
}

CDrawToolBar* MainDrawToolBar() { return g_toolbar; }
CDrawToolBarFS* MainDrawToolBarFS() { return g_toolbar_fs; }

// Binds the store to the main bar and shows or hides that bar. Returns null, binding nothing,
// while the bar or its window does not exist. Binding happens even when the bar is to be hidden.
CDrawToolBar* AttachMainDrawToolBar(CDrawObjMgr* store, bool show) {
  CDrawToolBar* toolbar = g_toolbar;
  if (toolbar == nullptr || toolbar->GetHWND() == nullptr) return nullptr;
  toolbar->Bind(store);
  if (show) {
    ::ShowWindow(toolbar->GetHWND(), SW_SHOWNOACTIVATE);
    // Only one of the two bars should be on screen, so showing this one hides the other.
    if (g_toolbar_fs && g_toolbar_fs->GetHWND()) ::ShowWindow(g_toolbar_fs->GetHWND(), SW_HIDE);
  } else {
    ::ShowWindow(toolbar->GetHWND(), SW_HIDE);
  }
  return toolbar;
}
