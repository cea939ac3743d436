// Entry operations and deferred calls over the harness page area with a published UI loop:
// posted calls run later in call order with copied arguments, a detached controller runs none,
// a nested quote switch is dropped, pages are steered through their faces, securities open by
// category through the default handler, and page keys arrive down then up.
#include <gtest/gtest.h>

#include "app/shell/page_controller/tests/controller_harness.h"
#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/task/app_loops.h"
#include "base/task/message_loop_ui.h"
#include "base/task/thread.h"

namespace pagectl_test {
namespace {

using Strings = std::vector<std::string>;

// A page that answers every steering face and writes each call into the test's log.
class SteeredPage : public DuiLib::CVerticalLayoutUI,
                    public IMarketPage,
                    public IMarketHushenPanelHandler,
                    public IMarketGlobalPanelHandler,
                    public IMarketHushenShareholdersMonitoringPanelHandler,
                    public IMarketHushenExecPanelHandler,
                    public IMarketHushenForeignPanelHandler,
                    public IMarketBlockBoardPanel,
                    public IMarketGeneResultPanel,
                    public IMarketVisualStockPickPanel,
                    public IMarketPrivateEquityDebatePanel {
 public:
  // The log is borrowed from the fixture and shared by its pages, which puts calls to different
  // pages in one sequence. It must outlive the pages.
  SteeredPage(uint16_t type, Strings* log) : type_(type), log_(log) {}
  DuiLib::CControlUI* GetPageControl() override { return this; }
  bool CreatePage(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) override {
    // Logged before the page is added, so the entry shows that creation was attempted, whether or
    // not the parent accepts.
    Log("created");
    return parent->Add(this);
  }
  // The controller reaches the steering faces by name through this method. With several base
  // classes each face can sit at a different address, so the cast to the exact face must come
  // before the conversion to LPVOID; returning plain this would hand out a wrong pointer. A null
  // name matches none of the comparisons and goes on to the base class.
  LPVOID GetInterface(const wchar_t* name) override {
    const std::wstring n = name ? name : L"";
    if (n == L"IMarketHushenPanelHandler") return static_cast<IMarketHushenPanelHandler*>(this);
    if (n == L"IMarketGlobalPanelHandler") return static_cast<IMarketGlobalPanelHandler*>(this);
    if (n == L"IMarketHushenShareholdersMonitoringPanelHandler")
      return static_cast<IMarketHushenShareholdersMonitoringPanelHandler*>(this);
    if (n == L"IMarketHushenExecPanelHandler") return static_cast<IMarketHushenExecPanelHandler*>(this);
    if (n == L"IMarketHushenForeignPanelHandler") return static_cast<IMarketHushenForeignPanelHandler*>(this);
    // This face and the next three are asked for by the page's class name, not by the name of the
    // interface.
    if (n == L"MarketHushenHangqingRMBKPanel") return static_cast<IMarketBlockBoardPanel*>(this);
    if (n == L"MarketHuShenToolGeneResultPanel") return static_cast<IMarketGeneResultPanel*>(this);
    if (n == L"MarketHuShenStockPickVisualPanel") return static_cast<IMarketVisualStockPickPanel*>(this);
    if (n == L"MarketPrivateEquityDebatePanel") return static_cast<IMarketPrivateEquityDebatePanel*>(this);
    return DuiLib::CVerticalLayoutUI::GetInterface(name);
  }
  void SelectQuoteCategory(int32_t c) override;
  void ShowFundTab(int32_t t) override { Log("fund " + std::to_string(t)); }
  void ShowAttention() override { Log("attention"); }
  void SelectSubPage(int32_t p) override { Log("sub-page " + std::to_string(p)); }
  void SelectForeignOption(int32_t o) override { Log("foreign " + std::to_string(o)); }
  void SwitchBlock(int32_t k) override { Log("block " + std::to_string(k)); }
  void ShowSampleResult(uint16_t kind, const std::wstring& name, const std::wstring& code, int64_t start,
                        int64_t end) override {
    Log("gene " + std::to_string(kind) + " " + Narrow(name) + " " + Narrow(code) + " " + std::to_string(start) + "-" +
        std::to_string(end));
  }
  void SetStocks(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& data) override {
    Log("stocks " + std::to_string(stocks.size()) + " " + data);
  }
  void SetPushPending(bool pending) override { Log(pending ? "pending" : "not pending"); }
  void PushStocksToWeb() override { Log("push"); }
  // Finds a sub-page by its control tag. CreateMyConcernPanel sets no tag, so a second lookup
  // succeeds only if the caller tagged the panel after making it.
  DuiLib::CControlUI* GetPanelByType(int32_t type) override {
    for (int i = 0; i < container_.GetCount(); ++i) {
      if (container_.GetItemAt(i)->GetTag() == static_cast<UINT_PTR>(type)) return container_.GetItemAt(i);
    }
    return nullptr;
  }
  DuiLib::CContainerUI* GetSubPageContainer() override { return &container_; }
  // Defined further down because it needs the complete ConcernPanel type.
  DuiLib::CControlUI* CreateMyConcernPanel() override;

  // Runs inside SelectQuoteCategory, which lets a test call the controller again while a quote
  // switch is still in progress. Empty unless a test sets it.
  std::function<void()> duringSelect;

 private:
  // The page type goes in front, as in "64 created", so an entry shows which page was called.
  void Log(const std::string& what) { log_->push_back(std::to_string(type_) + " " + what); }

  uint16_t type_;
  Strings* log_;
  DuiLib::CVerticalLayoutUI container_;
};

// The sub-page made by a SteeredPage. It logs its control name, which nothing in this class or its
// maker sets, so the 4 in "concern 4 option 1" shows that the controller named it.
class ConcernPanel : public DuiLib::CControlUI, public IMarketHushenSmHeroListPanelHandler {
 public:
  explicit ConcernPanel(Strings* log) : log_(log) {}
  LPVOID GetInterface(const wchar_t* name) override {
    if (name && wcscmp(name, L"IMarketHushenSmHeroListPanelHandler") == 0)
      return static_cast<IMarketHushenSmHeroListPanelHandler*>(this);
    return DuiLib::CControlUI::GetInterface(name);
  }
  void SelectSmHeroOption(int32_t option) override {
    log_->push_back("concern " + Narrow(GetName().GetData()) + " option " + std::to_string(option));
  }

