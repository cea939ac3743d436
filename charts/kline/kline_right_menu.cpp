/*
 * Builds the chart's context menu from a snapshot of the chart's state and reports the chosen
 * entry back to the chart. Init loads the XML layout, removes the entries that do not apply, adds
 * the plate sub-items and only then attaches the handlers. Opening a sub-menu goes through
 * OnMenuNotify to OnPopChildMenu, which preselects the current setting. A click is packed into a
 * KLineRightMenuInfo and sent as a "kline_right_menu" notification. Each item's user data holds
 * the name of its top-level entry, which both paths use to tell the entries apart.
 */
#include "charts/kline/kline_right_menu.h"

#include <map>

#include "data_center/store/stock_category.h"
#include "platform/respack/string_bundle.h"

namespace {

DuiLib::CMenuElementUI* KrmAsItem(DuiLib::CControlUI* control) {
  return control ? static_cast<DuiLib::CMenuElementUI*>(control->GetInterface(L"MenuElement")) : nullptr;
}

void KrmSelect(DuiLib::CMenuWnd* sub, int index) {
  DuiLib::CMenuUI* list = sub ? sub->GetMenuUI() : nullptr;
  // Out-of-range rows are ignored, so the -1 from PeriodIndex or QXIndex simply selects nothing.
  if (!list || index < 0 || index >= list->GetCount()) return;
  if (DuiLib::CMenuElementUI* item = KrmAsItem(list->GetItemAt(index))) item->Select(true);
}

}  // namespace

CMenuKLineRight::CMenuKLineRight(Args args) : args_(std::move(args)) {}

// Translates a period into its row in the period sub-menu: 100 is row 0, period 0 is row 2, and 6
// has no row and gives -1. The table has to stay in step with the order of the rows in the layout.
int CMenuKLineRight::PeriodIndex(int period) {
  static const std::map<int, int> kIndex = {{100, 0}, {101, 1}, {0, 2}, {1, 3}, {2, 4},  {3, 5},
                                            {4, 6},   {5, 7},   {7, 8}, {8, 9}, {9, 10}, {10, 11}};
  const auto it = kIndex.find(period);
  return it == kIndex.end() ? -1 : it->second;
}

int CMenuKLineRight::QXIndex(int type) {
  static const std::map<int, int> kIndex = {{0, 0}, {1, 1}, {2, 2}};
  const auto it = kIndex.find(type);
  return it == kIndex.end() ? -1 : it->second;
}

// Searches the top level only, not the sub-items; null when the name is absent.
DuiLib::CMenuElementUI* CMenuKLineRight::FindItem(const wchar_t* name) const {
  DuiLib::CMenuUI* list = GetMenuUI();
  for (int i = 0; list && i < list->GetCount(); ++i) {
    DuiLib::CMenuElementUI* item = KrmAsItem(list->GetItemAt(i));
    if (item && item->GetName() == name) return item;
  }
  return nullptr;
}

