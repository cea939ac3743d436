// MarketZhiBoPanel: the live page, one web page whose calls all go to the window's controller
// and then the default handling.
//
// Thread safety: UI thread only.
#pragma once

#include "panels/market/overview/webpages/web_page_base.h"

namespace webpages {

class MarketZhiBoPanel : public WebPageOf<> {
 public:
  explicit MarketZhiBoPanel(const PageCreateContext& context);
};

}  // namespace webpages