 private:
  Strings* log_;
};

void SteeredPage::SelectQuoteCategory(int32_t c) {
  // Logged before the hook runs, so an accepted nested switch would appear after the outer one.
  Log("category " + std::to_string(c));
  if (duringSelect) duringSelect();
}

DuiLib::CControlUI* SteeredPage::CreateMyConcernPanel() {
  Log("concern made");
  auto* panel = new ConcernPanel(log_);
  container_.Add(panel);
  return panel;
}

// Kept outside the fixture because the window procedure is a free function with no test object to
// write to. The list lasts for the whole process, so a test must clear it first.
std::vector<std::pair<UINT, WPARAM>>& KeysHeard() {
  static std::vector<std::pair<UINT, WPARAM>> keys;
  return keys;
}

// Only records the key messages; they still get the default handling like the rest.
LRESULT CALLBACK KeyWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_KEYUP) KeysHeard().emplace_back(msg, wp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// A window that writes down the keys it receives.
HWND MakeKeyWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = KeyWindowProc;
  wc.lpszClassName = L"pagectl_key_window";
  // The result is not checked here: if no window can be made from the class, the null handle is
  // caught by the calling test.
  RegisterClassExW(&wc);
  return CreateWindowExW(0, L"pagectl_key_window", L"keys", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                         nullptr, nullptr);
}

// Stands in as the page tag handler and records the two ways of opening a security in one list, so
// a test sees both which was used and with what. An entry reads setcode, code, enter and, for a
// single stock, option. The word "configs" is added only when indicator configs were passed, so an
// expected text without it also checks that there were none.
class Opener : public shell_test::NullPageTagHandler {
 public:
  void ShowSingleStock(int16_t setcode, const std::wstring& code, const std::wstring&, int32_t enter, int,
                       uint16_t option, global::ZBConfigs configs) override {
    opened.push_back("single " + std::to_string(setcode) + " " + Narrow(code) + " " + std::to_string(enter) + " " +
                     std::to_string(option) + (configs.items.empty() ? "" : " configs"));
  }
  void ShowIndexStock(int16_t setcode, const std::wstring& code, const std::wstring&, int32_t enter, int, int,
                      global::ZBConfigs) override {
    opened.push_back("index " + std::to_string(setcode) + " " + Narrow(code) + " " + std::to_string(enter));
  }
  Strings opened;
};

class DeferredTest : public ControllerTest {
 protected:
  // Register comes last, when the UI loop exists and the logic thread is running, so the loops are
  // published only once they can take work.
  void SetUp() override {
    ControllerTest::SetUp();
    async_task::AppLoops::ResetForTesting();
    ui_loop_ = std::make_unique<async_task::MessageLoopForUI>();
    logic_ = std::make_unique<async_task::Thread>("logic_thread");
    ASSERT_TRUE(logic_->Start());
    async_task::AppLoops::Register(ui_loop_.get(), logic_.get());
  }
  // The default handler goes first, because it may point to a local of the finished test and the
  // tasks drained next could still call it. The loops are unpublished before the logic thread
  // stops, and the controller is released while the UI loop still exists. The base class then
  // finds no controller left to detach and closes the frame.
  void TearDown() override {
    SetDefaultPageTagHandler(nullptr);
    RunPosted();
    async_task::AppLoops::ClearLoops();
    logic_->Stop();
    if (controller_) controller_->Detach();
    controller_ = nullptr;
    ui_loop_.reset();
    async_task::AppLoops::ResetForTesting();
    ControllerTest::TearDown();
  }

