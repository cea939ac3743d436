// The hero list inside the private-fund tools page on the page fixture: page 65 with the hero
// list as its sub-page 1 (its visible time on a test clock), a stand-in my-concerns page that
// records which of its lists were made stale, and ways to read and press the page's controls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/private_equity/common/detail_frame.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "panels/market/private_equity/common/tests/fund_page_test_kit.h"
#include "panels/market/private_equity/common/tests/trade_test_reading.h"
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/container/sub_page_registry.h"
#include "panels/market/private_equity/smlj/smlj_panel.h"
#include "platform/gdi.h"
#include "shell/tests/stand_in_opener.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/fund_page_replies.h"
#include "testing/web_server/fund_trade_replies.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/request_checks.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"

namespace smlj_test {

using namespace private_equity;
using trade_area_test::In;
using trade_area_test::RowOf;
using trade_area_test::TextIn;
using fund_page_test::kFollowKey;
using fund_page_test::kHoldKey;
using fund_page_test::kUnfollowKey;
using qrvl_testing::HttpReply;

inline constexpr const char* kFundsKey = "IDR_URL_GET_CIR_HOLDER_DATA_PAGE_LIST";
inline constexpr const char* kJointKey = "IDR_URL_GET_CIR_HOLDER_JOINT_OPERATION_LIST";
inline constexpr const char* kExplainKey = "IDR_URL_FUNCTION_EXPLAIN";

// What the stand-in my-concerns page and the timer heard.
struct Heard {
  std::vector<int> stale;
  std::vector<market_common::DurationReport> reports;
  int64_t now = 1700000000;
};
inline Heard heard;

class StandInConcerns : public page_kit::KitPageWith<IPeConcernLists> {
 public:
  explicit StandInConcerns(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"concern_title\"/></VerticalLayout>") {}
  void MarkConcernListStale(ConcernList list) override { heard.stale.push_back(static_cast<int>(list)); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {page_kit::Role("title", L"concern_title", &title_)}; }
  bool OnCreated() override { return true; }
  DuiLib::CLabelUI* title_ = nullptr;
};

// The funds in the page's first order: by success rate, rising.
inline std::vector<qrvl_testing::web::FakeFund> FundsByRate() {
  std::vector<qrvl_testing::web::FakeFund> funds = qrvl_testing::web::FakeFunds(false);
  std::stable_sort(funds.begin(), funds.end(), [](const auto& a, const auto& b) { return a.successRate < b.successRate; });
  return funds;
}

inline std::string Query(const qrvl_testing::RecordedRequest& request, const std::string& name) {
  return qrvl_testing::web::FormDecode(qrvl_testing::web::QueryValue(request.target, name));
}

class SmljPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    heard = Heard{};
    ASSERT_TRUE(container_.registered() && hero_.registered() && concerns_.registered());
  }

  // Page 65 open with the hero list's first funds and the first fund's lists in.
  // |by_menu|: as the navigation item "menu_gspt_smlj" opens it, from the window's first page.
  MarketPrivateEquitySmljPanel* Open(bool by_menu = false) {
    if (by_menu) {
      if (!OpenMainWindow()) return nullptr;
      panel()->OnMenuItem(L"menu_gspt_smlj", L"");
      Settle();
      EXPECT_EQ(MarketPrivateEquityDebatePanel::kType, CurrentPage());
      debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(Page());
    } else {
      debate_ = dynamic_cast<MarketPrivateEquityDebatePanel*>(OpenPage(MarketPrivateEquityDebatePanel::kType));
    }
    if (!debate_) return nullptr;
    auto* hero = dynamic_cast<MarketPrivateEquitySmljPanel*>(debate_->GetPanelByType(kHeroListType));
    if (!hero) return nullptr;
    EXPECT_TRUE(RunUntil([&] { return hero->model() && hero->model()->loaded_rows() > 0; })) << "no funds";
    EXPECT_TRUE(WaitForFund(hero, 0));
    return hero;
  }
  // The page the all-records list's status tab shows: 0 rows, 1 loading, 2 empty, 3 failed.
  static int StatusPage(MarketPrivateEquitySmljPanel* hero) {
    auto* status = dynamic_cast<DuiLib::CTabLayoutUI*>(hero->area().trade_tab()->GetItemAt(0));
    return status ? status->GetCurSel() : -1;
  }
  // The fund of |row| selected, its trade records and joint operations shown.
  bool WaitForFund(MarketPrivateEquitySmljPanel* hero, int row) {
    const int32_t holder = FundsByRate()[static_cast<size_t>(row)].holderId;
    return RunUntil([&] {
      return hero->holder_id() == holder && StatusPage(hero) != 1 &&
             hero->area().joint_tab()->GetCurSel() != 1;
    });
  }
  std::vector<qrvl_testing::RecordedRequest> Requests(const char* key) { return web_service().RequestsFor(key); }
  // Runs until the service has received |count| requests of |key|; the last one.
  qrvl_testing::RecordedRequest AwaitRequest(const char* key, size_t count) {
    EXPECT_TRUE(RunUntil([&] { return Requests(key).size() >= count; })) << key << " not asked " << count << " times";
    const auto asked = Requests(key);
    return asked.empty() ? qrvl_testing::RecordedRequest{} : asked.back();
  }
  // The type of the sub-page the tools page shows.
  int ShownSubPage() const {
    const int sel = debate_->tab()->GetCurSel();
    return sel < 0 ? -1 : static_cast<int>(debate_->tab()->GetItemAt(sel)->GetTag());
  }
  // Chooses a sub-page of the tools page by its option.
  void Choose(const wchar_t* option_name) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(debate_->GetManager()->FindSubControlByName(debate_, option_name));
    ASSERT_NE(nullptr, option) << "no option";
    option->Selected(true);
    Settle();
  }
  void Click(DuiLib::CControlUI* control) {
    ASSERT_NE(nullptr, control);
    control->GetManager()->SendNotify(control, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  DuiLib::CControlUI* Named(MarketPrivateEquitySmljPanel* hero, const wchar_t* name) {
    return hero->GetManager()->FindSubControlByName(hero, name);
  }
  std::wstring Text(MarketPrivateEquitySmljPanel* hero, const wchar_t* name) {
    DuiLib::CControlUI* c = Named(hero, name);
    return c ? c->GetText().str() : L"<none>";
  }

  page_kit::ScopedPageRegistration container_{MarketPrivateEquityDebatePanel::kType,
                                              page_kit::KitPageCreator<MarketPrivateEquityDebatePanel>()};
  ScopedSubPage hero_{kHeroListType, [](const PageCreateContext& context, DuiLib::CControlUI* container) {
                        market_common::DurationSeams seams;
                        seams.now = [] { return heard.now; };
                        seams.send = [](const market_common::DurationReport& r) { heard.reports.push_back(r); };
                        return std::make_unique<MarketPrivateEquitySmljPanel>(context, container, seams);
                      }};
  ScopedSubPage concerns_{kMyConcernType, [](const PageCreateContext& context, DuiLib::CControlUI*) {
                            return std::make_unique<StandInConcerns>(context);
                          }};
  MarketPrivateEquityDebatePanel* debate_ = nullptr;
};


}  // namespace smlj_test
