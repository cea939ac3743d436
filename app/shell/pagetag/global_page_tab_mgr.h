// pagetag::GlobalPageTabMgr: the tags of one tag bar. The controller of a main window embeds
// one, gives it the bar (SetTagBar) and calls ShowPageTag whenever it shows a page; the
// manager creates the tag the first time (right after the current tab), selects it, keeps a
// history of activations, and calls the page's owner back through the descriptor's handler
// when a tag becomes active or is closed. The bar's own tag holds the current tab's index.
//
// Callers check the open-tag limit (kMaxPageTags) themselves before showing a page that has
// no tag yet.
//
// Lifetime: the manager must not outlive its bar without SetTagBar(nullptr) first.
// UI thread only.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "app/shell/pagetag/page_tag.h"
#include "platform/threading/thread_checker.h"

namespace pagetag {

constexpr int kMaxPageTags = 30;

class GlobalPageTabMgr : public DuiLib::INotifyUI,
                         public ITagRemoveHandler,
                         public ITagActiveHandler,
                         public ITagQueryHandler {
 public:
  GlobalPageTabMgr();
  ~GlobalPageTabMgr() override;
  GlobalPageTabMgr(const GlobalPageTabMgr&) = delete;
  GlobalPageTabMgr& operator=(const GlobalPageTabMgr&) = delete;

  // Moves the notifier registration to the new bar's paint manager.
  void SetTagBar(CTagTabLayoutUI* bar);
  CTagTabLayoutUI* GetTagBar() const { return bar_; }

  // Shows the page's tag, creating it when needed; false for an unknown kind or a tab that
  // does not build (nothing stored then).
  bool ShowPageTag(const tagPageTagData& data);
  // The stored tag of the same page, or null.
  tagPageTagData* FindPageTag(const tagPageTagData& data);
  // Closes the current tag and shows the one opened before it.
  bool GoBack();
  bool SelectNextTag();
  bool ActivateCurrentTag();
  // Keeps the market tags of page type 2 (the handler hears they are active) and closes the rest.
  bool CloseAllTags();
  bool IsCurrentTagDetail();

  // The group id in every tab group of this manager (unique per manager).
  const std::wstring& GetGroupId();
  size_t TagCount() const { return tags_.size(); }
  const std::vector<uint64_t>& History() const { return history_; }

  void Notify(DuiLib::TNotifyUI& msg) override;
  PageItemBase* RemoveTag(PageItemBase* item) override;
  void OnTagActive(PageItemBase* item, int reserved1, int reserved2) override;
  void OnTagClose(PageItemBase* item) override;
  tagPageTagData* QueryTagData(PageItemBase* item) override;

 private:
  struct StoredTag {
    tagPageTagData data;
    std::unique_ptr<PageItemBase> owned;
  };

  bool CreateTagItem(tagPageTagData& data, std::unique_ptr<PageItemBase>* owned);
  static void UpdateTagData(tagPageTagData& stored, const tagPageTagData& update);
  bool ActivateTag(tagPageTagData& stored);
  std::list<StoredTag>::iterator FindStored(const tagPageTagData& data);
  tagPageTagData* FindBySequence(uint64_t sequence);
  // The stored descriptor whose item is this very item (no IsSame), or null.
  tagPageTagData* OwnedData(PageItemBase* item);
  void ForgetHistory(uint64_t sequence);
  void Erase(PageItemBase* item);
  void RemoveFromBar(CCloseTabUI* tab);
  HWND BarWindow() const;

  std::wstring groupId_;
  std::list<StoredTag> tags_;
  CTagTabLayoutUI* bar_ = nullptr;
  std::vector<uint64_t> history_;
  platform::ThreadChecker thread_checker_;
};

}  // namespace pagetag
