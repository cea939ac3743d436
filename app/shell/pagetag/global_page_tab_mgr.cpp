/*
 * Keeps a list of tag descriptors, each with the item that drives its tab, and routes tab events
 * to the handler stored in the descriptor. ShowPageTag finds or creates an entry, merges the new
 * data and activates it; a selection in the bar goes the other way, through Notify and OnTagActive
 * to the page's handler. The history holds sequence numbers, not pointers, with the current tag
 * last, so it can be checked after handlers have changed the list. When a tag closes, its handler
 * must be called before its entry is erased, since the call needs the stored descriptor.
 */
#include "app/shell/pagetag/global_page_tab_mgr.h"

#include <algorithm>

#include "shell/shortcut_mgr.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace pagetag {

namespace {

// The first or the second operation of the descriptor's kind handler.
void CallKindHandler(const tagPageTagData& d, bool active) {
  // A descriptor without a handler for its kind is skipped silently, so tags may be stored without
  // one. The three stock kinds share the market and code fields but each has its own handler
  // pointer.
  switch (d.kind) {
    case kTagMarket:
      if (!d.market.handler) return;
      if (active) d.market.handler->OnTagActive(d.market.index, d.market.pageType);
      else d.market.handler->OnTagNavigateClose(d.market.index, d.market.pageType);
      return;
    case kTagSingleStock:
      if (!d.stock.singleHandler) return;
      if (active) d.stock.singleHandler->OnTagActive(d.stock.market, d.stock.code);
      else d.stock.singleHandler->OnTagHide(d.stock.market, d.stock.code);
      return;
    case kTagBlock:
      if (!d.stock.blockHandler) return;
      if (active) d.stock.blockHandler->OnTagActive(d.stock.market, d.stock.code);
      else d.stock.blockHandler->OnTagHide(d.stock.market, d.stock.code);
      return;
    case kTagIndex:
      if (!d.stock.indexHandler) return;
      if (active) d.stock.indexHandler->OnTagActive(d.stock.market, d.stock.code);
      else d.stock.indexHandler->OnTagHide(d.stock.market, d.stock.code);
      return;
    case kTagWeb:
      if (!d.web.handler) return;
      if (active) d.web.handler->OnTagActive(d.web.layoutId, d.web.url, d.web.flag);
      else d.web.handler->OnTagClosed(d.web.layoutId, d.web.url, d.web.flag);
      return;
    default:
      return;
  }
}

}  // namespace

GlobalPageTabMgr::GlobalPageTabMgr() = default;

GlobalPageTabMgr::~GlobalPageTabMgr() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The paint manager keeps a raw pointer to this notifier, so it must be withdrawn before the
  // object goes away.
  if (bar_ && bar_->GetManager()) bar_->GetManager()->RemoveNotifier(this);
  // Tabs that stay in a living bar must not point at the items deleted here.
  for (StoredTag& t : tags_) {
    if (bar_ && t.data.tab && bar_->GetItemIndex(t.data.tab) >= 0) t.data.tab->SetTag(0);
  }
  tags_.clear();
  history_.clear();
}

void GlobalPageTabMgr::SetTagBar(CTagTabLayoutUI* bar) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Unregistering from the old bar comes before bar_ is overwritten, as the old paint manager can
  // only be reached through it. A null bar just detaches.
  if (bar_ && bar_->GetManager()) bar_->GetManager()->RemoveNotifier(this);
  bar_ = bar;
  if (bar_ && bar_->GetManager()) bar_->GetManager()->AddNotifier(this);
}

const std::wstring& GlobalPageTabMgr::GetGroupId() {
  // The full address, so two managers never share a group on 64 bits.
  if (groupId_.empty()) groupId_ = std::to_wstring(reinterpret_cast<uintptr_t>(this));
  return groupId_;
}

// Sameness is decided by the item's IsSame, not by comparing descriptors, so each tag type defines
// what counts as the same page.
std::list<GlobalPageTabMgr::StoredTag>::iterator GlobalPageTabMgr::FindStored(const tagPageTagData& data) {
  return std::find_if(tags_.begin(), tags_.end(),
                      [&](const StoredTag& t) { return t.owned && t.owned->IsSame(data); });
}

