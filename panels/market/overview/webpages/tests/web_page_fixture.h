// What the web-page tests share: the page fixture with a recording page-tag handler in the
// window's place, the engine's records read as the oracle, and page calls delivered the way a
// page makes them (prompts of the scripted page at the control's address, reloaded).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/overview/webpages/web_page_base.h"
#include "platform/cef/engine_control.h"
#include "shell/tests/null_page_tag_handler.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/tests/log_capture.h"

namespace webpages_test {

inline constexpr int kLogWarn = 30000;
inline constexpr int kLogError = 40000;

// What reached the window's page-tag handler.
class RecordingTagHandler : public shell_test::NullPageTagHandler {
 public:
  struct Show {
    int market;
    std::wstring code;
    int option;
    global::ZBConfigs configs;
  };
  struct WebTag {
    uint16_t page_type;
    uint16_t web_type;
    std::wstring url;
  };
  void ShowSingleStock(int16_t market, const std::wstring& code, const std::wstring&, int32_t, int, uint16_t option,
                       global::ZBConfigs configs) override {
    shows.push_back({market, code, option, std::move(configs)});
  }
  void ShowWebTagPanel(uint16_t page_type, uint16_t web_type, const std::wstring&, const std::wstring& url) override {
    web_tags.push_back({page_type, web_type, url});
  }
  std::vector<Show> shows;
  std::vector<WebTag> web_tags;
};

// Records the calls that reach it, by command, in |order|.
class OrderListener : public cefrel::IOnjsDialogHandler {
 public:
  OrderListener(std::vector<std::string>* order, std::string who) : order_(order), who_(std::move(who)) {}
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override { order_->push_back(who_ + " " + info.cmdline); }

 private:
  std::vector<std::string>* order_;
  std::string who_;
};

class WebPageFixture : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens |type| and returns its web page (null when it is not one).
  webpages::WebPageBase* OpenWebPage(uint16_t type);
  // The recorder takes the window's page-tag handler's place until the test ends.
  RecordingTagHandler& Tags();

  // Navigations of the engine to addresses beginning with |prefix|, since the test began.
  std::vector<std::wstring> NavigationsTo(const std::wstring& prefix) const;
  size_t Reloads() const;
  std::vector<std::wstring> Scripts() const;
  // Delivers |calls| ("velk://[...]" prompt texts) from the page in |web| (one reload), in order, and runs
  // until the engine has shown them all.
  void Deliver(CCefWebUI* web, const std::vector<std::wstring>& calls);
  // A call's prompt text: velk://["<command>","<id>",<json>].
  static std::wstring Call(cefrel::JSONCMD_TYPE command, const std::string& json, const std::string& id = "cb1");
  // Whether |listener| is registered on |web| for any command.
  static bool Registered(const CCefWebUI* web, cefrel::IOnjsDialogHandler* listener);
  static void EmitNet(int32_t status);

  // The web address of |key| as the local web service serves it, without query.
  std::wstring ServedBase(const char* key) const;

 private:
  RecordingTagHandler tags_;
  global::IPageTagHandler* replaced_ = nullptr;
  bool installed_ = false;
};

}  // namespace webpages_test
