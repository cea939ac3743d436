#include "panels/market/kit/kit_page.h"

#include "src/logmgr/fw_log.h"

namespace page_kit {

KitPage::KitPage(const PageCreateContext& context, std::wstring layout)
    : PanelBase(context.manager, L"kit_page"),
      type_(context.type),
      title_(context.title),
      class_(context.pageClass ? context.pageClass : ""),
      layout_(std::move(layout)) {}

KitPage::~KitPage() {
  // The feeds go before the controls they read: stop them while those still exist.
  if (shown_) {
    for (Feed& feed : feeds_) feed.hide();
  }
  feeds_.clear();
}

bool KitPage::Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (created_ || !parent) return false;
  // The page stays out of the visibility rule until it is whole.
  const std::string name = class_.empty() ? "KitPage" : class_;
  if (!Create(parent, layout_.c_str(), pump)) {
    fw::log::LogError(L"[PageKit] %s 布局未建成", name);
    if (const wchar_t* own = CreateFailureText()) fw::log::LogError(L"%s", std::wstring(own));
  } else {
    bindings_ = RoleBindings(Roles());
    // A bind that fails has said why.
    if (bindings_.Bind(m_pManager, this, name).ok()) {
      created_ = OnCreated();
      if (!created_) fw::log::LogError(L"[PageKit] %s 未能接通它的控件", name);
    }
  }
  if (!created_) {
    // The caller deletes a page that failed: take it back out of the parent's tree.
    feeds_.clear();
    if (parent->GetItemIndex(this) >= 0) parent->Remove(this, true);
    return false;
  }
  FollowVisibility();
  return true;
}

void KitPage::SetVisible(bool visible) {
  PanelBase::SetVisible(visible);
  FollowVisibility();
}

void KitPage::SetInternVisible(bool visible) {
  PanelBase::SetInternVisible(visible);
  FollowVisibility();
}

void KitPage::Follow(std::function<void()> show, std::function<void()> hide, std::shared_ptr<void> keep) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  feeds_.push_back(Feed{std::move(show), std::move(hide), std::move(keep)});
  if (shown_) feeds_.back().show();
}

void KitPage::FollowVisibility() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const bool shown = created_ && IsVisible();
  if (shown == shown_) return;
  shown_ = shown;
  for (Feed& feed : feeds_) shown ? feed.show() : feed.hide();
}

}  // namespace page_kit
