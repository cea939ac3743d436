// The visual stock-picking page in the main window against the web engine stand-in: what a
// hand-over runs in the application (the engine's recorded scripts are the oracle, compared
// with golden Base64 texts), when the list is pushed again, pop-ups and "open.stock".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/picking/visual/stock_pick_visual_page.h"
#include "shell/page_tag_handler.h"

namespace picking_visual_test {
namespace {

using picking_visual::MarketHuShenStockPickVisualPanel;
using data_center::structs::StkInfo;

// Base64 of {"data":{"stockIds":"100600000,200000001,"},"type":""} and a line feed.
constexpr const wchar_t* kTwoStocks =
    L"remoteCallback(\"eyJkYXRhIjp7InN0b2NrSWRzIjoiMTAwNjAwMDAwLDIwMDAwMDAwMSwifSwidHlwZSI6IiJ9Cg==\")";
// ... of {"data":{"stockIds":""},"type":""}.
constexpr const wchar_t* kNoStock = L"remoteCallback(\"eyJkYXRhIjp7InN0b2NrSWRzIjoiIn0sInR5cGUiOiIifQo=\")";
// ... of {"data":{"stockIds":"100600036,"},"type":""}.
constexpr const wchar_t* kOneStock = L"remoteCallback(\"eyJkYXRhIjp7InN0b2NrSWRzIjoiMTAwNjAwMDM2LCJ9LCJ0eXBlIjoiIn0K\")";

StkInfo Stock(int16_t market, const char* code) {
  StkInfo stock;
  stock.market = market;
  stock.code = code;
  return stock;
}

// Puts a counter between the web control and the page's load-end handler, so that a test can wait
// for a particular reload. The load state alone cannot tell a finished reload from the load before
// it.
class StockPickVisualTest : public webpages_test::WebPageFixture {
 protected:
  void SetUp() override {
    WebPageFixture::SetUp();
    // The registration is held by the fixture, so page type 74 can be opened for as long as the
    // test runs.
    registration_ = std::make_unique<page_kit::ScopedPageRegistration>(
        MarketHuShenStockPickVisualPanel::kType, page_kit::KitPageCreator<MarketHuShenStockPickVisualPanel>());
  }
  MarketHuShenStockPickVisualPanel* Open() {
    return dynamic_cast<MarketHuShenStockPickVisualPanel*>(OpenPage(MarketHuShenStockPickVisualPanel::kType));
  }
  // The scripts that handed a list to the application, in order.
  std::vector<std::wstring> Pushes() const {
    std::vector<std::wstring> pushes;
    // Matching at position 0 leaves out scripts that the page or the engine runs for other
    // purposes.
    for (const std::wstring& script : Scripts())
      if (script.rfind(L"remoteCallback(", 0) == 0) pushes.push_back(script);
    return pushes;
  }
  // The page once its first load has ended, counting its later load ends.
  MarketHuShenStockPickVisualPanel* OpenLoaded() {
    // Returns null when the page, its control or the first load is missing, so callers assert on
    // the result before using it.
    MarketHuShenStockPickVisualPanel* page = Open();
    if (!page || !page->web()) return nullptr;
    if (!RunUntil([&] { return page->web()->load_state() == cefrel::kLoadLoaded; })) return nullptr;
    // Lets work still queued from the first load finish before counting starts; load_ends_ then
    // counts later loads only.
    PumpUntilIdle();
    CountLoadEnds(page);
    return page;
  }
  // Counts the load ends of |page|'s control, each passed on to the page afterwards.
  void CountLoadEnds(MarketHuShenStockPickVisualPanel* page) {
    // The page's handler and user data must be saved before they are overwritten, as the lambda
    // forwards to them. Call this once per control: a second call would save the lambda itself as
    // page_end_, and it would then call itself without end.
    CCefWebUI* web = page->web();
    page_end_ = web->load_end_callback;
    page_user_ = web->load_end_user_data;
    // The lambda captures nothing and reaches the fixture through |user|, which is why the user
    // data is replaced together with the callback.
    web->load_end_callback = [](const std::wstring& url, const cefrel::LoadStateRecord& record, void* user) {
      auto* self = static_cast<StockPickVisualTest*>(user);
      ++self->load_ends_;
      self->page_end_(url, record, self->page_user_);
    };
    web->load_end_user_data = this;
  }
  // |count| is the total since CountLoadEnds, not the number of further loads to wait for.
  bool Loaded(size_t count) { return RunUntil([&] { return load_ends_ >= count; }); }
  // The controller's steps of a hand-over, as the main window runs them.
  static void HandOver(MarketHuShenStockPickVisualPanel* page, const std::vector<StkInfo>& stocks, bool push = true) {
    // List and flag are set before the push, which reads both. With |push| false they are merely
    // stored, and the next load end has to deliver them.
    page->SetStocks(stocks, "");
    page->SetPushPending(true);
    if (push) page->PushStocksToWeb();
  }

