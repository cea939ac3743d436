// Copying a text to the clipboard, with each step refused in turn: nothing leaks and the
// clipboard is never left open.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "panels/market/tools/sector/clipboard_text.h"
#include "win32/clipboard.h"

namespace {

// Holds the clipboard open on another thread for its lifetime.
class ClipboardHolder {
 public:
  ClipboardHolder() {
    thread_ = std::thread([this] {
      const bool opened = OpenClipboard(nullptr) != FALSE;
      std::unique_lock<std::mutex> lock(mu_);
      opened_ = opened;
      ready_ = true;
      cv_.notify_all();
      cv_.wait(lock, [this] { return release_; });
      if (opened) CloseClipboard();
    });
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return ready_; });
  }
  ~ClipboardHolder() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      release_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool opened() const { return opened_; }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool ready_ = false, release_ = false, opened_ = false;
  std::thread thread_;
};

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<held>";
  HANDLE data = GetClipboardData(CF_TEXT);
  std::string text = data ? static_cast<const char*>(GlobalLock(data)) : "<none>";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  return text;
}

TEST(ClipboardTextTest, EachRefusedStepFreesTheBlockAndClosesTheClipboard) {
  const std::string gbk_comment = "\xca\xd0\xb3\xa1 ok";  // "市场" in GBK
  enum class Refusal { kNone, kAllocation, kHeldElsewhere, kData };
  struct Case {
    const char* what;
    Refusal refusal;
    bool copied;
    const char* left;  // on the clipboard afterwards
    int blocks_change;
  } cases[] = {
      {"success", Refusal::kNone, true, "\xca\xd0\xb3\xa1 ok", 0},
      {"allocation refused", Refusal::kAllocation, false, "before", 0},
      {"clipboard held by another thread", Refusal::kHeldElsewhere, false, "before", 0},
      // Emptied before the refusal, as on Windows: the old text's block goes with it.
      {"data refused", Refusal::kData, false, "<none>", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A known text first, so a refused copy can be seen to leave it.
    ASSERT_TRUE(sector_tools::CopyAnsiTextToClipboard(nullptr, "before"));
    const SIZE_T blocks = QrvlTestLiveGlobalBlocks();
    QrvlTestRefuseGlobalAlloc(c.refusal == Refusal::kAllocation);
    QrvlTestRefuseClipboardData(c.refusal == Refusal::kData);
    bool copied = false;
    if (c.refusal == Refusal::kHeldElsewhere) {
      ClipboardHolder holder;
      ASSERT_TRUE(holder.opened());
      copied = sector_tools::CopyAnsiTextToClipboard(nullptr, gbk_comment);
    } else {
      copied = sector_tools::CopyAnsiTextToClipboard(nullptr, gbk_comment);
    }
    QrvlTestRefuseGlobalAlloc(false);
    QrvlTestRefuseClipboardData(false);
    EXPECT_EQ(c.copied, copied);
    EXPECT_EQ(c.left, ClipboardText()) << "and the clipboard is not left open";
    // A success replaces the old block by the new one; a refusal frees what it made.
    EXPECT_EQ(static_cast<int>(blocks) + c.blocks_change, static_cast<int>(QrvlTestLiveGlobalBlocks()));
  }
}

}  // namespace
