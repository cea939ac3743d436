// The six market pages that are one web page each and answer no command of their own: the
// decision ambush, institution-mining, public-offering, public-test, share-pledge and
// margin-trading pages. One table (SimplePageTable) holds what tells them apart; each class
// is its row.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/overview/webpages/web_page_base.h"

namespace webpages {

struct SimplePageRow {
  const char* name;  // the class name
  uint16_t type;
  const wchar_t* container;
  const wchar_t* layout;
  const wchar_t* web_control;
  const wchar_t* url_key;
  uint8_t params;
  std::vector<cefrel::JSONCMD_TYPE> commands;
  const wchar_t* build_failure;
  bool popup_handler;  // installed, declining
  bool outer;          // takes the window controller's listener
  bool reload;         // reloads when the quote link is back, shown or not
  bool owner_window;   // the default handling acts in the page's window
};

const std::vector<SimplePageRow>& SimplePageTable();
const SimplePageRow* FindSimpleRow(const char* name);

class SimpleWebPage : public WebPageOf<> {
 public:
  SimpleWebPage(const PageCreateContext& context, const SimplePageRow& row);
  void SetJsListener(cefrel::IOnjsDialogHandler* listener) override;

 private:
  bool InitPage() override;

  const SimplePageRow& row_;
};

#define QRVL_SIMPLE_WEB_PAGE(Name)                                                              \
  class Name : public SimpleWebPage {                                                           \
   public:                                                                                      \
    explicit Name(const PageCreateContext& context) : SimpleWebPage(context, *FindSimpleRow(#Name)) {} \
  };
QRVL_SIMPLE_WEB_PAGE(MarketJueceJcfjPanel)
QRVL_SIMPLE_WEB_PAGE(MarketJueceJgwjPanel)
QRVL_SIMPLE_WEB_PAGE(MarketPublicOfferingPanel)
QRVL_SIMPLE_WEB_PAGE(MarketPublicTestPanel)
QRVL_SIMPLE_WEB_PAGE(MarketGuQuanZhiYaPanel)
QRVL_SIMPLE_WEB_PAGE(MarketRongZiRongQuanPanel)
#undef QRVL_SIMPLE_WEB_PAGE

}  // namespace webpages