  cefrel::LoadCallback page_end_ = nullptr;
  void* page_user_ = nullptr;
  size_t load_ends_ = 0;
  std::unique_ptr<page_kit::ScopedPageRegistration> registration_;
};

TEST_F(StockPickVisualTest, AHandOverThroughTheShellRunsTheBase64OfTheSecurityIds) {
  // Starts on another page type, so the hand-over itself has to bring up the visual page.
  ASSERT_TRUE(OpenPage(1));
  global::IPageTagHandler* pages = FindPageTagHandler(window());
  ASSERT_NE(nullptr, pages);
  pages->ShowOptionalStockPanel({Stock(1, "600000"), Stock(0, "000001")}, "");
  EXPECT_TRUE(Pushes().empty()) << "the hand-over ran before its caller returned";
  ASSERT_TRUE(RunUntil([&] { return !Pushes().empty(); })) << "nothing was pushed";
  auto* page = dynamic_cast<MarketHuShenStockPickVisualPanel*>(Page());
  ASSERT_TRUE(page && page->web());
  ASSERT_TRUE(RunUntil([&] { return page->web()->load_state() == cefrel::kLoadLoaded; }));
  PumpUntilIdle();
  // The number of pushes is left open: the direct push and the one at the load end may both run,
  // depending on how far loading has come. Each of them must carry the same list.
  for (const std::wstring& push : Pushes()) EXPECT_EQ(kTwoStocks, push);
  EXPECT_TRUE(page->IsVisible());
  // The query is cut off before comparing; without a "?" find gives npos and substr keeps the
  // whole address.
  EXPECT_EQ(ServedBase("IDR_URL_STOCK_PICK_VISUAL"), page->web()->page_url().substr(0, page->web()->page_url().find(L'?')));
  SavePagePng("stock_pick_visual");
}

TEST_F(StockPickVisualTest, EachLoadEndAfterTheFirstHandOverPushesTheLastList) {
  MarketHuShenStockPickVisualPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(Pushes().empty()) << "a load end before any hand-over pushed";
  // This reload checks that the pending flag, still false, holds back the push at a load end too.
  page->web()->Reload();
  ASSERT_TRUE(Loaded(1));
  PumpUntilIdle();
  EXPECT_TRUE(Pushes().empty());

  // The order of the steps matters: each reload step expects the text of the hand-over before it,
  // and its own |stocks| is ignored.
  struct Step {
    const char* what;
    std::vector<StkInfo> stocks;  // handed over unless |reload|
    bool reload;
    const wchar_t* pushed;
  } steps[] = {
      {"an empty list", {}, false, kNoStock},
      {"two securities", {Stock(1, "600000"), Stock(0, "000001")}, false, kTwoStocks},
      {"a reload repeats them", {}, true, kTwoStocks},
      {"a second hand-over replaces them", {Stock(1, "600036")}, false, kOneStock},
      {"and is what the next reload repeats", {}, true, kOneStock},
  };
  // Starts at 1 because the reload above was already counted; the two reload steps then wait for
  // totals of 2 and 3.
  size_t loads = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const size_t before = Pushes().size();
    if (step.reload) {
      page->web()->Reload();
      ASSERT_TRUE(Loaded(++loads));
    } else {
      HandOver(page, step.stocks);
    }
    // Waiting for more than |before| and then pumping until idle gives a surplus push time to show
    // up, so the check for exactly one more also catches doubles.
    ASSERT_TRUE(RunUntil([&] { return Pushes().size() > before; }));
    PumpUntilIdle();
    ASSERT_EQ(before + 1, Pushes().size());
    EXPECT_EQ(step.pushed, Pushes().back());
  }
}

TEST_F(StockPickVisualTest, AHandOverWhoseFirstPushFoundNoPageIsPushedAtTheLoadEnd) {
  MarketHuShenStockPickVisualPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  // The controller's push found the application still loading: only the list and the flag stay.
  page->web()->Reload();
  // Leaving out the push has the same effect as one that reached no loaded application.
  HandOver(page, {Stock(1, "600000"), Stock(0, "000001")}, false);
  ASSERT_TRUE(Loaded(1));
  ASSERT_TRUE(RunUntil([&] { return !Pushes().empty(); })) << "the load end did not push";
  PumpUntilIdle();
  // Comparing the whole vector proves both the text and that the load end pushed just once.
  EXPECT_EQ(std::vector<std::wstring>{kTwoStocks}, Pushes());
}

TEST_F(StockPickVisualTest, APopupIsCancelledAndOpenStockOpensTheStockView) {
  MarketHuShenStockPickVisualPanel* page = OpenLoaded();
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(page->web()->listeners().IsRegistered("open.stock", page));
  EXPECT_EQ(page, page->web()->popup_handler);
  platform::cef::ScriptedPage opening;
  // The pop-up belongs to the scripted content of the page's address, so it opens on the next
  // load; the first load is already over, hence the reload.
  opening.popups = {L"http://127.0.0.1/pick/popup"};
  platform::cef::ScriptPage(page->web()->page_url(), opening);
  page->web()->Reload();
  ASSERT_TRUE(RunUntil([] { return !platform::cef::GetRecords().popups.empty(); }));
  EXPECT_TRUE(platform::cef::GetRecords().popups[0].cancelled);

  webpages_test::RecordingTagHandler& tags = Tags();
  // The page sends the market as the text "0", while the stock view must receive the number 0.
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_OPENSTOCK, R"({"setcode":"0","code":"000001","type":""})")});
  ASSERT_EQ(1u, tags.shows.size());
  EXPECT_EQ(0, tags.shows[0].market);
  EXPECT_EQ(L"000001", tags.shows[0].code);
}

}  // namespace
}  // namespace picking_visual_test