void CMenuKLineRight::Init(HWND, const wchar_t* xml, int x, int y, DuiLib::CPaintManagerUI* owner, DWORD flags) {
  // The local copy of the flag outlives the menu. The base Init may end with this object gone, so
  // the flag is checked before any member is used again.
  const std::shared_ptr<const bool> alive = alive_;
  CMenuWnd::Init(nullptr, xml, POINT{x, y}, owner, nullptr, flags);
  if (!*alive) return;
  DuiLib::CMenuUI* list = GetMenuUI();
  if (!list) return;
  static const wchar_t* const kRequired[] = {L"menu_add",       L"menu_delete",    L"menu_qx",
                                             L"menu_showcross", L"menu_hidecross", L"menu_overlay",
                                             L"menu_set_color", L"menu_set_width", L"menu_delete_obj",
                                             L"menu_edit_text", L"menu_his_timeline"};
  // If one of these entries is missing, Init stops before pruning or attaching handlers. Passing
  // this check also guarantees that menu_add is found below.
  for (const wchar_t* name : kRequired) {
    if (!FindItem(name)) return;
  }
  auto remove = [&](const wchar_t* name) {
    if (DuiLib::CMenuElementUI* item = FindItem(name)) list->Remove(item);
  };
  if (!args_.drawSelected) {
    for (const wchar_t* name : {L"menu_set_color", L"menu_set_width", L"menu_edit_text", L"menu_delete_obj"}) {
      remove(name);
    }
  } else if (!args_.textObject) {
    remove(L"menu_edit_text");
  }
  if (!args_.overlayAllowed) remove(L"menu_overlay");
  if (!args_.zxgAllowed) {
    remove(L"menu_add");
    remove(L"menu_delete");
  } else if (args_.notInZxg) {
    remove(L"menu_delete");
    DuiLib::CMenuElementUI* add = FindItem(L"menu_add");
    // With two or more plates each becomes a sub-item. All share one click name, so the tag
    // carrying the plate id is what tells them apart.
    if (args_.plates.size() >= 2) {
      const std::wstring clickId = StringBundle::GetText(L"IDR_CLICKID_KLINE_ADDZX");
      for (const Plate& plate : args_.plates) {
        auto* sub = new DuiLib::CMenuElementUI();
        sub->SetFixedHeight(26);
        sub->SetName(clickId.c_str());
        sub->SetText(plate.name.c_str());
        sub->SetTag(static_cast<UINT_PTR>(plate.id));
        add->Add(sub);
      }
    }
  } else {
    remove(L"menu_add");
  }
  if (!args_.crossAllowed) {
    remove(L"menu_showcross");
    remove(L"menu_hidecross");
  } else {
    remove(args_.crossOn ? L"menu_showcross" : L"menu_hidecross");
  }
  if (!stockcategory::Is_A_stock(args_.market, args_.code) && !stockcategory::Is_B_stock(args_.market, args_.code)) {
    remove(L"menu_qx");
  }
  if (!args_.hisTimelineAllowed) remove(L"menu_his_timeline");
  // Runs after all removals and additions, so the plate sub-items get handlers too. Unnamed
  // entries are skipped along with their sub-items.
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CMenuElementUI* item = KrmAsItem(list->GetItemAt(i));
    if (!item || item->GetName().IsEmpty()) continue;
    const DuiLib::CDuiString name = item->GetName();
    for (DuiLib::CMenuElementUI* sub : item->SubItems()) {
      sub->SetUserData(name);
      sub->OnNotify.Add(this, [this](void* p) { return OnMenuNotify(p); });
    }
    item->SetUserData(name);
    item->OnNotify.Add(this, [this](void* p) { return OnMenuNotify(p); });
  }
  ResizeMenu();
}

void CMenuKLineRight::OnPopChildMenu(DuiLib::TNotifyUI& msg) {
  auto* sub = reinterpret_cast<DuiLib::CMenuWnd*>(msg.wParam);
  const std::wstring owner = msg.pSender->GetUserData().GetData();
  if (owner == L"menu_cycle") {
    KrmSelect(sub, PeriodIndex(args_.period));
  } else if (owner == L"menu_qx") {
    KrmSelect(sub, QXIndex(args_.qxType));
  } else if (owner == L"menu_set_width") {
    // Widths start at 1 and rows at 0, so width 3 selects row 2.
    KrmSelect(sub, args_.lineWidth - 1);
  } else if (owner == L"menu_showgap") {
    DuiLib::CMenuUI* list = sub ? sub->GetMenuUI() : nullptr;
    // Gap 0 is the last row and gap n is row n - 1: with five rows, gap 0 selects row 4 and gap 3
    // row 2.
    if (list) KrmSelect(sub, args_.gap == 0 ? list->GetCount() - 1 : args_.gap - 1);
  }
}

bool CMenuKLineRight::OnMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || !args_.chart) return false;
  if (msg->sType == L"POP_CHILD_MENU") {
    OnPopChildMenu(*msg);
  } else if (msg->sType == DUI_MSGTYPE_ITEMCLICK) {
    if (!GetMenuUI()) return false;
    KLineRightMenuInfo info;
    info.market = args_.market;
    info.code = args_.code;
    // For a plate sub-item, itemName is "menu_add", tag the shared click name, text the plate name
    // and userData the plate id.
    info.itemName = msg->pSender->GetUserData().GetData();
    info.tag = msg->pSender->GetName().GetData();
    info.text = msg->pSender->GetText().GetData();
    info.userData = static_cast<int32_t>(msg->pSender->GetTag());
    DuiLib::TNotifyUI out;
    out.sType = L"kline_right_menu";
    out.pSender = args_.chart;
    // `info` lives on this stack frame and the notification is sent synchronously, so a receiver
    // must copy whatever it keeps.
    out.lParam = reinterpret_cast<LPARAM>(&info);
    // A chart without a paint manager gets the same message through a direct OnNotify call.
    if (DuiLib::CPaintManagerUI* pm = args_.chart->GetManager()) {
      pm->SendNotify(out, false);
    } else {
      args_.chart->OnNotify(&out);
    }
  }
  return true;
}
