// MarketPrivateEquityOverlookPanel: the private-fund overview, sub-page 0 of the private-fund
// tools page: one web page, loaded once when the page is built and reloaded each time the
// quote link reports itself connected (the address keeps the date of the first load).
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"

class CCefWebUI;
namespace ui_data {
class LinkStatusWatch;
}  // namespace ui_data

namespace private_equity {

// |url_template| with its placeholders expanded to nothing and today's date appended (none for
// an address that has one or for "about:blank").
std::wstring OverlookAddress(const std::wstring& url_template);

class MarketPrivateEquityOverlookPanel : public page_kit::KitPageWith<> {
 public:
  explicit MarketPrivateEquityOverlookPanel(const PageCreateContext& context);
  ~MarketPrivateEquityOverlookPanel() override;

  CCefWebUI* web() const { return web_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  CCefWebUI* web_ = nullptr;
  std::unique_ptr<ui_data::LinkStatusWatch> net_status_;
};

}  // namespace private_equity
