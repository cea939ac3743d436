// One text table behind every lookup: outside layouts a missing key reads empty, inside
// layouts it shows as the key.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/tests/test_frame.h"
#include "data_center/store/stock_category.h"
#include "platform/respack/string_bundle.h"
#include "platform/testing/ui_test.h"
#include "webapi/request_building.h"

namespace {

class TextsTest : public platform::testing::UiTest {
 protected:
  // The base class is set up first, since the URL text needs its endpoints. Keys that the cases
  // call missing are simply not loaded here.
  void SetUp() override {
    UiTest::SetUp();
    // The fixture's endpoints fill %{web}; the trade-status bundle has only the "trading" text.
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(
        L"<Bundle><Text id=\"IDR_TEXT_BIZ_TRADE_TRADING\" value=\"交易中\"/>"
        L"<Text id=\"IDR_URL_SHELL_PROBE\" value=\"%{web}/probe?c=$CODE$\"/></Bundle>"));
  }

  // What a label naming `text` shows once drawn.
  std::wstring LabelShows(const std::wstring& text) {
    // The text goes into the markup unescaped, so it must not contain quotes, ampersands or angle
    // brackets.
    shell_test::MarkupFrame frame(L"<Window size=\"200,40\"><VerticalLayout><Label name=\"l\" text=\"" + text +
                                  L"\"/></VerticalLayout></Window>");
    HWND hwnd = frame.Open();
    PumpUntilIdle();
    std::wstring shown;
    // A label may be drawn in more than one piece, so the pieces are joined before comparing.
    for (const auto& t : Repaint(hwnd).In("l").Texts()) shown += t;
    frame.Close();
    // Lets the close finish while the frame, a local object, still exists.
    PumpUntilIdle();
    return shown;
  }
};

TEST_F(TextsTest, EveryReaderOfTheTable) {
  struct Case {
    const char* what;
    std::function<std::wstring()> read;
    std::wstring expected;
  };
  // Status 5 finds the loaded trading text, while status 1 leads to a key that was not loaded and
  // reads empty. In the URL only %{web} is replaced; $CODE$ comes back untouched.
  const Case cases[] = {
      {"bundle, present key", [] { return StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TRADING"); }, L"交易中"},
      {"bundle, missing key", [] { return StringBundle::GetText(L"IDR_TEXT_SHELL_MISSING"); }, L""},
      {"trade status with a text", [] { return data_center::GetTradeStatusText(5); }, L"交易中"},
      {"trade status whose key the bundle lacks", [] { return data_center::GetTradeStatusText(1); }, L""},
      {"url template", [] { return GetUrlTemplate(L"IDR_URL_SHELL_PROBE"); }, L"http://127.0.0.1:1/probe?c=$CODE$"},
      {"url template of a missing key", [] { return GetUrlTemplate(L"IDR_URL_SHELL_MISSING"); }, L""},
      {"layout label, present key", [this] { return LabelShows(L"IDR_TEXT_BIZ_TRADE_TRADING"); }, L"交易中"},
      {"layout label, missing key", [this] { return LabelShows(L"IDR_TEXT_SHELL_MISSING"); },
       L"IDR_TEXT_SHELL_MISSING"},
  };
  // Each lookup runs here, after SetUp has loaded the texts, and a failure names its row without
  // stopping the others.
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.read()) << c.what;
}

}  // namespace
