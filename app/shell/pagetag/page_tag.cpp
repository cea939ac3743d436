/*
 * Builds a strip tab from a descriptor and carries out what the user does with it. The tab's tag
 * holds a pointer to its item, and the strip's tag holds the index of the current tab, so event
 * callbacks need only the tab to find both. Attach has to come before Create, because BuildTab
 * fails without a bar. Closing runs in a fixed order: the tab is cut off from its item, its
 * removal is posted, the neighbour is activated, the close is reported and the item is deleted
 * last.
 */
#include "app/shell/pagetag/page_tag.h"

#include <atomic>
#include <memory>

#include "shell/cc_control_menu.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace pagetag {

const wchar_t kPageTagGroup[] = L"global_page_tag";
const wchar_t kTagMenuLayout[] = L"menu_layout/hideItems_menu.xml";
const wchar_t kTagMenuCloseCurrent[] = L"关闭当前页面";
const wchar_t kTagMenuCloseAll[] = L"全部关闭";

namespace {

// Counting starts at 1, so no descriptor draws the field's default of 0. Only the default
// constructor draws a number; copying a descriptor keeps the one it has.
std::atomic<uint64_t> g_next_sequence{1};

// Attributes common to both templates. The group named here is replaced in BuildTab by one that
// ends in the descriptor's suffix.
#define QRVL_PAGETAG_COMMON                                                                                  \
  L"closebtnsize=\"16,16\" padding=\"0,0,0,0\" valign=\"center\" align=\"left\" textpadding=\"30,0,0,0\" " \
  L"font=\"1400\" textcolor=\"#FFBCBFC4\" hottextcolor=\"#FFFFFFFF\" pushedtextcolor=\"#FFFFFFFF\" "       \
  L"selectedtextcolor=\"#FFFFFFFF\" bordercolor=\"#FF0C0E17\" rightbordersize=\"1\" "                     \
  L"closebtnpadding=\"0,4,9,0\" bkcolor=\"#FF1C1D21\" hotbkcolor=\"#FF414349\" pushedbkcolor=\"#FF414349\" " \
  L"selectedbkcolor=\"#FF414349\" endellipsis=\"true\" "                                                   \
  L"closebtnnormalimage=\"res='util/pagetag_close.png' source='0,0,16,16'\" "                            \
  L"closebtnhotimage=\"res='util/pagetag_close.png' source='16,0,32,16'\" "                              \
  L"closebtnpushedimage=\"res='util/pagetag_close.png' source='32,0,48,16'\" "                           \
  L"group=\"global_page_tag\" width=\"140\" "

const wchar_t kHomeTabTemplate[] =
    L"<Window><CloseTab " QRVL_PAGETAG_COMMON
    L"drag=\"false\" tabtype=\"0\" "
    L"foreimage=\"file = 'util/pagetag_home.png' dest = '10,20,24,34' source='0,0,14,14'\"/></Window>";
const wchar_t kOtherTabTemplate[] =
    L"<Window><CloseTab " QRVL_PAGETAG_COMMON
    L"drag=\"true\" tabtype=\"1\" "
    L"foreimage=\"file = 'util/pagetag.png' dest = '4,0,18,14' source='14,0,28,14'\"/></Window>";

#undef QRVL_PAGETAG_COMMON

// Every tab's events look up its item through the tab, so a closed tab (item cleared) or one
// whose item is gone does nothing.
bool OnTabClose(void* param) {
  auto* tab = static_cast<CCloseTabUI*>(param);
  if (PageItemBase* item = PageItemBase::FromTab(tab)) item->CloseTab(tab);
  return true;
}

bool OnTabMenu(void* param) {
  auto* tab = static_cast<CCloseTabUI*>(param);
  if (PageItemBase* item = PageItemBase::FromTab(tab)) item->ShowTagMenu(tab);
  return true;
}

}  // namespace

tagPageTagData::tagPageTagData() : sequence(g_next_sequence.fetch_add(1)) {}

// Cuts without reporting it: a code of 130 characters keeps its first 127.
void tagPageTagData::SetCode(const std::wstring& code) { stock.code = code.substr(0, kMaxTagCodeChars); }

void tagPageTagData::SetUrl(const std::wstring& url) { web.url = url.substr(0, kMaxTagUrlChars); }

void PageItemBase::Attach(CTagTabLayoutUI* bar, ITagRemoveHandler* remover, ITagActiveHandler* activator,
                          ITagQueryHandler* query) {
  bar_ = bar;
  remover_ = remover;
  activator_ = activator;
  query_ = query;
}

