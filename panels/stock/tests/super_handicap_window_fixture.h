// The level-2 handicap window as a page-tag handler makes it: over an owner window that records
// the characters posted to it, on the real skin, the local quote server and the real store, with
// a recording watch list and message box.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/shortcut_mgr.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/intraday/super_fs_line_chart.h"
#include "charts/intraday/tests/super_fs_line_chart_peer.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/level2/super_handicap_stock_controller.h"
#include "panels/stock/level2/super_handicap_stock_frame.h"
#include "panels/stock/tests/level2_right.h"
#include "panels/stock/tests/full_quote.h"
#include "testing/app_fixture/app_fixture.h"
#include "ui/grid/controls/grid_services.h"

namespace level2_test {

namespace structs = data_center::structs;
using Panel = SuperHandicapStockPanel;

// Control texts and codes are wide strings; as UTF-8 they compare directly with the narrow
// literals in the tests.
inline std::string Narrow(const std::wstring& w) { return WideToUtf8(w); }

// The watch list as the panel calls it: the plates it lists, the answers it gives, the calls.
class RecordingWatchList : public IGridWatchList {
 public:
  // Answers with what the test put in inList. AddToZxg and DelFromZxg leave that flag alone, so a
  // test that needs another answer here sets it itself.
  bool IsInZxg(short, const std::wstring&, int) override { return inList; }
  int AddToZxg(short, const std::wstring& code, int plate) override {
    // Recorded before the result is returned, so a refused add shows in calls too. Code 600000
    // into plate 1 reads "add 600000 1".
    calls.push_back("add " + Narrow(code) + " " + std::to_string(plate));
    return addResult;
  }
  int DelFromZxg(short, const std::wstring& code, int plate) override {
    calls.push_back("del " + Narrow(code) + " " + std::to_string(plate));
    return 0;
  }
  // The batch calls report 0 and leave no entry in calls.
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return plates; }

  bool inList = false;
  int addResult = 0;
  std::vector<ZxgPlateInfo> plates;
  std::vector<std::string> calls;
};

// The characters posted to the owner window.
inline std::vector<WPARAM>& OwnerChars() {
  // A window procedure has no fixture to reach, so the characters go into one static vector shared
  // by the whole test program. It outlives each test and has to be cleared in SetUp.
  static std::vector<WPARAM> chars;
  return chars;
}

inline LRESULT CALLBACK Level2OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // A posted character is seen here only when the message loop dispatches it, so tests pump
  // messages before reading the list.
  if (msg == WM_CHAR) OwnerChars().push_back(wp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// SetUp builds the surroundings first (link, texts, shortcuts, stock codes, owner window) and the
// frame last, because the frame is given the owner and the recording services. The window is not
// bound or shown until a test calls Open, which leaves room to set the level-2 right or feed the
// server beforehand.
class Level2WindowTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // A fixture that starts no quote service has no link to wait for.
    if (StartsQuoteService()) { ASSERT_TRUE(WaitForLinkUp()); }
    std::ifstream in(SourceDir() + "/res/skin/i18n/string_bundle.xml");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(DuiLib::Utf8ToWide(text.str()).c_str()));
    ShortcutMgr::GetInstance()->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "", {Entry("600000", "浦发银行"), Entry("600036", "招商银行")});
    OwnerChars().clear();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Level2OwnerProc;
    wc.lpszClassName = L"level2_test_owner";
    // The class stays registered after the owner window is destroyed, so a later test in the same
    // process finds it there. The result is therefore not checked; the window creation below is.
    RegisterClassExW(&wc);
    owner_ = CreateWindowExW(0, L"level2_test_owner", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner_);
    Panel::Services services;
    // A raw pointer to a fixture member, like the captured this below: the frame must not outlive
    // the fixture.
    services.watchList = &watchList_;
    // Notes the box and returns at once, so no modal loop blocks a test. An entry reads "title:
    // body icon 3".
    services.msgBox = [this](HWND, const wchar_t* title, const wchar_t*, const wchar_t* body, int, int icon) {
      boxes_.push_back(Narrow(title) + ": " + Narrow(body) + " icon " + std::to_string(icon));
      return 0;
    };
    frame_ = std::make_unique<SuperHandicapStockFrame>(owner_, services);
    ASSERT_NE(nullptr, frame_->GetHWND());
    ASSERT_NE(nullptr, frame_->GetPanel());
    PumpUntilIdle();
  }
  void TearDown() override {
    // The frame goes first, while the owner window and the services it was given still exist.
    frame_.reset();
    if (owner_) DestroyWindow(owner_);
    PumpUntilIdle();
    // Some tests turn the right on; it is put back so that the next test starts without it.
    SetLevel2Right(false);
    AppFixture::TearDown();
  }

  static data_center::MarketCodeInfo Entry(const std::string& code, const std::string& utf8Name) {
    data_center::MarketCodeInfo info;
    info.sCode = code;
    // The store takes names in the ANSI code page, the literals are UTF-8.
    info.sName = Utf8ToAnsi(utf8Name);
    info.shtType = 2;
    info.cDecimals = 2;
    return info;
  }
  HWND Hwnd() const { return frame_->GetHWND(); }
  Panel* panel() const { return frame_->GetPanel(); }
  CSuperHandicapStockController* controller() const { return panel()->GetController(); }
  // Binds 600000 and shows the window, as a caller of the page-tag handler does.
  void Open() {
    panel()->BindStock(1, L"600000", L"浦发银行");
    ::ShowWindow(Hwnd(), SW_SHOWNOACTIVATE);
    PumpUntilIdle();
  }
  static std::string TextOf(DuiLib::CControlUI* c) { return c ? Narrow(c->GetText().GetData()) : "<none>"; }
  // Gives 0 for a missing control and for one that is not a label.
  static DWORD ColourOf(DuiLib::CControlUI* c) {
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(c);
    return label ? label->GetTextColor() : 0;
  }
  static void SetLevel2Right(bool on) { stock_panel_test::SetLevel2Right(on); }

  HWND owner_ = nullptr;
  RecordingWatchList watchList_;
  std::vector<std::string> boxes_;
  std::unique_ptr<SuperHandicapStockFrame> frame_;
};

}  // namespace level2_test
