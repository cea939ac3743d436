/*
 * Hosts a web page and answers its data questions from the local quote store. The constructor
 * hands the base a spec with the layout, the control names and the accepted commands, and InitPage
 * ties the full-market quote flow to the page's show and hide. A user-info command goes to
 * SentimentAnswer, which gets its figures through the callbacks of StoreReads and returns either a
 * script to run in the page or a verdict. Other commands are left to the base.
 */
#include "panels/market/tools/sector/block_sentiment_page.h"

#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/quote_fields.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/tools/sector/full_market_quote_flow.h"
#include "panels/market/tools/sector/sentiment_answer.h"
#include "src/logmgr/fw_log.h"

namespace sector_tools {

namespace {

webpages::WebPageSpec SentimentSpec() {
  webpages::WebPageSpec spec;
  spec.name = "MarketHuShenToolBlockSentimentPanel";
  spec.container = L"market_block_sentiment_container";
  spec.layout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_block_sentiment_panel.xml";
  spec.build_failure = L"[MarketBlockSentimentPanel] 创建“舆情监控”窗格失败！！！";
  spec.web_control = L"yqjk_web";
  spec.tag = "[MarketHuShenToolBlockSentimentPanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_USERINFO}, {cefrel::JSONCMD_TYPE_OPENSTOCK}, {cefrel::JSONCMD_TYPE_OPEN_WEB}};
  spec.url_key = L"IDR_URL_SENTIMENT";
  spec.params = webpages::kNoParams;
  return spec;
}

// The callbacks capture nothing and fetch the store on each call, so the returned struct depends
// on no local of this function.
SentimentReads StoreReads() {
  SentimentReads reads;
  reads.quote = [](int16_t market, const std::string& code, data_center::structs::HStockHq* quote) {
    return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, *quote);
  };
  // SentimentStockFields decides which fields are read, so a new per-stock figure has to be listed
  // there before the answer can use it.
  reads.stock_quotes = [](const std::vector<data_center::StkNameInfo>& stocks,
                        const std::function<void(size_t, const data_center::structs::HStockHq*)>& each) {
    data_center::CPTDBEngine::GetInstance()->GetCurrStocksFields(stocks, SentimentStockFields(), each);
  };
  // The count is the size of the fetched member list; a block for which the store adds nothing
  // counts as 0.
  reads.member_count = [](const std::string& code) {
    std::vector<data_center::StkNameInfo> members;
    data_center::CPTDBEngine::GetInstance()->GetBlockStockInfos(code, members);
    return static_cast<int32_t>(members.size());
  };
  return reads;
}

}  // namespace

// The flow gets a null callback because a push triggers nothing here: the page pulls its figures
// with its own calls.
MarketHuShenToolBlockSentimentPanel::MarketHuShenToolBlockSentimentPanel(const PageCreateContext& context)
    : WebPageOf(context, SentimentSpec()),
      flow_(std::make_shared<FullMarketQuoteFlow>("MarketHuShenToolBlockSentimentPanel", nullptr)) {}

// Disconnects in the body, while flow_ still exists; members are destroyed only after it.
MarketHuShenToolBlockSentimentPanel::~MarketHuShenToolBlockSentimentPanel() { disconnect_all(); }

bool MarketHuShenToolBlockSentimentPanel::subscribed() const { return flow_->started(); }

bool MarketHuShenToolBlockSentimentPanel::InitPage() {
  FollowLink(L"[MarketHuShenToolBlockSentimentPanel] OnNetStatusChangedCallback 网络状态改变", nullptr);
  // The callbacks hold a bare pointer, so flow_ goes along as Follow's third argument to tie them
  // to the flow's lifetime.
  FullMarketQuoteFlow* flow = flow_.get();
  Follow([flow] { flow->Start(); }, [flow] { flow->Stop(); }, flow_);
  return true;
}

// True means the command is finished here, false leaves it to the default handling.
bool MarketHuShenToolBlockSentimentPanel::OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) {
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || !manager->GetPaintWindow()) return true;  // a page without a window takes no call
  if (info.cmdline != cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_USERINFO)) return false;
  const SentimentOutcome out = SentimentAnswer(info.jsoncode, StoreReads(), CurrentSentimentLimits());
  // Going over a limit is only logged; the answer for the part within the limits is still
  // delivered below.
  if (out.capped) {
    fw::log::LogWarning(L"[MarketHuShenToolBlockSentimentPanel][OnjsCallback]get_data asks for more than %d sectors "
                        L"or %d stocks per sector, the rest ignored",
                        static_cast<int>(CurrentSentimentLimits().max_sectors),
                        static_cast<int>(CurrentSentimentLimits().max_stocks));
  }
  switch (out.result) {
    case SentimentResult::kAnswered:
      // Without a web control the script is dropped, yet the command counts as handled.
      if (web) web->ExecuteJavaScript(out.script);
      return true;
    case SentimentResult::kBadCallback:
      fw::log::LogWarning(L"[MarketHuShenToolBlockSentimentPanel][OnjsCallback]get_data callback is not a name, no "
                          L"answer: %s",
                          Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
      return true;
    case SentimentResult::kNoAnswer:
      return true;
    case SentimentResult::kPassOn:
      return false;
  }
  return true;
}

void RegisterBlockSentimentPage() {
  page_kit::RegisterKitPage<MarketHuShenToolBlockSentimentPanel>(MarketHuShenToolBlockSentimentPanel::kType);
}

}  // namespace sector_tools