  // Starts from the recording table and replaces its creators, keeping the null one of type 11, so
  // pages log their steering calls.
  void MakeSteeredController() {
    MainPanelController::Services s;
    s.pageTypes = RecordingTable();
    for (PageTypeRow& row : s.pageTypes) {
      if (!row.creator) continue;
      row.creator = [this](const PageCreateContext& c) -> std::unique_ptr<IMarketPage> {
        auto page = std::make_unique<SteeredPage>(c.type, &log_);
        // A plain pointer for reaching the page from a test; ownership leaves with the returned
        // unique_ptr. It is valid only while the page exists, and a later page of the same type
        // replaces it.
        pages_[c.type] = page.get();
        return page;
      };
    }
    // A small code table that ignores the setcode. Types 1 and 6 are indexes, 2 and 72 fall in the
    // single-stock ranges, and 31 is neither, so each branch of the opening calls has an example;
    // a code not listed gives false.
    s.codeTableEntry = [](int32_t, const std::wstring& code, std::wstring* name, int16_t* type) {
      static const std::map<std::wstring, int16_t> types = {{L"000001", 1}, {L"399001", 6}, {L"600000", 2},
                                                            {L"300750", 72}, {L"00700", 31}};
      auto it = types.find(code);
      if (it == types.end()) return false;
      if (name) *name = L"名称";
      if (type) *type = it->second;
      return true;
    };
    MakeController(std::move(s));
  }
  // Runs every task posted so far.
  void RunPosted() {
    // The quit task queues behind the work already posted, so Run carries that out first and then
    // returns instead of waiting for more.
    ui_loop_->PostTask(std::make_unique<async_task::ThreadQuitTask>());
    ui_loop_->Run();
  }