// BuildTab stores the pointer and CloseTab zeroes it, so a tab being closed yields null here
// although it is still in the strip.
PageItemBase* PageItemBase::FromTab(CCloseTabUI* tab) {
  return tab ? reinterpret_cast<PageItemBase*>(tab->GetTag()) : nullptr;
}

int PageItemBase::CurrentIndex(CTagTabLayoutUI* bar) { return bar ? static_cast<int>(bar->GetTag()) : -1; }

void PageItemBase::SetCurrentIndex(CTagTabLayoutUI* bar, int index) {
  if (bar) bar->SetTag(static_cast<UINT_PTR>(index));
}

// Works on the descriptor's tab, not on tab_, and leaves title_ alone; UpdateTitle is what changes
// the stored title.
bool PageItemBase::Activate(const tagPageTagData& data) {
  if (!IsSame(data) || !data.tab) return false;
  data.tab->SetName(data.title.c_str());
  data.tab->SetText(data.title.c_str());
  data.tab->SetToolTip(data.title.c_str());
  data.tab->Selected(true);
  return true;
}

// The title is stored even when no tab has been built yet.
void PageItemBase::UpdateTitle(const tagPageTagData& data) {
  title_ = data.title;
  if (!tab_) return;
  tab_->SetName(title_.c_str());
  tab_->SetText(title_.c_str());
  tab_->SetToolTip(title_.c_str());
  // The strip finds a hidden detail tab by its name and its code.
  if (IsStockTagKind(data.kind)) tab_->SetUserData(data.stock.code.c_str());
}

tagPageTagData* PageItemBase::GetTagData() { return query_ ? query_->QueryTagData(this) : nullptr; }

