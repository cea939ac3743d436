// The sector pages opened in the main window on the seeded market: the page registered, the
// window's openings recorded on demand, and the steps their tests share.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/sector/tests/money_flow_page_fixture.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "webapi/web_records.h"
#include "win32/format.h"

namespace sector_page_test {

constexpr const char* kHotKey = "IDR_URL_GET_BLOCK_CONSTITUENT_STOCK_HOT";

// The money-flow page's recording handler, noting index pages too.
class OpeningRecorder : public money_flow_test::RecordingHandler {
 public:
  // The stock name and the two unnamed arguments are left out of the line, so tests compare
  // market, code, id and source alone.
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t id, int, int source,
                      global::ZBConfigs) override {
    calls.push_back(platform::FormatW(L"index %d:%s #%d %d", market, code.c_str(), id, source));
  }
};

template <class SectorPage>
class SectorPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  bool WebRepliesFromMarket() const override { return true; }
  // The window's own handler goes back before the base class tears down. Without this the window
  // would keep a pointer to handler_, which dies with the fixture.
  void TearDown() override {
    if (handler_taken_) RegisterPageTagHandler(window(), window_handler_);
    SeededMarketPageFixture::TearDown();
  }

  // Gives null when the page does not open or is of another type, so check the result before
  // passing it to Find, which dereferences it.
  SectorPage* OpenSectorPage() {
    EXPECT_TRUE(WaitForLinkUp());
    if (!OpenPage(SectorPage::kType)) return nullptr;
    return dynamic_cast<SectorPage*>(PageFixture::Page());
  }
  // Null means either that no control has the name or that it is not a T.
  template <class T = DuiLib::CControlUI>
  T* Find(SectorPage* page, const std::wstring& name) {
    return dynamic_cast<T*>(page->GetManager()->FindSubControlByName(page, name.c_str()));
  }
  DuiLib::CControlUI* Sub(SectorPage* page, DuiLib::CControlUI* parent, const wchar_t* name) {
    return page->GetManager()->FindSubControlByName(parent, name);
  }
  std::wstring Text(SectorPage* page, const std::wstring& name) {
    DuiLib::CControlUI* c = Find(page, name);
    return c ? c->GetText().GetData() : L"<none>";
  }
  static std::wstring Numbered(const wchar_t* pattern, int n) {
    wchar_t name[64];
    std::swprintf(name, 64, pattern, n);
    return name;
  }
  size_t Sent(const char* key) { return web_service().RequestsFor(key).size(); }
  // The event goes straight to the page, and pumping afterwards lets the work it queued finish
  // before the test looks.
  void MouseAt(SectorPage* page, POINT point) {
    DuiLib::TEventUI event{};
    event.Type = DuiLib::UIEVENT_MOUSEMOVE;
    event.pSender = page;
    event.ptMouse = point;
    page->DoEvent(event);
    PumpUntilIdle();
  }
  static POINT Centre(DuiLib::CControlUI* c) {
    const RECT& rc = c->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  // A reply to the page's own industry (or concept) request.
  static data_web_signal::GetLeadingBlockRsp Blocks(int64_t id, const std::vector<int>& hot, const std::string& code = "") {
    // Without a code the items are numbered by position, "880000", "880001" and so on; with one,
    // all items carry that same code.
    data_web_signal::GetLeadingBlockRsp reply;
    reply.id = id;
    for (size_t i = 0; i < hot.size(); ++i) {
      data_web_signal::LeadingBlockItem item;
      char text[32];
      std::snprintf(text, sizeof text, "88%04zu", i);
      item.blockCode = code.empty() ? text : code;
      item.blockHotValue = hot[i];
      reply.items.push_back(item);
    }
    return reply;
  }
  // Call it once per test: a second call would save handler_ itself as the handler to put back.
  void RecordOpenings() {
    window_handler_ = FindPageTagHandler(window());
    handler_taken_ = true;
    RegisterPageTagHandler(window(), &handler_);
  }

  OpeningRecorder handler_;
  global::IPageTagHandler* window_handler_ = nullptr;
  // Kept apart from window_handler_, since a window that had no handler would also leave that
  // null.
  bool handler_taken_ = false;
  page_kit::ScopedPageRegistration page_{SectorPage::kType, page_kit::KitPageCreator<SectorPage>()};
};

}  // namespace sector_page_test
