// IMarketPage: what the page factory needs of every market, tool and analysis page of the main
// window. Each page class (the market overview, tool, private-fund and top-trader panels)
// implements it beside its DuiLib container; the page-type table (page_type_table.h) names the
// creator of each type's page. A page whose class is not built yet is a placeholder page that
// shows its title and says so.
//
// Ownership: a creator returns a page owned by the caller; once CreatePage succeeded the page
// belongs to the DuiLib tree of its parent (the caller releases it). CreatePage must not leave a
// failed page inside the parent.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "UIlib.h"

namespace cefrel {
class IOnjsDialogHandler;
}

class IMarketPage {
 public:
  virtual ~IMarketPage() = default;
  // The page's container in the market tab layout.
  virtual DuiLib::CControlUI* GetPageControl() = 0;
  // Pages that choose their content by type are told it before creation.
  virtual void SetPageType(uint16_t type) { (void)type; }
  // Builds the page inside |parent|, its notifications going to |pump|; false on failure.
  virtual bool CreatePage(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) = 0;
  // Pages with web content send their JavaScript commands here.
  virtual void SetJsListener(cefrel::IOnjsDialogHandler* listener) { (void)listener; }
  // A sub-page by its number, or null when the page has none (yet).
  virtual IMarketPage* GetSubPage(int number) {
    (void)number;
    return nullptr;
  }
};

// What a creator gets: the type, the paint manager of the parent, and the page's title text
// (empty for the types titled by their second-level items).
struct PageCreateContext {
  uint16_t type = 0;
  DuiLib::CPaintManagerUI* manager = nullptr;
  std::wstring title;
  const char* pageClass = "";
};

using MarketPageCreator = std::function<std::unique_ptr<IMarketPage>(const PageCreateContext&)>;

// The creator of pages whose class is not built: a page showing the title (or the class name
// when the type has no title) and the text of IDR_TEXT_PAGE_NOT_BUILT.
std::unique_ptr<IMarketPage> MakePlaceholderPage(const PageCreateContext& context);