  std::unique_ptr<async_task::MessageLoopForUI> ui_loop_;
  std::unique_ptr<async_task::Thread> logic_;
  Strings log_;
  std::map<uint16_t, SteeredPage*> pages_;
};

TEST_F(DeferredTest, PostedCallsRunLaterInCallOrderWithCopiedArguments) {
  MakeSteeredController();
  {
    // These locals are changed or destroyed before the queue runs, so a call that kept a reference
    // instead of a copy would show up in the log.
    std::wstring name = L"基因";
    std::vector<data_center::structs::StkInfo> stocks(3);
    controller_->AsyncShowZLZZPage(nullptr);
    controller_->AsyncShowGeneResult(2, name, L"600000", 20240101, 20241231, nullptr);
    controller_->AsyncShowVisualStockPick(stocks, "picked", nullptr);
    controller_->AsyncShowGlobalJijin(3, nullptr);
    controller_->AsyncShowExecLikedList(nullptr);
    controller_->AsyncShowShareholdersAttention(nullptr);
    controller_->AsyncShowForeignFollowed(nullptr);
    controller_->AsyncShowZixuanPage(nullptr);
    name = L"changed";
  }
  // Nothing may have happened yet, not even the creation of a page.
  EXPECT_TRUE(log_.empty());
  RunPosted();
  // One line for each posted call, in posting order, starting with the page type. The calls for
  // types 13 and 2 only open their page. For type 74 the order within the line matters too: the
  // stocks are set, the push is marked pending, and then it is made.
  const Strings expected = {"13 created",
                            "64 created", "64 gene 2 基因 600000 20240101-20241231",
                            "74 created", "74 stocks 3 picked", "74 pending", "74 push",
                            "14 created", "14 fund 3",
                            "69 created", "69 sub-page 4",
                            "60 created", "60 attention",
                            "80 created", "80 foreign 2",
                            "2 created"};
  EXPECT_EQ(expected, log_);
  // The last call posted decides which page is current.
  EXPECT_EQ(2u, controller_->CurrentPageType());
}

// The three calls cover a page, a web tag and a key message, each leaving a different trace if it
// ran by mistake: a log entry, a tag on the bar or a message in the window's queue.
TEST_F(DeferredTest, ADetachedControllerRunsNoneOfItsQueuedCalls) {
  MakeSteeredController();
  controller_->AsyncShowZLZZPage(nullptr);
  controller_->AsyncShowWebTagPanel(0, 3, L"活动", L"https://a.example/", nullptr, true);
  controller_->AsyncPostPageDownKey(hwnd_);
  controller_->Detach();
  controller_ = nullptr;  // the queued calls hold the last references
  RunPosted();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(0, bar_->GetCount());
  MSG msg;
  // Looks only at the harness window and only at key-down and key-up messages, so other window
  // traffic cannot fail the check.
  EXPECT_FALSE(PeekMessageW(&msg, hwnd_, WM_KEYDOWN, WM_KEYUP, PM_REMOVE));
}

TEST_F(DeferredTest, ANestedQuoteSwitchIsDroppedALaterOneRuns) {
  MakeSteeredController();
  bool nested = false;
  // Creates page 3 first; without it pages_ would have no page on which to set the hook.
  controller_->ShowHushenQuote(2, nullptr);
  pages_[3]->duringSelect = [&] {
    // Stops endless recursion should the nested switch be let through, and lets the test confirm
    // later that the hook did run.
    if (nested) return;
    nested = true;
    controller_->ShowHushenQuote(5, nullptr);
  };
  controller_->ShowHushenQuote(4, nullptr);
  // Category 5 is missing: it was asked for while the switch to 4 was still running.
  EXPECT_EQ((Strings{"3 created", "3 category 2", "3 category 4"}), log_);
  EXPECT_TRUE(nested);
  // Kind and page type are enough to find the tag. Its title must be that of item 4, which shows
  // that the dropped switch to 5 did not rename the tab either.
  pagetag::tagPageTagData probe;
  probe.kind = pagetag::kTagMarket;
  probe.market.pageType = 3;
  EXPECT_EQ(StringBundle::GetText(L"IDR_TEXT_BIZ_HQ_4"), controller_->GetPageTabMgr().FindPageTag(probe)->title);
  // The outer call has returned by now, so a new switch goes through, here to the block page.
  controller_->ShowHushenBlock(3, nullptr);
  EXPECT_EQ("40 block 3", log_.back());
  EXPECT_EQ(40u, controller_->GetPagePanelMap().Get(40)->GetTag());
}

TEST_F(DeferredTest, SecuritiesOpenByCategoryThroughTheDefaultHandler) {
  MakeSteeredController();
  Opener opener;
  // The opening calls below pass no handler of their own, so they fall back to this one.
  SetDefaultPageTagHandler(&opener);
  struct Case {
    const wchar_t* code;
    std::string ifSingle;
    std::string byCategory;
  };
  // An empty text means that nothing may be opened. Indexes open only by category, single stocks
  // open both ways with the same arguments, and the last two open neither way.
  const std::vector<Case> cases = {
      {L"000001", "", "index 1 000001 9"},  // an index
      {L"399001", "", "index 1 399001 9"},
      {L"600000", "single 1 600000 9 18", "single 1 600000 9 18"},
      {L"300750", "single 1 300750 9 18", "single 1 300750 9 18"},
      {L"00700", "", ""},  // a Hong Kong security
      {L"999999", "", ""},  // not in the code table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.code));
    opener.opened.clear();
    controller_->AsyncOpenStockIfSingle(1, c.code, L"", 9);
    RunPosted();
    EXPECT_EQ(c.ifSingle.empty() ? Strings{} : Strings{c.ifSingle}, opener.opened);
    // Cleared between the two calls, so a leftover from the first cannot satisfy the check of the
    // second.
    opener.opened.clear();
    controller_->AsyncOpenStockByCategory(1, c.code, L"", 9);
    RunPosted();
    EXPECT_EQ(c.byCategory.empty() ? Strings{} : Strings{c.byCategory}, opener.opened);
  }
}

TEST_F(DeferredTest, TheConcernSubPageIsMadeOnceAndPageKeysGoDownThenUp) {
  MakeSteeredController();
  // Both calls are queued before either runs. The first makes page 65 and its concern panel; the
  // second must find that panel and only change the option, hence the single "concern made".
  controller_->AsyncShowSmHeroList(1, nullptr);
  controller_->AsyncShowSmHeroList(2, nullptr);
  RunPosted();
  EXPECT_EQ((Strings{"65 created", "65 concern made", "concern 4 option 1", "concern 4 option 2"}), log_);

  HWND grid = MakeKeyWindow();
  ASSERT_NE(nullptr, grid);
  KeysHeard().clear();
  controller_->AsyncPostPageUpKey(grid);
  controller_->AsyncPostPageDownKey(grid);
  // Delivery takes two steps: RunPosted runs the deferred calls, which put key messages in the
  // window's queue, and PumpUntilIdle then hands those to the window procedure.
  RunPosted();
  PumpUntilIdle();
  // VK_PRIOR is Page Up and VK_NEXT is Page Down. The first key must be released before the second
  // is pressed.
  const std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, VK_PRIOR}, {WM_KEYUP, VK_PRIOR}, {WM_KEYDOWN, VK_NEXT}, {WM_KEYUP, VK_NEXT}};
  EXPECT_EQ(expected, KeysHeard());
  // This window is not part of the harness frame, so the test has to destroy it itself.
  DestroyWindow(grid);
}

}  // namespace
}  // namespace pagectl_test