bool PageItemBase::BuildTab(tagPageTagData& data) {
  if (!bar_ || !bar_->GetManager()) return false;
  // The comparison ignores case, and an empty resource text never matches, so an untitled tag
  // cannot become the home tab.
  const std::wstring home = StringBundle::GetText(L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE");
  const bool isHome = !home.empty() && wcscasecmp(data.title.c_str(), home.c_str()) == 0;
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* built =
      builder.Create(isHome ? kHomeTabTemplate : kOtherTabTemplate, nullptr, nullptr, bar_->GetManager());
  auto* tab = built ? static_cast<CCloseTabUI*>(built->GetInterface(L"CloseTab")) : nullptr;
  // Whatever was built without being a CloseTab has no parent yet, so it is deleted here.
  if (!tab) {
    delete built;
    return false;
  }
  tab_ = tab;
  title_ = data.title;
  tab->SetText(title_.c_str());
  tab->SetName(title_.c_str());
  tab->SetToolTip(title_.c_str());
  tab->SetGroup((std::wstring(kPageTagGroup) + L"_" + data.groupSuffix).c_str());
  if (IsStockTagKind(data.kind)) tab->SetUserData(data.stock.code.c_str());
  tab->OnCloseClick += OnTabClose;
  tab->OnRightClick += OnTabMenu;
  tab->SetTag(reinterpret_cast<UINT_PTR>(this));
  // Only a tag that is both a market page and titled as home goes without the double-click
  // handler; another kind with that title still closes on double-click.
  if (data.kind != kTagMarket || !isHome) {
    tab->OnDoubleClick += OnTabClose;
    const int count = bar_->GetCount();
    if (count > 0) {
      // The new tab goes right of the current one: with current 0 of 3 tabs it lands at 1. An
      // index left too high, say 5 of 3, gives 6 and is brought down to 3, which appends.
      int at = CurrentIndex(bar_) + 1;
      if (at < 0 || at > count) at = count;
      bar_->AddAt(tab, at);
    } else {
      bar_->Add(tab);
    }
  } else {
    tab->SetCloseBtnSize(SIZE{0, 0});
    tab->SetCloseBtnPadding(RECT{0, 0, 0, 0});
    tab->SetAttribute(L"closebtnnormalimage", L"");
    tab->SetAttribute(L"closebtnhotimage", L"");
    bar_->Add(tab);
  }
  tab->Selected(true);
  // Looked up after insertion, when the tab has its final position.
  SetCurrentIndex(bar_, bar_->GetItemIndex(tab));
  data.tab = tab;
  return true;
}

// Returns at once for a tab whose tag is already zero, so a second close event, such as one
// arriving before the posted removal, has no effect.
void PageItemBase::CloseTab(CCloseTabUI* tab) {
  if (!tab || FromTab(tab) == nullptr || !bar_) return;
  CTagTabLayoutUI* bar = bar_;
  ITagActiveHandler* activator = activator_;
  ITagRemoveHandler* remover = remover_;
  const int current = CurrentIndex(bar);
  const int self = bar->GetItemIndex(tab);
  DuiLib::CControlUI* neighbour = bar->GetItemAt(current);
  // If another tab is current, that one is activated again. If the closed tab is current, its left
  // neighbour is chosen: closing 2 picks 1, while closing 0 finds none and activates nobody.
  if (!neighbour || neighbour == tab) neighbour = self > 0 ? bar->GetItemAt(self - 1) : nullptr;
  tab->SetTag(0);
  tab->SetVisible(false);
  // The strip removes (and destroys) the tab after this event has returned.
  if (DuiLib::CPaintManagerUI* pm = bar->GetManager())
    pm->SendNotify(bar, L"customclosetabmsg", reinterpret_cast<WPARAM>(tab), 0, true);
  // Allows ahead of time for the posted removal: with 3 current, closing 1 makes the current index
  // 2. Closing the current tab itself leaves the index unchanged here.
  if (self >= 0 && self < current) SetCurrentIndex(bar, current - 1);
  auto* neighbourTab = neighbour ? static_cast<CCloseTabUI*>(neighbour->GetInterface(L"CloseTab")) : nullptr;
  if (PageItemBase* next = FromTab(neighbourTab)) {
    if (activator) activator->OnTagActive(next, 0, 0);
  }
  if (activator) activator->OnTagClose(this);
  // Deletes this item: nothing of it is touched after.
  if (remover) remover->RemoveTag(this);
}

void PageItemBase::ShowTagMenu(CCloseTabUI* tab) {
  if (!tab || !bar_ || !bar_->GetManager()) return;
  DuiLib::CPaintManagerUI* pm = bar_->GetManager();
  HWND window = pm->GetPaintWindow();
  RECT rc = tab->GetPos();
  POINT at{rc.left, rc.bottom};
  ClientToScreen(window, &at);
  auto* menu = new CCControlMenu();
  const std::shared_ptr<const bool> alive = menu->AliveFlag();
  menu->Init(nullptr, kTagMenuLayout, at, pm, nullptr, DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  if (!*alive || !menu->GetMenuUI()) return;  // no window: the menu freed itself; no layout: nothing to add to
  // Clears what the layout brought along, so that the menu holds just the two entries added below.
  menu->RemoveAllItems();
  const UINT_PTR tag = reinterpret_cast<UINT_PTR>(tab);
  DuiLib::CMenuElementUI* closeCurrent = menu->AddItem(kTagMenuCloseCurrent, 110, 25, tag);
  DuiLib::CMenuElementUI* closeAll = menu->AddItem(kTagMenuCloseAll, 110, 25, tag);
  // The menu dies with the bar's window. A tab that left the strip while the menu was open is
  // left alone; one closed but not yet removed has no item and is left alone too.
  CTagTabLayoutUI* bar = bar_;
  // Captures the window and the bar instead of this, because the item may be deleted while the
  // menu is open.
  menu->OnItemEvent.Add(menu, [closeCurrent, closeAll, window, bar](void* param) {
    auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
    if (!msg || msg->sType != DUI_MSGTYPE_ITEMCLICK) return true;
    if (msg->pSender == closeCurrent) {
      auto* clicked = reinterpret_cast<CCloseTabUI*>(closeCurrent->GetTag());
      // Membership is checked first because FromTab reads through the pointer.
      if (bar->GetItemIndex(clicked) < 0) return true;
      if (PageItemBase* item = FromTab(clicked)) item->CloseTab(clicked);
    } else if (msg->pSender == closeAll) {
      if (global::IPageTagHandler* handler = FindPageTagHandler(window)) handler->CloseAllPageTags();
    }
    return true;
  });
}

// Index, title and value play no part, so a request that differs only in those reuses the tag.
bool MarketBiz::IsSame(const tagPageTagData& data) const {
  return data.kind == kTagMarket && data.market.pageType == pageType_;
}

// Accepting both kinds lets one tag switch between a stock and an index.
bool SingleDetailTag::IsSame(const tagPageTagData& data) const {
  return data.kind == kTagSingleStock || data.kind == kTagIndex;
}

bool BlockDetailTag::IsSame(const tagPageTagData& data) const { return data.kind == kTagBlock; }

bool WebLayout::IsSame(const tagPageTagData& data) const {
  return data.kind == kTagWeb && data.web.layoutId == layoutId_;
}

}  // namespace pagetag