tagPageTagData* GlobalPageTabMgr::FindPageTag(const tagPageTagData& data) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  auto it = FindStored(data);
  // The address stays valid while other tags come and go, because list nodes do not move; it dies
  // when this tag is erased.
  return it == tags_.end() ? nullptr : &it->data;
}

tagPageTagData* GlobalPageTabMgr::QueryTagData(PageItemBase* item) {
  if (!item) return nullptr;
  for (StoredTag& t : tags_) {
    if (item->IsSame(t.data)) return &t.data;
  }
  return nullptr;
}

// Compares addresses only and never dereferences item, so it can be asked about a pointer whose
// item may already be deleted. QueryTagData cannot, since it calls IsSame on the item.
tagPageTagData* GlobalPageTabMgr::OwnedData(PageItemBase* item) {
  for (StoredTag& t : tags_) {
    if (item && t.owned.get() == item) return &t.data;
  }
  return nullptr;
}

tagPageTagData* GlobalPageTabMgr::FindBySequence(uint64_t sequence) {
  for (StoredTag& t : tags_) {
    if (t.data.sequence == sequence) return &t.data;
  }
  return nullptr;
}

void GlobalPageTabMgr::ForgetHistory(uint64_t sequence) {
  history_.erase(std::remove(history_.begin(), history_.end(), sequence), history_.end());
}

HWND GlobalPageTabMgr::BarWindow() const {
  return bar_ && bar_->GetManager() ? bar_->GetManager()->GetPaintWindow() : nullptr;
}

bool GlobalPageTabMgr::ShowPageTag(const tagPageTagData& data) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (FindStored(data) == tags_.end()) {
    // Creation works on a copy because it fills in the group suffix and the item pointer, and the
    // caller's descriptor is const. Nothing is stored if it fails, and the second lookup then
    // returns false.
    tagPageTagData copy = data;
    std::unique_ptr<PageItemBase> owned;
    if (CreateTagItem(copy, &owned)) tags_.push_back(StoredTag{copy, std::move(owned)});
  }
  auto it = FindStored(data);
  if (it == tags_.end()) return false;
  UpdateTagData(it->data, data);
  const bool shown = ActivateTag(it->data);
  HWND window = BarWindow();
  // Only windows other than the main one take the current tag's title as their caption.
  if (shown && window && window != ShortcutMgr::GetInstance()->GetMainWnd())
    SetWindowTextW(window, it->data.title.c_str());
  return shown;
}

bool GlobalPageTabMgr::CreateTagItem(tagPageTagData& data, std::unique_ptr<PageItemBase>* owned) {
  if (data.groupSuffix.empty()) data.groupSuffix = GetGroupId();
  std::unique_ptr<PageItemBase> item;
  switch (data.kind) {
    case kTagMarket:
      item = std::make_unique<MarketBiz>(data.market.pageType, data.market.index, data.value);
      break;
    case kTagSingleStock:
    case kTagIndex:
      item = std::make_unique<SingleDetailTag>();
      break;
    case kTagBlock:
      item = std::make_unique<BlockDetailTag>();
      break;
    case kTagWeb:
      item = std::make_unique<WebLayout>(data.web.layoutId, data.web.url);
      break;
    default:
      return false;
  }
  // The item gets its bar and callbacks before Create, which builds the tab.
  item->Attach(bar_, this, this, this);
  data.item = item.get();
  if (!item->Create(data)) {
    // The local item is destroyed on return, so the descriptor must not keep its address.
    data.item = nullptr;
    return false;
  }
  *owned = std::move(item);
  return true;
}

