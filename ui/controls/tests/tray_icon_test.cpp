// The tray icon, read back from the platform's notification-area table.
#include "ui/controls/tray_icon.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/tests/test_frame.h"
#include "platform/respack/resource_pack.h"
#include "platform/testing/ui_test.h"
#include "platform/tray.h"

namespace {

// Each test gets its own plain owner window, which serves both as the window passed to Create and
// as the key by which Ours() recognises the icon.
class TrayIconTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    platform::respack::SetPackPath(L"QRVLRes.dll", QRVL_RES_PAK);
    owner_ = shell_test::MakePlainWindow(L"tray owner");
  }
  void TearDown() override {
    DestroyWindow(owner_);
    platform::respack::SetPackPath(L"QRVLRes.dll", "");
    UiTest::TearDown();
  }
  // Matches on window and icon id together, so icons of other windows are passed over. Returns a
  // copy, so the result shows the table as it was at the call; call again after a change.
  std::optional<platform::tray::Icon> Ours() const {
    for (const auto& icon : platform::tray::Icons())
      if (icon.hwnd == owner_ && icon.id == CTrayIconEx::kIconId) return icon;
    return std::nullopt;
  }

  HWND owner_ = nullptr;
};

TEST_F(TrayIconTest, CreateWithoutAWindowAddsNothing) {
  CTrayIconEx tray;
  // The whole table is counted because Ours() matches owner_ alone and would miss an icon added
  // under a null window.
  const size_t before = platform::tray::Icons().size();
  tray.Create(nullptr, L"tip");
  EXPECT_EQ(before, platform::tray::Icons().size());
  EXPECT_EQ(1025u, tray.GetCallbackMessage());
  EXPECT_FALSE(tray.IsAdded());
}

TEST_F(TrayIconTest, CreateAddsTheIconWithItsMessageAndTip) {
  struct Case {
    std::wstring tip;
    std::wstring shown;
  };
  // The second case checks truncation: 200 characters go in and 127 come back, since the
  // platform's tip field holds 128 with its terminator.
  const Case cases[] = {
      {L"QRVL 行情", L"QRVL 行情"},
      {std::wstring(200, L'长'), std::wstring(127, L'长')},
  };
  for (const Case& c : cases) {
    {
      // The inner scope ends the tray object's life before the check that its icon has left the
      // table.
      CTrayIconEx tray;
      tray.Create(owner_, c.tip.c_str());
      const auto icon = Ours();
      ASSERT_TRUE(icon.has_value());
      EXPECT_EQ(1125u, icon->callback_message);
      EXPECT_EQ(1125u, tray.GetCallbackMessage());
      EXPECT_EQ(c.shown, icon->tip);
      EXPECT_NE(nullptr, icon->icon);
      EXPECT_EQ(tray.GetCurrentIcon(), icon->icon);
      EXPECT_TRUE(tray.IsAdded());
    }
    EXPECT_FALSE(Ours().has_value());  // destruction deletes it
  }
}

TEST_F(TrayIconTest, SetIconNeedsTheIconAdded) {
  CTrayIconEx tray;
  EXPECT_FALSE(tray.SetIcon(102));
  EXPECT_FALSE(Ours().has_value());
  tray.Create(owner_, L"tip");
  EXPECT_TRUE(tray.SetIcon(102));
  EXPECT_EQ(tray.GetCurrentIcon(), Ours()->icon);
  // Taken before the failing load, so that the last check compares against the icon set from 102.
  HICON current = tray.GetCurrentIcon();
  // A missing resource clears the shown icon but keeps the current one for the blink restore.
  EXPECT_TRUE(tray.SetIcon(9999));
  EXPECT_EQ(nullptr, Ours()->icon);
  EXPECT_EQ(current, tray.GetCurrentIcon());
}

}  // namespace
