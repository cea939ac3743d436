/*
 * Checks the copy function by reading the clipboard back in narrow and wide form, then the
 * clipboard and global memory calls beneath it. The clipboard is shared state that outlives a
 * single test, so each test that reads it puts its own text there first. Every open is paired with
 * a close before the next read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <windows.h>

#include "base/clipboard/clipboard_text.h"
#include "base/text/encoding.h"

namespace {

// Opens the clipboard itself, so the caller must have closed it. A format that is not available
// gives an empty string.
std::string ReadText(UINT format) {
  EXPECT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(format);
  std::string out;
  if (h) {
    const void* p = GlobalLock(h);
    if (format == CF_TEXT) {
      out = static_cast<const char*>(p);
    } else {
      out = WideToUtf8(static_cast<const wchar_t*>(p));
    }
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

TEST(ClipboardTest, CopiedGbkTextReadsBackInBothForms) {
  const std::string gbk = WideToAnsi(L"600519 贵州茅台");
  ASSERT_TRUE(CopyTextToClipboard(gbk));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(gbk, ReadText(CF_TEXT));
  EXPECT_EQ(WideToUtf8(L"600519 贵州茅台"), ReadText(CF_UNICODETEXT));

  ASSERT_TRUE(CopyTextToClipboard("next"));
  EXPECT_EQ("next", ReadText(CF_TEXT));
  EXPECT_EQ("next", ReadText(CF_UNICODETEXT));  // the converted copy was replaced
}

TEST(ClipboardTest, CopyFailsWhileAnotherThreadHoldsTheClipboard) {
  ASSERT_TRUE(CopyTextToClipboard("before"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::atomic<int> copied{-1};
  // Joined before the close below, so the attempt is sure to run while this thread holds the
  // clipboard. The starting -1 differs from both outcomes.
  std::thread([&] { copied = CopyTextToClipboard("blocked") ? 1 : 0; }).join();
  CloseClipboard();
  EXPECT_EQ(0, copied.load());
  EXPECT_EQ("before", ReadText(CF_TEXT));
}

TEST(ClipboardTest, WideTextConvertsToGbkWithQuestionMarks) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  const std::wstring text = L"中\x0E01";
  // One extra character leaves room for the terminator.
  HGLOBAL h = GlobalAlloc(GHND, (text.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(h), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(h);
  ASSERT_EQ(h, SetClipboardData(CF_UNICODETEXT, h));
  CloseClipboard();
  // U+0E01 has no GBK form and becomes a question mark.
  EXPECT_EQ(WideToAnsi(L"中?"), ReadText(CF_TEXT));

  // Setting the narrow form afterwards replaces that converted copy but keeps the wide text
  // the caller set itself, with the character GBK lacks.
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Two letters and the terminator make 3 bytes.
  HGLOBAL narrow = GlobalAlloc(GHND, 3);
  std::memcpy(GlobalLock(narrow), "ab", 3);
  GlobalUnlock(narrow);
  ASSERT_EQ(narrow, SetClipboardData(CF_TEXT, narrow));
  CloseClipboard();
  EXPECT_EQ("ab", ReadText(CF_TEXT));
  EXPECT_EQ(WideToUtf8(text), ReadText(CF_UNICODETEXT));
}

TEST(ClipboardTest, OneOpenerAtATimeAndStaleHandlesFail) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::atomic<int> other{-1};
  std::thread([&] { other = OpenClipboard(nullptr); }).join();
  EXPECT_EQ(FALSE, other.load());
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_FALSE(EmptyClipboard());  // not open

  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(4u, GlobalSize(h));
  // GlobalFree returns null on success and the handle itself on failure, so the second free of h
  // gives h back.
  EXPECT_EQ(nullptr, GlobalFree(h));
  EXPECT_EQ(nullptr, GlobalLock(h));
  EXPECT_EQ(h, GlobalFree(h));
  HGLOBAL spare = GlobalAlloc(GHND, 1);
  EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, spare));  // not open: the block stays ours
  EXPECT_EQ(nullptr, GlobalFree(spare));
}

}  // namespace
