/*
 * Drives toolkit windows from a test without a user. SetUp points the process's settings at a
 * fresh temporary directory, switches to a manual clock and installs dialog handlers; TearDown
 * drains the queue, checks the dialogs and then undoes the handlers, clock and skin. Input helpers
 * find a control by name, act on its centre through the simulated input and pump messages, so the
 * effects are there when they return. Expected dialogs wait in queues under a mutex, and the
 * handlers take their answers from the front.
 */
#include "ui_test.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "platform/display.h"
#include "platform/gdi.h"
#include "platform/input.h"

namespace platform::testing {

NotifySpy::NotifySpy(DuiLib::CPaintManagerUI* pm) { Attach(pm); }

NotifySpy::~NotifySpy() {
  // The manager holds a plain pointer to this spy, so it must still exist here; Attach(nullptr)
  // lets go of it earlier.
  if (pm_) pm_->RemoveNotifier(this);
}

void NotifySpy::Attach(DuiLib::CPaintManagerUI* pm) {
  if (pm_) pm_->RemoveNotifier(this);
  pm_ = pm;
  if (pm_) pm_->AddNotifier(this);
}

void NotifySpy::Notify(DuiLib::TNotifyUI& msg) {
  // Type and sender name are copied as text and stay readable after the control is gone; the
  // sender pointer itself is good only while the control lives.
  entries_.push_back({msg.sType.str(), msg.pSender ? msg.pSender->GetName().str() : L"", msg.pSender,
                      msg.wParam, msg.lParam, msg.sVirtualWnd.str()});
}

std::vector<std::wstring> NotifySpy::Seen(const std::wstring& type) const {
  std::vector<std::wstring> out;
  // An empty type selects every entry. A click from a control named ok reads "click:ok". Count has
  // no such rule and matches the type exactly.
  for (const auto& e : entries_)
    if (type.empty() || e.type == type) out.push_back(e.type + L":" + e.sender);
  return out;
}

size_t NotifySpy::Count(const std::wstring& type) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [&](const Entry& e) { return e.type == type; }));
}

std::string UiTest::SourceDir() { return QRVL_SOURCE_DIR; }

