// KitPage: the base of a market page built on the kit. A page names its layout and its roles
// (role_bindings.h); Create builds the layout, binds every role once (a layout that does not fit
// fails the create with one log line and leaves nothing in the parent) and then calls
// OnCreated, where the page wires its typed controls: a quote grid (quote_grid.h), a view that
// follows the grid's selected row (selected_row.h), its own securities' quotes
// (live_quotes.h), a web area (web_area.h), any other feed through Follow.
//
// Visibility drives the data: every feed the page follows starts when the page is shown and
// stops when it is hidden (its tab deselected, the window switching pages), so a hidden page
// holds no subscription; each feed's own link rule re-asks when the quote link comes back.
//
// Faces: the page answers the interface names of the faces it was registered with
// (RegisterKitPage), beside the panel's own names.
//
// A page is registered once, in one call that names its type, its class and its faces:
//   page_kit::RegisterKitPage<MyPage>(55, {page_kit::FaceOf<MyPage, IMyFace>(L"IMyFace")});
//
// Ownership: as IMarketPage says; after a successful CreatePage the parent owns the page.
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"
#include "shell/market_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/kit/role_bindings.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"

namespace page_kit {

class KitPage;

// One face: its interface name and how the page is seen as it.
struct Face {
  const wchar_t* name;
  void* (*of)(KitPage& page);
};

class KitPage : public duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>, public IMarketPage {
 public:
  // |layout|: a skin file name or the layout's XML text.
  KitPage(const PageCreateContext& context, std::wstring layout);
  ~KitPage() override;

  // IMarketPage.
  DuiLib::CControlUI* GetPageControl() override { return this; }
  bool CreatePage(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) final;

  LPVOID GetInterface(const wchar_t* name) override;
  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;

  // The control bound to |role|, or null before a successful create.
  DuiLib::CControlUI* ControlOfRole(const std::string& role) const { return bindings_.ControlOf(role); }
  uint16_t page_type() const { return type_; }
  const std::wstring& title() const { return title_; }
  void SetFaces(std::vector<Face> faces) { faces_ = std::move(faces); }
  // Runs |show| whenever the page is shown (at once when it is) and |hide| when it is hidden
  // (and when the page goes while shown). |keep|, what the two act on, lives as long as the
  // page's feeds: past the page's own members, which go first. The kit's helpers call it.
  void Follow(std::function<void()> show, std::function<void()> hide, std::shared_ptr<void> keep = nullptr);

 protected:
  // The roles the layout must hold; called once, before the bind.
  virtual std::vector<RoleBinding> Roles() = 0;
  // Every role is bound; false fails the create (with a line saying so).
  virtual bool OnCreated() = 0;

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
  std::vector<Face> faces_;
  bool created_ = false;
  bool shown_ = false;
  platform::ThreadChecker thread_checker_;
};

template <class Page, class Interface>
Face FaceOf(const wchar_t* name) {
  return Face{name, [](KitPage& page) -> void* { return static_cast<Interface*>(static_cast<Page*>(&page)); }};
}

// The creator of |Page| (constructed from the create context) answering |faces|.
template <class Page>
MarketPageCreator KitPageCreator(std::vector<Face> faces = {}) {
  return [faces](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
    auto page = std::make_unique<Page>(context);
    page->SetFaces(faces);
    return page;
  };
}

// Registers |Page| as the page of |type| with its faces; false when the type has a page.
template <class Page>
bool RegisterKitPage(uint16_t type, std::vector<Face> faces = {}) {
  return RegisterPageCreator(type, KitPageCreator<Page>(std::move(faces)));
}

}  // namespace page_kit
