// The home advert window: which banner reply it takes, what reaches its carousel, and its
// advert links.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "base/task/test_app_loops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/display.h"
#include "push/notices/home_advert_frame.h"
#include "push/notices/tests/notice_test_support.h"
#include "ui/controls/picture_rotation_ui.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace notice_test {
namespace {

constexpr int64_t kAwaited = 77;

class HomeAdvertFrameTest : public NoticeFixture {
 protected:
  void SetUp() override {
    NoticeFixture::SetUp();
    UserDataMgr::GetInstance().home_banner.reset();
    frame_ = std::make_unique<HomeAdvertFrame>();
    ASSERT_TRUE(frame_->Create(nullptr, L"HomeAdvert", WS_POPUP, 0, 0, 0, 600, 400));
    ShowWindow(frame_->GetHWND(), SW_HIDE);
    carousel_ = Find<CPictureRotationUI>(frame_->GetHWND(), L"homeAdvertBk");
    ASSERT_NE(nullptr, carousel_);
    frame_->set_carousel(carousel_);
    frame_->set_awaited_id(kAwaited);
    // Two pictures on disk, one ready item whose file is missing.
    duitest::MarkupWindow art(duitest::InWindow(L"<VerticalLayout bkcolor=\"#FFEA580C\"/>", 120, 80));
    const HWND drawn = art.Open(0, 0, 120, 80);
    PumpUntilIdle();
    InvalidateRect(drawn, nullptr, FALSE);
    UpdateWindow(drawn);
    for (const char* name : {"a.png", "b.png"}) {
      const std::string path = TempDir() + "/" + name;
      ASSERT_TRUE(platform::display::SavePng(drawn, path));
    }
  }
  void TearDown() override {
    frame_.reset();
    UserDataMgr::GetInstance().home_banner.reset();
    NoticeFixture::TearDown();
  }
  data_web_signal::BannerItem Item(const char* file, bool ready, int skip, const char* link) {
    data_web_signal::BannerItem item;
    item.localImagePath = Utf8ToWide(TempDir() + "/" + file);
    item.downloaded = ready;
    item.isSkip = skip;
    item.link = link;
    return item;
  }
  data_web_signal::GetBannerRsp Reply(int64_t id) {
    data_web_signal::GetBannerRsp reply;
    reply.id = id;
    reply.isStart = true;
    reply.banners = {Item("a.png", true, 1, "https://ad.example/a"), Item("gone.png", true, 1, "https://ad.example/g"),
                     Item("b.png", true, 0, "https://ad.example/b"), Item("b.png", false, 1, "https://ad.example/n")};
    return reply;
  }
  void Emit(data_web_signal::GetBannerRsp reply) {
    data_web_signal::GetBannerSignalHub()->m_sigGetHomeBanner.emit(1, reply);
    PumpUntilIdle();
  }
  bool Shown() const { return IsWindowVisible(frame_->GetHWND()) != FALSE; }

  std::unique_ptr<HomeAdvertFrame> frame_;
  CPictureRotationUI* carousel_ = nullptr;
};

TEST_F(HomeAdvertFrameTest, OnlyTheAwaitedReplyWithReadyAdvertsShows) {
  struct Case {
    const char* what;
    void (*change)(data_web_signal::GetBannerRsp&);
  };
  const Case quiet[] = {
      {"not to be shown at start", [](data_web_signal::GetBannerRsp& r) { r.isStart = false; }},
      {"no picture ready", [](data_web_signal::GetBannerRsp& r) { for (auto& b : r.banners) b.downloaded = false; }},
      {"the time-out answer", [](data_web_signal::GetBannerRsp& r) { r.timeout = true; }},
  };
  for (const Case& c : quiet) {
    SCOPED_TRACE(c.what);
    frame_ = std::make_unique<HomeAdvertFrame>();
    ASSERT_TRUE(frame_->Create(nullptr, L"HomeAdvert", WS_POPUP, 0, 0, 0, 600, 400));
    ShowWindow(frame_->GetHWND(), SW_HIDE);
    frame_->set_awaited_id(kAwaited);
    data_web_signal::GetBannerRsp reply = Reply(kAwaited);
    c.change(reply);
    Emit(reply);
    EXPECT_FALSE(frame_->listening()) << "the awaited reply is taken whatever it holds";
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(UserDataMgr::GetInstance().home_banner.has_value());
  }
}

TEST_F(HomeAdvertFrameTest, ReadyAdvertsWithFilesReachTheCarouselOnce) {
  Emit(Reply(kAwaited + 1));
  EXPECT_TRUE(frame_->listening());
  EXPECT_FALSE(Shown());

  Emit(Reply(kAwaited));
  EXPECT_FALSE(frame_->listening());
  ASSERT_TRUE(Shown());
  const std::vector<std::wstring> images = {Utf8ToWide(TempDir() + "/a.png"), Utf8ToWide(TempDir() + "/b.png")};
  EXPECT_EQ(images, frame_->images());
  EXPECT_EQ((std::vector<std::string>{"https://ad.example/a", ""}), frame_->links());
  EXPECT_EQ(0, carousel_->currentIndex());
  EXPECT_TRUE(UserDataMgr::GetInstance().home_banner.has_value());
  SavePng(frame_->GetHWND(), "home_advert");

  // A second reply under the same id finds the slot gone.
  data_web_signal::GetBannerRsp again = Reply(kAwaited);
  again.banners.resize(1);
  Emit(again);
  EXPECT_EQ(2u, frame_->images().size());
}

// The web client's hub emits on its own threads: the reply still reaches the window once.
TEST_F(HomeAdvertFrameTest, RepliesFromAnotherThreadShowOnTheUiThread) {
  async_task::TestAppLoops loops;  // published, as the program does before any reply can come
  ASSERT_TRUE(loops.started());
  std::thread worker([this] {
    for (int i = 0; i < 2; ++i) {
      data_web_signal::GetBannerRsp reply = Reply(kAwaited);
      data_web_signal::GetBannerSignalHub()->m_sigGetHomeBanner.emit(1, reply);
    }
  });
  worker.join();
  EXPECT_FALSE(Shown());  // nothing reaches the window on the worker's thread
  loops.RunPosted();
  PumpUntilIdle();
  EXPECT_FALSE(frame_->listening());
  EXPECT_TRUE(Shown());
  EXPECT_EQ(2u, frame_->images().size());
}

TEST_F(HomeAdvertFrameTest, AnAdvertClickOpensItsWebLinkAndCloses) {
  Emit(Reply(kAwaited));
  ASSERT_TRUE(Shown());
  const HWND window = frame_->GetHWND();
  auto click = [&](WPARAM index) {
    frame_->GetPaintManager().SendNotify(carousel_, L"click", index, 0, false);
    PumpUntilIdle();
  };
  click(1);  // an advert without a link
  click(5);  // past the list
  EXPECT_TRUE(IsWindow(window) && IsWindowVisible(window));
  click(0);
  EXPECT_EQ(std::vector<std::string>{"https://ad.example/a"}, WaitOpened(1));
  EXPECT_FALSE(IsWindow(window) && IsWindowVisible(window));
}

TEST_F(HomeAdvertFrameTest, AScriptLinkOpensNothingAndTheWindowStays) {
  data_web_signal::GetBannerRsp reply = Reply(kAwaited);
  reply.banners[0].link = "javascript:alert(1)";
  Emit(reply);
  ASSERT_TRUE(Shown());
  frame_->GetPaintManager().SendNotify(carousel_, L"click", 0, 0, false);
  PumpUntilIdle();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Opened().empty());
}

}  // namespace
}  // namespace notice_test
