// KitPage: the base of a market page built on the kit. A page names its layout and its roles
// (role_bindings.h); CreatePage builds the layout, binds every role once (a layout that does not
// fit fails the create with one log line and leaves nothing in the parent) and then calls
// OnCreated, where the page wires its typed controls: a quote grid (quote_grid.h), a view that
// follows the grid's selected row (selected_row.h), its own securities' quotes
// (live_quotes.h), a web area (web_area.h), any other feed through Follow.
//
// Visibility drives the data: every feed the page follows starts when the page is shown and
// stops when it is hidden (its tab deselected, the window switching pages), so a hidden page
// holds no subscription; each feed's own link rule re-asks when the quote link comes back.
//
// Faces: a page derives from KitPageWith<Faces...>, which lists the faces it implements by type
// as MarketPageWith does, so the controllers find them with FaceOf<Face>(page):
//   class MyPage : public page_kit::KitPageWith<IMarketBlockBoardPanel> {...};
// A page with no face derives from KitPageWith<>. It registers its type once
// (page_registry.h): page_kit::RegisterKitPage<MyPage>(40).
//
// Ownership: as IMarketPage says; after a successful CreatePage the parent owns the page.
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "UIlib.h"
#include "shell/market_page.h"
#include "panels/market/kit/role_bindings.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"

namespace page_kit {

// What every kit page shares, whatever faces it lists: the page's control, its bindings and its
// feeds. The kit's helpers take it; a page derives from KitPageWith.
class KitPage : public duilib_base::PanelBase<DuiLib::CVerticalLayoutUI> {
 public:
  ~KitPage() override;

  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;

  // The control bound to |role|, or null before a successful create.
  DuiLib::CControlUI* ControlOfRole(const std::string& role) const { return bindings_.ControlOf(role); }
  uint16_t page_type() const { return type_; }
  const std::wstring& title() const { return title_; }
  // Runs |show| whenever the page is shown (at once when it is) and |hide| when it is hidden
  // (and when the page goes while shown). |keep|, what the two act on, lives as long as the
  // page's feeds: past the page's own members, which go first. The kit's helpers call it.
  void Follow(std::function<void()> show, std::function<void()> hide, std::shared_ptr<void> keep = nullptr);

 protected:
  // |layout|: a skin file name or the layout's XML text.
  KitPage(const PageCreateContext& context, std::wstring layout);
  // The page's CreatePage: builds the layout inside |parent|, binds the roles, calls OnCreated.
  bool Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  // The roles the layout must hold; called once, before the bind.
  virtual std::vector<RoleBinding> Roles() = 0;
  // Every role is bound; false fails the create (with a line saying so).
  virtual bool OnCreated() = 0;
  // The page's own line for a layout that did not build, logged besides the kit's; null: none.
  virtual const wchar_t* CreateFailureText() const { return nullptr; }

 private:
  void FollowVisibility();

  struct Feed {
    std::function<void()> show;
    std::function<void()> hide;
    std::shared_ptr<void> keep;
  };
  uint16_t type_;
  std::wstring title_;
  std::string class_;
  std::wstring layout_;
  RoleBindings bindings_{{}};
  std::vector<Feed> feeds_;
  bool created_ = false;
  bool shown_ = false;
  platform::ThreadChecker thread_checker_;
};

// A page on |Base| (KitPage or a base derived from it, which may hide Build with its own) that
// implements |Faces|: FaceOf<Face>(page) finds exactly these.
template <class Base, class... Faces>
class KitPageOn : public Base, public MarketPageWith<Faces...> {
  static_assert(std::is_base_of<KitPage, Base>::value, "a kit page's base is a KitPage");

 public:
  DuiLib::CControlUI* GetPageControl() final { return this; }
  bool CreatePage(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) final { return Base::Build(parent, pump); }

 protected:
  using Base::Base;
};

// The base of a kit page that implements |Faces|.
template <class... Faces>
class KitPageWith : public KitPageOn<KitPage, Faces...> {
 protected:
  using KitPageOn<KitPage, Faces...>::KitPageOn;
};

}  // namespace page_kit
