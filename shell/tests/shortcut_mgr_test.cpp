// The hot-key manager: which shortcut ids a key event fires, and the registration of the
// system-wide hot keys.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/shortcut_mgr.h"
#include "shell/tests/test_frame.h"
#include "data_center/tests/log_lines.h"
#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "src/logmgr/log_core.h"

namespace {

using shortcut_rel::IShortCutHandler;
using shortcut_rel::KeyCombination;

// Writes "<name>:<id>v" for a press and "<name>:<id>^" for a release to a shared log.
class Recorder : public IShortCutHandler {
 public:
  // The log is borrowed and has to outlive the recorder. It may be null for a handler that is
  // registered but never called, because only OnShortCut dereferences it.
  Recorder(std::string name, std::vector<std::string>* log, bool result)
      : name_(std::move(name)), log_(log), result_(result) {}
  // The entry is written before the hook runs, so the log shows the call even when the hook
  // changes the registrations. The members are read again after the hook, so a hook may delete
  // another recorder but not the one it belongs to.
  bool OnShortCut(uint16_t id, bool released, const KeyCombination&) override {
    log_->push_back(name_ + ":" + std::to_string(id) + (released ? "^" : "v"));
    if (then) then();
    return result_;
  }
  // Optional hook run inside the call, while the manager is still walking its handlers; empty
  // means do nothing.
  std::function<void()> then;

 private:
  std::string name_;
  std::vector<std::string>* log_;
  bool result_;
};

using shell_test::MakePlainWindow;

// The manager is a process-wide singleton, so each test loads its shortcut table in SetUp and
// takes its hot keys, table and main window away again in TearDown.
class ShortcutMgrTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    mgr_ = ShortcutMgr::GetInstance();
    mgr_->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
    main_ = MakePlainWindow(L"main");
    other_ = MakePlainWindow(L"other");
  }
  void TearDown() override {
    // Hot keys are registered for a window, so they are given back while main_ still exists.
    // Clearing the main window next keeps the singleton from holding a destroyed handle when the
    // following test starts.
    mgr_->UnRegisterShortcut();
    mgr_->SetMainWnd(nullptr);
    DestroyWindow(main_);
    DestroyWindow(other_);
    platform::input::Reset();
    UiTest::TearDown();
  }

  // The UI loop as the program runs it: the manager sees each message before its window.
  void PumpThroughManager() {
    MSG msg;
    // A null window filter takes the messages of both test windows, and PM_REMOVE without waiting
    // ends the loop as soon as the queue is empty. Messages posted by TranslateMessage are picked
    // up by the same loop.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The result is ignored, so a message is dispatched to its window whether or not it fired a
      // shortcut.
      mgr_->HandleKeyMessage(msg);
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  ShortcutMgr* mgr_ = nullptr;
  HWND main_ = nullptr;
  HWND other_ = nullptr;
};

// One key event script per row: router key presses into the focused window, and waits on the
// manual clock.
struct Step {
  enum Kind { kDown, kUp, kWait } kind;
  UINT value;         // key or milliseconds
  bool to_other = false;  // the key goes to the other window
};
Step Down(UINT vk, bool to_other = false) { return {Step::kDown, vk, to_other}; }
Step Up(UINT vk) { return {Step::kUp, vk}; }
Step Wait(UINT ms) { return {Step::kWait, ms}; }

// One handler to register for a row. The window is an enumerator that the test turns into main_,
// other_ or null when it registers the handler.
struct Registration {
  enum Window { kNoWindow, kMain, kOther };
  Registration(std::string name, uint16_t id, Window window = kNoWindow, bool result = true,
               std::string unregisters = "", bool frees = false)
      : name(std::move(name)), id(id), window(window), result(result), unregisters(std::move(unregisters)),
        frees(frees) {}
  std::string name;
  uint16_t id;
  Window window;
  bool result;  // what OnShortCut answers
  // This is the name of a handler in the same row; it must share this one's id, because the hook
  // unregisters it under that id.
  std::string unregisters;  // a handler of the same id this one removes when called
  bool frees;               // and deletes
};

