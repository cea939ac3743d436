// MarketHuShenToolBlockSentimentPanel: the sector sentiment page (page type 58), one web page in
// the control "yqjk_web". Besides the web page it
//   - answers the page's "get_data" calls (user.info) with the stored figures of the sectors
//     and stocks the page names (sentiment_answer.h), through the page's callback;
//   - keeps the full-market quotes of the A shares and of every block flowing into the store
//     while the page is shown, so that those answers are live (the kit asks again after a
//     reconnect while the page is shown, and a hidden page asks at its next show);
//   - passes "open.stock" and "open.web" to the default handling and declines pop-ups.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "panels/market/overview/webpages/web_page_base.h"

namespace sector_tools {

class FullMarketQuoteFlow;

class MarketHuShenToolBlockSentimentPanel : public webpages::WebPageOf<> {
 public:
  static constexpr uint16_t kType = 58;

  explicit MarketHuShenToolBlockSentimentPanel(const PageCreateContext& context);
  ~MarketHuShenToolBlockSentimentPanel() override;

  // Whether the page holds its full-market quotes now.
  bool subscribed() const;

 private:
  bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) override;
  bool InitPage() override;

  std::shared_ptr<FullMarketQuoteFlow> flow_;
};

// Registers page type 58 with the page kit.
void RegisterBlockSentimentPage();

}  // namespace sector_tools
