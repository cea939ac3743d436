// MarketHuShenShareholdersMonitoringPanel: the shareholder monitoring service, one web page
// opened for the logged-in user's id (0 without one). The page's "open.web" calls go to the
// window controller's listener, then to the default handling; pop-ups are declined. The main
// window can ask for the attention list (ShowAttention): the page's "attention()" runs at once
// once the page has loaded, else once at its first load end, however often it was asked.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "panels/market/overview/webpages/web_page_base.h"
#include "shell/market_page_faces.h"

namespace picking_webpages {

class MarketHuShenShareholdersMonitoringPanel
    : public webpages::WebPageOf<IMarketHushenShareholdersMonitoringPanelHandler> {
 public:
  static constexpr uint16_t kType = 60;

  explicit MarketHuShenShareholdersMonitoringPanel(const PageCreateContext& context);
  ~MarketHuShenShareholdersMonitoringPanel() override;

  void ShowAttention() override;

  bool page_loaded() const { return page_loaded_; }
  bool attention_pending() const { return attention_pending_; }

 private:
  bool InitPage() override;

  static void OnLoading(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnLoadFailed(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  void RunAttention();

  bool page_loaded_ = false;
  bool attention_pending_ = false;
};

// Registers page types 59 and 60 with the page kit's registry; a type that already has a page
// keeps it. Returns how many it registered.
int RegisterPickingWebPages();

}  // namespace picking_webpages