TEST_F(ShortcutMgrTest, KeyEventsAndTheIdsTheyFire) {
  using R = Registration;
  struct Case {
    const char* what;
    std::vector<R> handlers;  // in order of registration
    std::vector<Step> steps;
    std::vector<std::string> fired;
    bool window_set = true;
  };
  // The expected lists fix two orders. The ids of one key fire in turn, while the handlers of one
  // id run from the last registered to the first: after other, free, main are registered for 2,
  // Esc in the main window gives main, then free, and skips other. That is also why a refusing
  // "stopper" silences "first", registered before it, yet leaves id 19 alone. For Insert, the
  // press fires in both timed rows but the release only at 600 ms, not at 300.
  const Case cases[] = {
      {"Esc gives 2, then 19", {{"a", 2}, {"b", 19}}, {Down(VK_ESCAPE), Up(VK_ESCAPE)},
       {"a:2v", "b:19v", "a:2^", "b:19^"}},
      {"F5 and Enter give 7 on press and on release", {{"a", 7}},
       {Down(VK_F5), Up(VK_F5), Down(VK_RETURN), Up(VK_RETURN)}, {"a:7v", "a:7^", "a:7v", "a:7^"}},
      {"Insert released 300 ms after Ctrl: its release fires nothing", {{"a", 11}},
       {Down(VK_CONTROL), Up(VK_CONTROL), Wait(300), Down(VK_INSERT), Up(VK_INSERT)}, {"a:11v"}},
      {"Insert released 600 ms after Ctrl fires 11", {{"a", 11}},
       {Down(VK_CONTROL), Up(VK_CONTROL), Wait(600), Down(VK_INSERT), Up(VK_INSERT)}, {"a:11v", "a:11^"}},
      {"Insert released while Ctrl is held fires nothing", {{"a", 11}},
       {Down(VK_CONTROL), Wait(2000), Down(VK_INSERT), Up(VK_INSERT), Up(VK_CONTROL)}, {}},
      {"modifiers: Ctrl+A is 20, Ctrl+1 is 21, plain A nothing", {{"a", 20}, {"b", 21}},
       {Down('A'), Up('A'), Down(VK_CONTROL), Down('A'), Down('1'), Up(VK_CONTROL)}, {"a:20v", "b:21v"}},
      {"Alt+Z typed in a window is not the system-wide boss key", {{"boss", 1}},
       {Down(VK_MENU), Down('Z'), Up('Z'), Up(VK_MENU)}, {}},
      {"window-bound: a handler of another window is skipped, unbound ones are called",
       {{"other", 2, R::kOther}, {"free", 2}, {"main", 2, R::kMain}}, {Down(VK_ESCAPE)}, {"main:2v", "free:2v"}},
      {"window-bound: the other window's key reaches its handler",
       {{"other", 2, R::kOther}, {"free", 2}, {"main", 2, R::kMain}}, {Down(VK_ESCAPE, true)},
       {"free:2v", "other:2v"}},
      {"an entry that is not window-bound calls every window's handler", {{"other", 8, R::kOther}}, {Down(VK_F6)},
       {"other:8v"}},
      {"false from the last registered stops its entry only",
       {{"first", 2}, {"stopper", 2, R::kNoWindow, false}, {"later", 19}}, {Down(VK_ESCAPE)},
       {"stopper:2v", "later:19v"}},
      {"no window set: nothing", {{"a", 2}, {"b", 7}}, {Down(VK_ESCAPE), Down(VK_F5)}, {}, false},
      {"a handler unregistering an earlier one mid-walk: that one is not called",
       {{"victim", 2}, {"killer", 2, R::kNoWindow, true, "victim"}, {"after", 19}}, {Down(VK_ESCAPE)},
       {"killer:2v", "after:19v"}},
      {"a handler unregistering and freeing an earlier one mid-walk (ASan)",
       {{"victim", 2}, {"killer", 2, R::kNoWindow, true, "victim", true}, {"after", 19}}, {Down(VK_ESCAPE)},
       {"killer:2v", "after:19v"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for every row, because one row runs with no main window at all.
    mgr_->SetMainWnd(c.window_set ? main_ : nullptr);
    std::vector<std::string> fired;
    std::map<std::string, std::unique_ptr<Recorder>> handlers;
    for (const R& r : c.handlers) {
      auto handler = std::make_unique<Recorder>(r.name, &fired, r.result);
      if (!r.unregisters.empty()) {
        // The victim is looked up when the hook runs, by which time the map is full. The victim
        // was registered first and so would be called second; it has to be gone from the walk by
        // then.
        handler->then = [this, &handlers, id = r.id, victim = r.unregisters, frees = r.frees] {
          EXPECT_TRUE(mgr_->UnRegisterShortcutHandler(id, handlers[victim].get()));
          // Leaves a null pointer under the victim's name, which the clean-up below has to skip.
          // From here on, touching the victim in the walk would be a use after free.
          if (frees) handlers[victim].reset();
        };
      }
      HWND window = r.window == R::kMain ? main_ : r.window == R::kOther ? other_ : nullptr;
      ASSERT_TRUE(mgr_->RegisterShortcutHandler(r.id, handler.get(), window));
      // The manager holds the raw pointer and the map owns the object. Moving the unique_ptr does
      // not move the recorder, so the registered address stays valid.
      handlers[r.name] = std::move(handler);
    }
    for (const Step& step : c.steps) {
      if (step.kind == Step::kWait) {
        platform::clock::Advance(step.value);
        continue;
      }
      // Focus is set for each step, since it decides which window the key message carries and
      // therefore which window-bound handlers may run.
      SetFocus(step.to_other ? other_ : main_);
      if (step.kind == Step::kDown) platform::input::KeyDown(step.value);
      else platform::input::KeyUp(step.value);
      // Pumped after each key, so the manager sees it at the clock time of its own step and not
      // after a later wait.
      PumpThroughManager();
    }
    // A failed EXPECT does not leave the test, so the handlers are still unregistered before the
    // map destroys them.
    EXPECT_EQ(c.fired, fired);
    for (const R& r : c.handlers) {
      // The result is not checked: a victim that was unregistered but not freed is already out of
      // the table here.
      if (handlers[r.name]) mgr_->UnRegisterShortcutHandler(r.id, handlers[r.name].get());
    }
    // Several rows press a key and never release it, so the input state is cleared before the next
    // row.
    platform::input::Reset();
    // Ctrl's last release must not reach into the next row.
    platform::clock::Advance(1000);
  }
}

// The program log at debug level, where a hot key given up is reported.
class DebugLog : public data_center_testing::LogLines {
 public:
  DebugLog() { fw::log::NamedLogger("client").setLogLevel(fw::log::kLevelDebug); }
};

TEST_F(ShortcutMgrTest, RegistrationMistakesAreRefusedAndLogged) {
  DebugLog log;
  // A null log will do, since no key event is sent and the handler is never called.
  Recorder handler("a", nullptr, true);
  struct Case {
    std::function<bool()> call;
    const char* line;
  };
  // The rows depend on their order. The third needs the handler to be unregistered still; the
  // fourth registers it successfully and is refused only on the second call, which leaves one
  // registration behind for the checks after the loop.
  const Case cases[] = {
      {[&] { return mgr_->RegisterShortcutHandler(2, nullptr, nullptr); },
       "[ShortcutMgr][RegisterShortcutHandler]handler empty, id:2"},
      {[&] { return mgr_->RegisterShortcutHandler(0, &handler, nullptr); },
       "[ShortcutMgr][RegisterShortcutHandler]Can't find shortcut, id:0"},
      {[&] { return mgr_->UnRegisterShortcutHandler(2, &handler); },
       "[ShortcutMgr][UnRegisterShortcutHandler]handler hasn't registered, id:2"},
      {[&] { return mgr_->RegisterShortcutHandler(2, &handler, main_) && mgr_->RegisterShortcutHandler(2, &handler, nullptr); },
       "[ShortcutMgr][RegisterShortcutHandler]handler already registered, id:2"},
      {[&] { return mgr_->UnRegisterShortcutHandler(31, &handler); },
       "[ShortcutMgr][UnRegisterShortcutHandler]Can't find shortcut, id:31"},
      {[&] { return mgr_->UnRegisterShortcutHandler(2, nullptr); },
       "[ShortcutMgr][UnRegisterShortcutHandler]handler empty, id:2"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call()) << c.line;
    EXPECT_TRUE(log.Contains(c.line)) << c.line;
  }
  EXPECT_EQ(main_, handler.GetShortcutWnd());  // the first registration stored its window
  // Succeeds because the refused duplicate left the first registration in place, and takes the
  // local handler out of the table before it goes out of scope.
  EXPECT_TRUE(mgr_->UnRegisterShortcutHandler(2, &handler));
}

// A stand-in for the X server's grab: refuses Alt+Z a given number of times.
int g_alt_z_refusals = 0;
// Counts every attempt to grab Alt+Z, refused ones included.
int g_alt_z_grabs = 0;
// Releases and all other combinations succeed, so Ctrl+F12 can be registered in every row. The
// counters are globals because the grabber is passed as a plain function.
bool CountingGrabber(UINT modifiers, UINT vk, bool grab) {
  if (!grab || modifiers != MOD_ALT || vk != 'Z') return true;
  ++g_alt_z_grabs;
  if (g_alt_z_refusals > 0) {
    --g_alt_z_refusals;
    return false;
  }
  return true;
}

TEST_F(ShortcutMgrTest, SystemWideHotKeysFallBackToAtomsAndGiveUpOnAHeldCombination) {
  struct Case {
    const char* what;
    int refusals;
    int grabs;             // of Alt+Z
    bool atom_while_held;  // "velk_bosskey0" exists while registered
    bool boss_key_fires;
    bool logged;
  };
  // With one refusal, the first grab fails and uses it up, and the second, made under the atom's
  // id, succeeds: two grabs. With 1000 refusals the second fails as well and no third follows, so
  // the count is again two, but no atom stays and the failure is logged.
  const Case cases[] = {
      {"plain registration", 0, 1, false, true, false},
      {"refused once: registered under the atom's id", 1, 2, true, true, false},
      {"another program holds it: given up after one atom", 1000, 2, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DebugLog log;
    g_alt_z_refusals = c.refusals;
    g_alt_z_grabs = 0;
    platform::input::SetHotKeyGrabber(&CountingGrabber);
    // Needed in each row, because the end of the previous one emptied the table.
    mgr_->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
    mgr_->SetMainWnd(main_);
    std::vector<std::string> fired;
    // Both recorders live only as long as the row. They are not unregistered one by one, as
    // emptying the table at the end of the row drops the pointers to them.
    Recorder boss("boss", &fired, true), f12("f12", &fired, true);
    ASSERT_TRUE(mgr_->RegisterShortcutHandler(1, &boss, nullptr));
    ASSERT_TRUE(mgr_->RegisterShortcutHandler(30, &f12, nullptr));
    mgr_->RegisterShortcut();
    EXPECT_EQ(c.grabs, g_alt_z_grabs);
    EXPECT_EQ(c.atom_while_held, GlobalFindAtomW(L"velk_bosskey0") != 0);
    // In the expected line, modifiers 1 is MOD_ALT and vkkey 90 is the code of 'Z'.
    EXPECT_EQ(c.logged, log.Contains("[ShortcutMgr][RegisterShortcut]RegisterHotKey failed, rawstring:velk_bosskey, "
                                     "modifiers:1, vkkey:90"));

    EXPECT_EQ(c.boss_key_fires, platform::input::HotKey(MOD_ALT, 'Z'));
    EXPECT_TRUE(platform::input::HotKey(MOD_CONTROL, VK_F12));
    PumpThroughManager();
    // A system-wide hot key reaches its handler once, as a release, so there is a "^" entry and no
    // "v". F12 fires in every row, which shows that a refused boss key does not stop the other
    // registrations.
    const std::vector<std::string> expected =
        c.boss_key_fires ? std::vector<std::string>{"boss:1^", "f12:30^"} : std::vector<std::string>{"f12:30^"};
    EXPECT_EQ(expected, fired);

    mgr_->UnRegisterShortcut();  // frees the hot keys and the atom, empties the table
    EXPECT_EQ(0, GlobalFindAtomW(L"velk_bosskey0"));
    EXPECT_FALSE(platform::input::HotKey(MOD_ALT, 'Z'));
    EXPECT_FALSE(platform::input::HotKey(MOD_CONTROL, VK_F12));
    platform::input::SetHotKeyGrabber(nullptr);
  }
  // The last row left the table empty; it is filled again as SetUp had it.
  mgr_->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
}

TEST_F(ShortcutMgrTest, AtomAttemptsThatFailForOtherReasonsEndWithoutLeavingAnAtom) {
  EXPECT_EQ(0, mgr_->RegisterHotKeyByAtom(L"", MOD_ALT, 'Q'));
  HWND gone = MakePlainWindow(L"gone");
  // Destroyed before use, so the handle is not null but no longer names a window.
  DestroyWindow(gone);
  mgr_->SetMainWnd(gone);  // registration for it fails with an invalid window, not a held key
  EXPECT_EQ(0, mgr_->RegisterHotKeyByAtom(L"qrvl_probe", MOD_ALT, 'Q'));
  // Atom names are the given name plus a number, as in "velk_bosskey0". GlobalFindAtomW returns 0
  // for a name that does not exist, so none of the suffixes 0 to 99 may be left behind.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(0, GlobalFindAtomW((L"qrvl_probe" + std::to_wstring(i)).c_str())) << i;
}

}  // namespace
