// What the watch-list page tests share: the page fixture with the watch-list page registered as
// page 2, the analysis web control recorded, a recording page-tag handler in the window's place
// (its pop-up records what it shows, its paging commands are kept), and plates set directly.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/task/app_loops.h"
#include "base/task/message_loop.h"
#include "base/task/task.h"
#include "charts/kline/kline_controls.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/watchlist/market_mine_panel.h"
#include "panels/market/overview/watchlist/market_optional_stock_panel.h"
#include "panels/stock/tests/recording_web.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/controls/grid_services.h"
#include "watchlist/tests/zxg_local_plates.h"
#include "watchlist/zxg_mgr_center.h"
#include "watchlist/zxg_tab_option.h"
#include "web/tests/recording_popup.h"

namespace watchlist_test {

using zxg_testing::Stock;

// What reached the window's page-tag handler, one line per opening: "<kind> <market>:<code>",
// and the paging list and start of each command handed over.
class RecordingTags : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t, int, uint16_t,
                       global::ZBConfigs) override {
    Opened("stock", market, code);
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t, int, int,
                      global::ZBConfigs) override {
    Opened("index", market, code);
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring&, int32_t, int, int, global::ZBConfigs) override {
    Opened("block", 0, code);
  }
  void OpenStockByCategory(int32_t market, const std::wstring& code, const std::wstring&, int32_t) override {
    Opened("f10", static_cast<int16_t>(market), code);
  }
  void OpenStockIfSingle(int32_t market, const std::wstring& code, const std::wstring&, int32_t) override {
    Opened("f1", static_cast<int16_t>(market), code);
  }
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command.get());
    std::string text = list ? std::to_string(list->Index()) + " of" : "not a list";
    if (list) {
      for (const StockCodeItem& item : list->List()) text += " " + DuiLib::WideToUtf8(item.code.c_str());
    }
    paging.push_back(text);
    return static_cast<int32_t>(paging.size());
  }
  PopWebFrame* GetPopWebFrame() override { return &popup; }

  std::vector<std::string> opened;
  std::vector<std::string> paging;  // "<start> of <code> <code> ..."
  web_test::RecordingPopup popup;

 private:
  void Opened(const char* kind, int16_t market, const std::wstring& code) {
    opened.push_back(std::string(kind) + " " + std::to_string(market) + ":" + DuiLib::WideToUtf8(code.c_str()));
  }
};

class WatchListPageFixture : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    RegisterZxgTabControls();
    RegisterKLineChartControls();  // the board's and the multi-chart view's charts
    // The program's paging hook, as its start installs it.
    SetGridDetailPaging(&paging_);
    ASSERT_TRUE(page_.registered());
  }
  void TearDown() override {
    if (tags_installed_ && window()) {
      if (replaced_) RegisterPageTagHandler(window(), replaced_);
      else UnRegisterPageTagHandler(window());
    }
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    ZxgMgrCenter::GetInstance()->Clear();
    PageFixture::TearDown();
    SetGridDetailPaging(nullptr);
  }

  // Plates 0 (the default) to |plates| - 1, each with its list.
  static void SetPlates(const std::map<int, std::vector<ZxgStockInfo>>& lists, int plates = 2) {
    zxg_testing::SetLocalPlates(lists, plates);
  }
  MarketOptionalStockPanel* OpenWatchList() {
    OpenPage(MarketOptionalStockPanel::kPageType);
    PumpUntilIdle();
    return dynamic_cast<MarketOptionalStockPanel*>(Page());
  }
  MarketMinePanel* Board() {
    auto* page = dynamic_cast<MarketOptionalStockPanel*>(Page());
    return page ? dynamic_cast<MarketMinePanel*>(page->GetPanelByType(MarketOptionalStockPanel::kBoardTab)) : nullptr;
  }
  // The control |name| inside |under|.
  template <class T = DuiLib::CControlUI>
  T* In(DuiLib::CControlUI* under, const wchar_t* name) {
    return under ? dynamic_cast<T*>(under->GetManager()->FindSubControlByName(under, name)) : nullptr;
  }
  // A click as the user makes it: an option selected, then the click announced.
  bool Press(DuiLib::CControlUI* under, const wchar_t* name) {
    DuiLib::CControlUI* control = In(under, name);
    if (!control || !control->Activate()) return false;
    PumpUntilIdle();
    return true;
  }
  // Runs |flow| as the program runs a click's handler, from a task of the UI loop: the web
  // records posted meanwhile then reach the modal windows the flow opens. False when it did
  // not end in time.
  bool InUiLoop(const std::function<void()>& flow) {
    bool done = false;
    async_task::AppLoops::ui_loop()->PostTask(std::make_unique<async_task::FunctionTask>([&] {
      flow();
      done = true;
    }));
    return RunUntil([&] { return done; }, 60000);
  }
  // The recorder takes the window's page-tag handler's place until the test ends.
  RecordingTags& Tags() {
    if (!tags_installed_ && window()) {
      replaced_ = FindPageTagHandler(window());
      RegisterPageTagHandler(window(), &tags_);
      tags_installed_ = true;
    }
    return tags_;
  }
  analysis_test::RecordingWeb* AnalysisWeb() {
    MarketMinePanel* board = Board();
    return board ? analysis_test::Recorded(board->analysis_web()) : nullptr;
  }

  // Before any page opens: the analysis area's control is made through it.
  analysis_test::RecordingWebs webs_;
  page_kit::ScopedPageRegistration page_{MarketOptionalStockPanel::kPageType,
                                         page_kit::KitPageCreator<MarketOptionalStockPanel>()};

 private:
  DetailPaging paging_;
  RecordingTags tags_;
  global::IPageTagHandler* replaced_ = nullptr;
  bool tags_installed_ = false;
};

}  // namespace watchlist_test