void UiTest::SetUp() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/qrvl_uitest_XXXXXX";
  char* dir = mkdtemp(tmpl);
  ASSERT_NE(dir, nullptr);
  temp_dir_ = dir;
  for (const char* sub : {"config", "data", "cache", "home"})
    std::filesystem::create_directories(temp_dir_ + "/" + sub);
  setenv("XDG_CONFIG_HOME", (temp_dir_ + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (temp_dir_ + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (temp_dir_ + "/cache").c_str(), 1);
  setenv("QRVL_HOME", (temp_dir_ + "/home").c_str(), 1);
  setenv("QRVL_HEADLESS", "1", 1);
  platform::gdi::SetBoxFontMode(true);
  platform::clock::UseManual();
  platform::input::Reset();
  DuiLib::CPaintManagerUI::ResetSkin();
  DuiLib::CPaintManagerUI::SetResourcePath(DuiLib::Utf8ToWide(SourceDir() + "/res/skin").c_str());
  DuiLib::CResourceManager::GetInstance().Reset();
  // The handlers capture this fixture, so TearDown must put the previous ones back before the
  // fixture is destroyed.
  previous_handler_ = platform::dialogs::SetHandler(
      {[this](const platform::dialogs::MessageBoxRequest& box) { return OnMessageBox(box); },
       [this](const platform::dialogs::ColorRequest& request, COLORREF* color) {
         return OnChooseColor(request, color);
       }});
  // All of these name port 1 on the local machine, so an address built from them does not lead to
  // a real server.
  DuiLib::CResourceManager::GetInstance().SetTextVariables({{L"web", L"http://127.0.0.1:1"},
                                                            {L"cdn", L"http://127.0.0.1:1"},
                                                            {L"source", L"http://127.0.0.1:1"},
                                                            {L"push", L"http://127.0.0.1:1"},
                                                            {L"update", L"http://127.0.0.1:1"}});
}

void UiTest::TearDown() {
  // Queued messages may still open dialogs, so they run while this fixture's handlers are
  // installed and before the expectations are checked.
  PumpUntilIdle();
  VerifyDialogs();
  platform::dialogs::SetHandler(std::move(previous_handler_));
  platform::clock::UseReal();
  DuiLib::CPaintManagerUI::ResetSkin();
  DuiLib::CResourceManager::GetInstance().Reset();
  std::error_code ec;
  // The path is empty when SetUp could not make the directory. The error_code overload keeps a
  // failed removal from throwing.
  if (!temp_dir_.empty()) std::filesystem::remove_all(temp_dir_, ec);
}

void UiTest::ExpectMessageBox(const std::wstring& text_part, int answer) {
  std::lock_guard<std::mutex> lock(dialogs_mu_);
  expected_boxes_.push_back({text_part, answer});
}

void UiTest::ExpectChooseColor(std::optional<COLORREF> color) {
  std::lock_guard<std::mutex> lock(dialogs_mu_);
  expected_colors_.push_back(color);
}

std::vector<std::wstring> UiTest::MessageBoxesSeen() {
  std::lock_guard<std::mutex> lock(dialogs_mu_);
  return boxes_seen_;
}

void UiTest::VerifyDialogs() {
  std::lock_guard<std::mutex> lock(dialogs_mu_);
  for (const auto& box : expected_boxes_)
    ADD_FAILURE() << "expected message box containing \"" << DuiLib::WideToUtf8(box.text_part)
                  << "\" was not shown";
  if (!expected_colors_.empty())
    ADD_FAILURE() << expected_colors_.size() << " expected colour dialog(s) not shown";
  // Cleared once reported, so a test may call this itself and TearDown will not repeat the
  // failures.
  expected_boxes_.clear();
  expected_colors_.clear();
}

int UiTest::OnMessageBox(const platform::dialogs::MessageBoxRequest& box) {
  std::lock_guard<std::mutex> lock(dialogs_mu_);
  boxes_seen_.push_back(box.caption + L": " + box.text);
  // Only the front expectation is compared. With "delete" and "saved" queued, a box saying "Layout
  // saved" fails the test and leaves both queued.
  if (!expected_boxes_.empty() && box.text.find(expected_boxes_.front().text_part) != std::wstring::npos) {
    const int answer = expected_boxes_.front().answer;
    expected_boxes_.pop_front();
    return answer;
  }
  ADD_FAILURE() << "unexpected message box \"" << DuiLib::WideToUtf8(box.caption)
                << "\": " << DuiLib::WideToUtf8(box.text)
                << (expected_boxes_.empty() ? std::string()
                                            : " (expected one containing \"" +
                                                  DuiLib::WideToUtf8(expected_boxes_.front().text_part) + "\")");
  return 0;  // the default button
}

bool UiTest::OnChooseColor(const platform::dialogs::ColorRequest&, COLORREF* color) {
  std::lock_guard<std::mutex> lock(dialogs_mu_);
  if (expected_colors_.empty()) {
    ADD_FAILURE() << "unexpected colour dialog";
    return false;
  }
  // Copied, since pop_front destroys the element.
  const std::optional<COLORREF> answer = expected_colors_.front();
  expected_colors_.pop_front();
  if (answer) *color = *answer;
  return answer.has_value();
}

void UiTest::PumpUntilIdle() {
  MSG msg{};
  // Bounded so a test whose handlers keep re-posting fails instead of hanging.
  for (int i = 0; i < 100000; ++i) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
      // Taking WM_QUIT off the queue would hide it from an outer message loop, so it is posted
      // again with the same exit code.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // The toolkit sees each message first; one it reports as handled is not dispatched again.
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  ADD_FAILURE() << "message queue never went idle";
}

void UiTest::Advance(uint64_t ms) {
  // The queue is pumped once, after the whole jump. A test that needs the state partway through
  // advances in smaller steps.
  platform::clock::Advance(ms);
  PumpUntilIdle();
}

bool UiTest::PointOf(HWND hwnd, const wchar_t* name, POINT* screen) {
  // Pending messages may still move or create controls, so they run before the position is read.
  PumpUntilIdle();
  DuiLib::CControlUI* c = Find(hwnd, name);
  if (!c) {
    ADD_FAILURE() << "no control named " << DuiLib::WideToUtf8(name);
    return false;
  }
  // The position is in client coordinates: a control from 10 to 30 across gives x = 20, which is
  // then converted to the screen. A missing control has already failed the test, so callers just
  // return false.
  const RECT& rc = c->GetPos();
  *screen = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  ClientToScreen(hwnd, screen);
  return true;
}

bool UiTest::Click(HWND hwnd, const wchar_t* name) {
  POINT pt{};
  if (!PointOf(hwnd, name, &pt)) return false;
  // Two helper clicks in a row are two single clicks, not a double click.
  platform::input::Reset();
  platform::input::Move(pt.x, pt.y);
  platform::input::Click(pt.x, pt.y);
  PumpUntilIdle();
  return true;
}

bool UiTest::MoveTo(HWND hwnd, const wchar_t* name) {
  POINT pt{};
  if (!PointOf(hwnd, name, &pt)) return false;
  platform::input::Move(pt.x, pt.y);
  PumpUntilIdle();
  return true;
}

// The point is passed by value, so converting it in place leaves the caller's copy in client
// coordinates.
void UiTest::MoveTo(HWND hwnd, POINT client) {
  PumpUntilIdle();
  ClientToScreen(hwnd, &client);
  platform::input::Move(client.x, client.y);
  PumpUntilIdle();
}

std::string UiTest::CursorName() const {
  return platform::input::PointerShapeName(platform::input::ShapeOfCursor(GetCursor()));
}

std::optional<platform::tooltips::VisibleTip> UiTest::ShownTip() const {
  auto tips = platform::tooltips::Visible();
  // A second tip fails the test but does not stop it; the first one is still returned.
  EXPECT_LE(tips.size(), 1u) << "more than one tooltip is shown";
  if (tips.empty()) return std::nullopt;
  return tips.front();
}

// Needs no control, so it has no failure to return. Unlike Click it does not reset the input state
// first, so earlier clicks still count.
bool UiTest::ClickAt(HWND hwnd, POINT client) {
  PumpUntilIdle();
  ClientToScreen(hwnd, &client);
  platform::input::Move(client.x, client.y);
  platform::input::Click(client.x, client.y);
  PumpUntilIdle();
  return true;
}

bool UiTest::RightClick(HWND hwnd, const wchar_t* name) {
  POINT pt{};
  if (!PointOf(hwnd, name, &pt)) return false;
  platform::input::Move(pt.x, pt.y);
  platform::input::Click(pt.x, pt.y, platform::input::Button::kRight);
  PumpUntilIdle();
  return true;
}

bool UiTest::DoubleClick(HWND hwnd, const wchar_t* name) {
  POINT pt{};
  if (!PointOf(hwnd, name, &pt)) return false;
  platform::input::Move(pt.x, pt.y);
  platform::input::Click(pt.x, pt.y);
  // No reset and no clock step come between the two clicks, so they can pair up as a double click.
  platform::input::Click(pt.x, pt.y);
  PumpUntilIdle();
  return true;
}

bool UiTest::Wheel(HWND hwnd, const wchar_t* name, int delta) {
  POINT pt{};
  if (!PointOf(hwnd, name, &pt)) return false;
  // The wheel call carries no position, so the pointer must be over the control first.
  platform::input::Move(pt.x, pt.y);
  platform::input::Wheel(delta);
  PumpUntilIdle();
  return true;
}

void UiTest::Key(UINT vk) {
  platform::input::Key(vk);
  PumpUntilIdle();
}

void UiTest::Type(const std::wstring& text) {
  platform::input::Type(text);
  PumpUntilIdle();
}

platform::gdi::DrawOps UiTest::Repaint(HWND hwnd) {
  // Drains earlier work before the recorder exists, so that its drawing is not counted.
  // UpdateWindow then paints synchronously, and the recorded operations are complete when they are
  // read.
  PumpUntilIdle();
  platform::gdi::Recorder rec;
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  return rec.ops();
}

void UiTest::SavePng(HWND hwnd, const std::string& name) {
  const char* dir = getenv("QRVL_TEST_PNG_DIR");
  // Pictures are written only when the variable names a directory; otherwise the call does
  // nothing, and tests can leave it in place.
  if (!dir || !*dir) return;
  PumpUntilIdle();
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(platform::display::SavePng(hwnd, std::string(dir) + "/" + name + ".png"));
}

}  // namespace platform::testing