void GlobalPageTabMgr::UpdateTagData(tagPageTagData& stored, const tagPageTagData& update) {
  // Kinds must match, except that one stock kind may turn into another: a single-stock tag can
  // become a block or index tag in place and keeps its existing item.
  if (stored.kind != update.kind && !(IsStockTagKind(stored.kind) && IsStockTagKind(update.kind))) return;
  // An empty title means no change. Market and web tags also keep the handler they were created
  // with; only stock tags take over new ones.
  if (!update.title.empty()) stored.title = update.title;
  if (stored.kind == kTagMarket) {
    stored.market.index = update.market.index;
  } else if (IsStockTagKind(stored.kind)) {
    stored.stock.market = update.stock.market;
    stored.SetCode(update.stock.code);
    stored.stock.singleHandler = update.stock.singleHandler;
    stored.stock.blockHandler = update.stock.blockHandler;
    stored.stock.indexHandler = update.stock.indexHandler;
    stored.kind = update.kind;
    if (stored.item) stored.item->UpdateTitle(stored);
  } else if (stored.kind == kTagWeb) {
    stored.SetUrl(update.web.url);
    stored.web.flag = update.web.flag;
  }
}

bool GlobalPageTabMgr::ActivateTag(tagPageTagData& stored) {
  if (!stored.item) return true;
  // Removing the old entry first keeps each sequence in the history once. With history 1, 2, 3,
  // activating 1 gives 2, 3, 1.
  ForgetHistory(stored.sequence);
  history_.push_back(stored.sequence);
  return stored.item->Activate(stored);
}

// Only calls the handler. The history moves when the handler in turn shows its tag through
// ShowPageTag, as WebTagPanels::Activate does.
void GlobalPageTabMgr::OnTagActive(PageItemBase* item, int, int) {
  if (tagPageTagData* d = QueryTagData(item)) CallKindHandler(*d, true);
}

void GlobalPageTabMgr::OnTagClose(PageItemBase* item) {
  if (tagPageTagData* d = QueryTagData(item)) CallKindHandler(*d, false);
}

void GlobalPageTabMgr::Erase(PageItemBase* item) {
  for (auto it = tags_.begin(); it != tags_.end(); ++it) {
    if (it->owned.get() == item) {
      ForgetHistory(it->data.sequence);
      tags_.erase(it);
      return;
    }
  }
}

PageItemBase* GlobalPageTabMgr::RemoveTag(PageItemBase* item) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  tagPageTagData* d = QueryTagData(item);
  if (!d) return nullptr;
  ForgetHistory(d->sequence);
  auto it = FindStored(*d);
  if (it == tags_.end()) return nullptr;
  // The neighbour is taken before the erase invalidates the iterator. The result is the following
  // tag in list order, or null when the last one was removed.
  auto next = std::next(it);
  PageItemBase* after = next == tags_.end() ? nullptr : next->owned.get();
  Erase(it->owned.get());
  return after;
}

void GlobalPageTabMgr::RemoveFromBar(CCloseTabUI* tab) {
  if (!bar_ || !tab || bar_->GetItemIndex(tab) < 0) return;
  const int self = bar_->GetItemIndex(tab);
  const int current = PageItemBase::CurrentIndex(bar_);
  bar_->Remove(tab);
  // Tabs behind the removed one move down by one, so the stored index must follow: with current 3,
  // removing tab 1 makes it 2. Both indexes are therefore read before the removal.
  if (self < current) PageItemBase::SetCurrentIndex(bar_, current - 1);
}

