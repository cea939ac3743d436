// The process-wide signals and the page-tag handler registry.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"

namespace {

// Answers a close query with preset flags. Deriving from has_slots disconnects it from the signal
// when it is destroyed.
class CloseQueryReceiver : public sigslot::has_slots<> {
 public:
  // Both flags are assigned, so a false answer overwrites whatever the caller passed in.
  void OnQuery(bool& cancel, bool& skip) {
    ++calls;
    cancel = set_cancel;
    skip = set_skip;
  }
  bool set_cancel = false;
  bool set_skip = false;
  int calls = 0;
};

TEST(UiSignals, CloseQueryFlagsStayFalseWithoutAReceiverAndCarryAReceiversAnswer) {
  // The signal is shared by the whole process. A receiver left connected elsewhere would spoil the
  // first half, so the test stops here if there is one.
  ASSERT_TRUE(GetMainWndCloseQuerySignal().empty());
  bool cancel = false, skip = false;
  GetMainWndCloseQuerySignal().emit(cancel, skip);
  EXPECT_FALSE(cancel);
  EXPECT_FALSE(skip);

  CloseQueryReceiver receiver;
  receiver.set_skip = true;
  GetMainWndCloseQuerySignal().connect(&receiver, &CloseQueryReceiver::OnQuery);
  GetMainWndCloseQuerySignal().emit(cancel, skip);
  EXPECT_FALSE(cancel);
  EXPECT_TRUE(skip);  // the receiver wrote through the references
}

// Writes the state from each of its slots into one list owned by the test, which outlives the
// receiver and can be read after its destruction.
class StateReceiver : public sigslot::has_slots<> {
 public:
  explicit StateReceiver(std::vector<int>* seen) : seen_(seen) {}
  void OnState(int state) { seen_->push_back(state); }
  void OnLevel2(int32_t state, const std::wstring& text) {
    seen_->push_back(state);
    text_ = text;
  }
  void OnMainState(int state, HWND) { seen_->push_back(state); }
  std::wstring text_;

 private:
  std::vector<int>* seen_;
};

// Each signal, connected by a receiver that is destroyed: the next emission calls nothing.
TEST(UiSignals, ADestroyedReceiverIsNotCalledOnTheNextEmission) {
  std::vector<int> seen;
  {
    // Held by pointer in an inner scope, so it is destroyed while the test and the list go on.
    auto receiver = std::make_unique<StateReceiver>(&seen);
    GetUserLoginSignal().connect(receiver.get(), &StateReceiver::OnState);
    GetMiniWndStateSignal().connect(receiver.get(), &StateReceiver::OnState);
    GetMainWndStateSignal().connect(receiver.get(), &StateReceiver::OnMainState);
    GetLevel2LoginSignal().connect(receiver.get(), &StateReceiver::OnLevel2);
    GetUserLoginSignal().emit(1);
    GetMiniWndStateSignal().emit(3);
    GetMainWndStateSignal().emit(5, nullptr);
    GetLevel2LoginSignal().emit(LOGIN_LV2_REPEAT_TO_LV1, L"elsewhere");
    EXPECT_EQ(L"elsewhere", receiver->text_);
    // One value per emission, in order: 1, 3 and 5 as passed, then 4, the value of
    // LOGIN_LV2_REPEAT_TO_LV1.
    EXPECT_EQ((std::vector<int>{1, 3, 5, 4}), seen);
  }
  GetUserLoginSignal().emit(2);
  GetMiniWndStateSignal().emit(4);
  GetMainWndStateSignal().emit(0, nullptr);
  GetLevel2LoginSignal().emit(LOGIN_LV2_HQ_SUCCESS, L"");
  // The four emissions above used new values or a new text, yet the list still ends at 4, so no
  // slot ran.
  EXPECT_EQ((std::vector<int>{1, 3, 5, 4}), seen);
  EXPECT_TRUE(GetUserLoginSignal().empty());
  EXPECT_TRUE(GetLevel2LoginSignal().empty());
}

// A handler that is only compared by address: the registry never calls it.
global::IPageTagHandler* FakeHandler(uintptr_t n) { return reinterpret_cast<global::IPageTagHandler*>(n * 16); }
HWND FakeWindow(uintptr_t n) { return reinterpret_cast<HWND>(0x7000 + n); }

TEST(PageTagRegistry, LookupsAndReplacements) {
  struct Step {
    const char* what;
    void (*change)();
    HWND lookup;
    global::IPageTagHandler* expected;
  };
  // The rows share one registry and build on each other: window 1 finds nothing, then handler 1,
  // then handler 2, and after its removal nothing again.
  const Step steps[] = {
      {"null window", [] {}, nullptr, nullptr},
      {"never registered", [] {}, FakeWindow(1), nullptr},
      {"registered", [] { RegisterPageTagHandler(FakeWindow(1), FakeHandler(1)); }, FakeWindow(1), FakeHandler(1)},
      {"another window is not it", [] {}, FakeWindow(2), nullptr},
      {"null never registers", [] { RegisterPageTagHandler(nullptr, FakeHandler(3)); }, nullptr, nullptr},
      {"a later registration replaces", [] { RegisterPageTagHandler(FakeWindow(1), FakeHandler(2)); }, FakeWindow(1),
       FakeHandler(2)},
      {"the default is not a fall-back", [] { SetDefaultPageTagHandler(FakeHandler(5)); }, FakeWindow(2), nullptr},
      {"removed with its window", [] { UnRegisterPageTagHandler(FakeWindow(1)); }, FakeWindow(1), nullptr},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(step.expected, FindPageTagHandler(step.lookup)) << step.what;
  }
  // The default was set by a row above and is still there, so removing a window's handler does not
  // touch it.
  EXPECT_EQ(FakeHandler(5), GetDefaultPageTagHandler());
  SetDefaultPageTagHandler(FakeHandler(6));  // a second main panel replaces the first
  EXPECT_EQ(FakeHandler(6), GetDefaultPageTagHandler());
  // The registry outlives this test, so the made-up address must not stay in it.
  SetDefaultPageTagHandler(nullptr);
}

}  // namespace
