// What the page-command and pop-up tests share: a page-tag handler that records what reaches
// it (with a hook that runs inside each show, to look at the windows at that moment), a log
// capture that keeps each line's level, the real store with a small code table, and the web
// fixture with an owner window registered for the recorder.
#pragma once

#include <json/reader.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/log4cplus_narrow.h"
#include "ui/grid/controls/detail_paging.h"
#include "web/common_pop_web_frm.h"
#include "web/tests/web_test_support.h"

namespace web_test {

class RecordingTagHandler : public shell_test::NullPageTagHandler {
 public:
  struct Show {
    std::string kind;  // "single", "index" or "block"
    int market;
    std::wstring code;
    std::wstring name;
    int32_t id;
    int reserved;
    int option;
    bool empty_configs;
  };
  struct WebTag {
    uint16_t page_type;
    uint16_t web_type;
    std::wstring title;
    std::wstring url;
  };

  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int reserved,
                       uint16_t option, global::ZBConfigs configs) override {
    Record("single", market, code, name, id, reserved, option, configs);
  }
  void ShowIndexStock(int16_t market, const std::wstring& code, const std::wstring& name, int32_t id, int reserved,
                      int option, global::ZBConfigs configs) override {
    Record("index", market, code, name, id, reserved, option, configs);
  }
  void ShowBlockStock(const std::wstring& code, const std::wstring& name, int32_t id, int reserved, int option,
                      global::ZBConfigs configs) override {
    Record("block", -1, code, name, id, reserved, option, configs);
  }
  void ShowWebTagPanel(uint16_t page_type, uint16_t web_type, const std::wstring& title,
                       const std::wstring& url) override {
    web_tags.push_back({page_type, web_type, title, url});
    if (during_show) during_show();
  }
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    commands.push_back(std::move(command));
    return static_cast<int32_t>(100 + commands.size());
  }
  CommonPopWebFrmMgr* GetCommonPopWebFrmMgr(bool peek) override {
    if (!manager && !peek && manager_owner) manager = std::make_unique<CommonPopWebFrmMgr>(manager_owner);
    return manager.get();
  }

  size_t Calls() const { return shows.size() + web_tags.size() + commands.size(); }

  std::vector<Show> shows;
  std::vector<WebTag> web_tags;
  std::vector<std::unique_ptr<SingleDetailPanelEnterBase>> commands;
  std::function<void()> during_show;
  HWND manager_owner = nullptr;
  std::unique_ptr<CommonPopWebFrmMgr> manager;

 private:
  void Record(const char* kind, int market, const std::wstring& code, const std::wstring& name, int32_t id,
              int reserved, int option, const global::ZBConfigs& configs) {
    shows.push_back({kind, market, code, name, id, reserved, option, configs.items.empty() && !configs.switchStock});
    if (during_show) during_show();
  }
};

// The lines the "client" logger writes while it lives, with their levels.
class LevelLogAppender : public log4cplus::Appender {
 public:
  std::vector<std::pair<int, std::string>> lines;
  ~LevelLogAppender() override { destructorImpl(); }
  void close() override {}

 protected:
  void append(const log4cplus::spi::InternalLoggingEvent& event) override {
    lines.push_back({event.getLogLevel(), event.getMessage()});
  }
};

class LevelLogCapture {
 public:
  LevelLogCapture() : appender_(new LevelLogAppender()), shared_(appender_) {
    log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
    old_level_ = logger.getLogLevel();
    logger.setLogLevel(log4cplus::TRACE_LOG_LEVEL);
    logger.addAppender(shared_);
  }
  ~LevelLogCapture() {
    log4cplus::Logger logger = log4cplus::Logger::getInstance("client");
    logger.removeAppender(shared_);
    logger.setLogLevel(old_level_);
  }
  // Lines at `level` holding `text`.
  size_t Count(int level, const std::string& text) const {
    size_t n = 0;
    for (const auto& [l, line] : appender_->lines) n += l == level && line.find(text) != std::string::npos;
    return n;
  }
  size_t Holding(const std::string& text) const {
    size_t n = 0;
    for (const auto& entry : appender_->lines) n += entry.second.find(text) != std::string::npos;
    return n;
  }
  void Clear() { appender_->lines.clear(); }

 private:
  LevelLogAppender* appender_;
  log4cplus::SharedAppenderPtr shared_;
  log4cplus::LogLevel old_level_;
};

// A code table in the real store: Shanghai 600000 (a share) and 000001 (an index), Shenzhen
// 000001 (a share) and 399001 (an index), block 880301, and Shanghai 501000 of a type that is
// none of the three kinds.
inline void SeedCodeTable() {
  auto entry = [](const char* code, int16_t type, const wchar_t* name) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = WideToAnsi(name);
    info.shtType = type;
    return info;
  };
  auto* store = data_center::CPTDBEngine::GetInstance();
  store->ResetForTesting();
  store->UpdateMarketCodes(1, 1, "", {entry("600000", 2, L"浦发银行"), entry("000001", 1, L"上证指数"),
                                      entry("501000", 11, L"某基金")});
  store->UpdateMarketCodes(0, 1, "", {entry("000001", 7, L"平安银行"), entry("399001", 1, L"深证成指")});
  store->UpdateMarketCodes(8, 1, "", {entry("880301", 22, L"石油化工")});
}

// The web fixture with an owner window whose page-tag handler is the recorder, the real store
// and the bundles' blank page.
class PopupFixture : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/url_bundle.xml"));
    SeedCodeTable();
    window_ = std::make_unique<HostWindow>(duitest::InWindow(OwnerBody(), 800, 600));
    hwnd_ = window_->Open(0, 0, 800, 600);
    ASSERT_NE(nullptr, hwnd_);
    PumpUntilIdle();
    handler_.manager_owner = hwnd_;
    RegisterPageTagHandler(hwnd_, &handler_);
  }
  void TearDown() override {
    handler_.manager.reset();
    UnRegisterPageTagHandler(hwnd_);
    if (GetDefaultPageTagHandler() == &handler_) SetDefaultPageTagHandler(nullptr);
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
    WebFixture::TearDown();
  }

  // The owner window's markup.
  virtual std::wstring OwnerBody() const { return L"<VerticalLayout/>"; }
  // Waits until the control's browser exists and its first load has ended.
  bool WaitLoaded(CCefWebUI* web) {
    return WaitUntil([&] { return web && web->browser_created() && web->load_state() == cefrel::kLoadLoaded; });
  }
  // The scripts the engine ran so far (UTF-8).
  static std::vector<std::string> Scripts() {
    std::vector<std::string> out;
    for (const auto& s : platform::cef::GetRecords().scripts) out.push_back(WideToUtf8(s.code));
    return out;
  }
  static std::vector<platform::cef::NavigationRecord> Navigations() { return platform::cef::GetRecords().navigations; }

  RecordingTagHandler handler_;
};

}  // namespace web_test