void GlobalPageTabMgr::Notify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!bar_) return;
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = msg.pSender ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option")) : nullptr;
    if (!option || !option->IsSelected()) return;
    // The paint manager reports selections from every option in its window, so the group name is
    // what tells this manager's tabs from the rest.
    if (std::wstring(option->GetGroup()).find(GetGroupId()) == std::wstring::npos) return;
    const int index = bar_->GetItemIndex(option);
    if (index < 0) return;
    // The index is stored before the handler runs, so a handler that opens or shows tags already
    // sees the new current tab.
    PageItemBase::SetCurrentIndex(bar_, index);
    auto* tab = static_cast<CCloseTabUI*>(option->GetInterface(L"CloseTab"));
    if (PageItemBase* item = PageItemBase::FromTab(tab)) OnTagActive(item, 0, 0);
  } else if (msg.sType == L"customclosetabmsg" && msg.pSender == bar_) {
    auto* tab = reinterpret_cast<DuiLib::CControlUI*>(msg.wParam);
    // The control pointer comes from a message parameter, so it is used only if the bar still
    // contains it.
    if (bar_->GetItemIndex(tab) < 0) return;
    bar_->Remove(tab);
    HWND window = BarWindow();
    if (bar_->GetCount() == 0 && window && window != ShortcutMgr::GetInstance()->GetMainWnd())
      PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

bool GlobalPageTabMgr::GoBack() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (history_.size() < 2) return false;
  auto current = std::find_if(tags_.begin(), tags_.end(),
                              [&](const StoredTag& t) { return t.data.sequence == history_.back(); });
  if (current == tags_.end() || current == tags_.begin()) return false;
  const uint64_t currentSequence = current->data.sequence;
  // The tag to return to is the one before the current in list order, not the previous history
  // entry. Sequences are saved because the handler called next may erase tags and invalidate the
  // iterator.
  const uint64_t beforeSequence = std::prev(current)->data.sequence;
  OnTagActive(std::prev(current)->owned.get(), 0, 0);
  ForgetHistory(beforeSequence);
  history_.push_back(beforeSequence);
  // The handler may have closed tags: look the current one up again.
  tagPageTagData* closing = FindBySequence(currentSequence);
  if (!closing) return true;
  PageItemBase* item = closing->item;
  RemoveFromBar(closing->tab);
  // The handler is told while the descriptor is still stored; RemoveTag then deletes the item.
  OnTagClose(item);
  RemoveTag(item);
  return true;
}

bool GlobalPageTabMgr::SelectNextTag() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (history_.size() < 2 || !bar_) return false;
  tagPageTagData* current = FindBySequence(history_.back());
  if (!current || !current->tab) return false;
  const int at = bar_->GetItemIndex(current->tab);
  if (at < 0 || bar_->GetCount() == 0) return false;
  // Follows the bar's order and wraps round: with three tabs, index 2 is followed by index 0.
  DuiLib::CControlUI* next = bar_->GetItemAt(at + 1 < bar_->GetCount() ? at + 1 : 0);
  auto* tab = next ? static_cast<CCloseTabUI*>(next->GetInterface(L"CloseTab")) : nullptr;
  PageItemBase* item = PageItemBase::FromTab(tab);
  if (!item) return false;
  OnTagActive(item, 0, 0);
  return true;
}

// Runs the current tag's active handler again without changing the selection itself. Like GoBack,
// it does nothing with fewer than two history entries.
bool GlobalPageTabMgr::ActivateCurrentTag() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (history_.size() < 2) return false;
  tagPageTagData* current = FindBySequence(history_.back());
  PageItemBase* item = current ? PageItemBase::FromTab(current->tab) : nullptr;
  if (!item) return false;
  OnTagActive(item, 0, 0);
  return true;
}

bool GlobalPageTabMgr::IsCurrentTagDetail() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (history_.empty()) return false;
  tagPageTagData* current = FindBySequence(history_.back());
  return current && IsStockTagKind(current->kind);
}

bool GlobalPageTabMgr::CloseAllTags() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Handlers can change the tag list during the loop, so it walks a snapshot of item pointers and
  // checks each against the list before use.
  std::vector<PageItemBase*> items;
  for (StoredTag& t : tags_) items.push_back(t.owned.get());
  for (PageItemBase* item : items) {
    tagPageTagData* d = OwnedData(item);
    if (!d) continue;  // a handler closed it meanwhile
    if (d->kind == kTagMarket && d->market.pageType == 2) {
      CallKindHandler(*d, true);
      continue;
    }
    RemoveFromBar(d->tab);
    OnTagClose(item);
    // Erasing comes last because it deletes the item that the handler lookup has just used.
    Erase(item);
  }
  return true;
}

}  // namespace pagetag
