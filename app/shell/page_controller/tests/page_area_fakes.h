// Stand-ins shared by the tests of the page controllers (the main window's and a secondary
// window's): the shipped string bundle, a tab found by its text, a web page panel and a popup
// that record what they are asked, a login window that closes itself, and the market
// controllers' pushes of the detail-panel handlers dropped for panels that record only the
// host's calls, and the pages' database operator over a test database.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "UIlib.h"
#include "shell/tests/test_frame.h"
#include "panels/stock/block/block_stock_handle.h"
#include "panels/stock/index/index_stock_handle.h"
#include "panels/stock/detail_host/detail_panel_faces.h"
#include "panels/stock/single/single_stock_handler.h"
#include "platform/formulacore/sqlite3/sqlite3_db.h"
#include "ui/controls/close_tab_ui.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "web/pop_web_frame.h"
#include "web/sqlite_operator.h"
#include "web/web_layout_panel.h"

namespace page_area_fakes {

// The program's string bundle under |sourceDir|, loaded into the resource manager.
inline bool LoadShippedStrings(const std::string& sourceDir) {
  std::ifstream in(sourceDir + "/res/skin/i18n/string_bundle.xml");
  std::stringstream text;
  text << in.rdbuf();
  return DuiLib::CResourceManager::GetInstance().LoadText(DuiLib::Utf8ToWide(text.str()).c_str());
}

inline CCloseTabUI* TabNamed(CTagTabLayoutUI* bar, const std::wstring& text) {
  for (int i = 0; i < bar->GetCount(); ++i) {
    if (text == bar->GetItemAt(i)->GetText().GetData()) return static_cast<CCloseTabUI*>(bar->GetItemAt(i));
  }
  return nullptr;
}

// A web page panel that records what the controller asks of it into the test's log.
class RecordingWebPanel : public DuiLib::CVerticalLayoutUI, public IWebLayoutPage {
 public:
  explicit RecordingWebPanel(std::vector<std::string>* log) : log_(log) {}
  ~RecordingWebPanel() override { log_->push_back("destroyed"); }
  void GetTitle(std::wstring& title) override { title.clear(); }
  void LoadWeb(const std::wstring& url, int16_t type) override {
    url_ = url;
    log_->push_back("load " + DuiLib::WideToUtf8(url.c_str()) + " " + std::to_string(type));
  }
  std::wstring GetCurrentUrl() const override { return url_; }
  void SetReloadWhenShown(bool reload) override { log_->push_back(reload ? "reload" : "no reload"); }
  void SetJsListener(cefrel::IOnjsDialogHandler* l) override { jsListener = l; }
  void SetTitleListener(IWebTitleChangedHandler* l) override { titleListener = l; }
  DuiLib::CControlUI* GetPanelControl() override { return this; }

  cefrel::IOnjsDialogHandler* jsListener = nullptr;
  IWebTitleChangedHandler* titleListener = nullptr;

 private:
  std::vector<std::string>* log_;
  std::wstring url_;
};

// The popup of a window's page-tag handler: the pages it is asked to show ("title url").
class RecordingPopup : public PopWebFrame {
 public:
  RecordingPopup() : PopWebFrame(nullptr) {}
  void ShowWebPopWindow(const std::wstring& title, const std::wstring& url) override {
    shown.push_back(DuiLib::WideToUtf8(title.c_str()) + " " + DuiLib::WideToUtf8(url.c_str()));
  }
  std::vector<std::string> shown;
};

// A login window that runs a test step once it is up, then closes.
class ClosingLoginFrame : public shell_test::MarkupFrame {
 public:
  explicit ClosingLoginFrame(std::function<void()> onOpen)
      : MarkupFrame(L"<Window size=\"200,100\"><VerticalLayout/></Window>"), onOpen_(std::move(onOpen)) {}
  void InitWindow() override {
    if (onOpen_) onOpen_();
    ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
  }

 private:
  std::function<void()> onOpen_;
};

// The three detail-panel handlers with the market controllers' pushes heard and dropped; a
// recording detail panel adds the host's calls it records.
class QuietDetailHandlers : public ISingleStockHanlder, public IBlockStockHandle, public IIndexStockHandle {
 public:
  // The handler a panel of |kind| answers for |name|, or null.
  void* HandlerFor(const wchar_t* name, int32_t kind) {
    const std::wstring n = name ? name : L"";
    if (n == kSingleStockHandlerInterface && kind == kDetailSingleStock) return static_cast<ISingleStockHanlder*>(this);
    if (n == kBlockStockHandlerInterface && kind == kDetailBlock) return static_cast<IBlockStockHandle*>(this);
    if (n == kIndexStockHandlerInterface && kind == kDetailIndex) return static_cast<IIndexStockHandle*>(this);
    return nullptr;
  }

  void PushHQInfo(const data_center::structs::HStockHq&) override {}
  void PushTickData(const TickRecordMap&) override {}
  void PushWatchingEvents(const TickRecordMap&) override {}
  void EnableQuoteRequests(bool) override {}
  void PushTodayMoneyFlow(const data_center::structs::GetStockMFlow_ans&) override {}
  void PushMoneyFlowDays(const data_center::structs::GetStockMFlowByDay_ans&) override {}
  void PushCPTMin(const data_center::structs::RegCPTMin_ans&) override {}
  void OnNetStatusChanged(bool) override {}
  void UpdateStockName(const std::wstring&) override {}
  void UpdateLimitPrices(double, double) override {}
  void OnMarketStatusChanged(int32_t) override {}
  void PushOrderQueue(const data_center::structs::RegOrderQueue_ans&) override {}
  void PushTransactions(const data_center::structs::RegTransData_ans&) override {}
  void UpdateStock(int16_t, const std::wstring&, const std::wstring&) override {}
  void PushTickData(const std::vector<data_center::structs::TickItem>&) override {}
  void PushMainIndexHQ(const std::vector<data_center::structs::HStockHq>&) override {}
  void UpdateTradeStatus(int32_t) override {}
  void OnNetStatusChangedCallback(int32_t) override {}
  void NetStatusChanged(bool) override {}
};

// The pages' database operator over "userinfo" at |dir|/userinfo/u.dat, first filled by
// |setupSql| (which writes one row), for pages served from the local web server's address.
inline void OpenUserInfoOperator(const std::string& dir, const char* setupSql, std::unique_ptr<SqliteOperator>* out) {
  std::filesystem::create_directories(dir + "/userinfo");
  fc::SQLite3DB db;
  ASSERT_TRUE(db.open(dir + "/userinfo/u.dat"));
  ASSERT_EQ(1, db.execDML(setupSql));
  WebDbSettings settings;
  settings.workDir = dir + "/";
  settings.databases = {{"userinfo", "userinfo/u.dat"}};
  settings.allowedHosts = {"127.0.0.1:18080"};
  *out = std::make_unique<SqliteOperator>(settings);
}

}  // namespace page_area_fakes
