/*
 * Checks how the head icon control places its round picture, finds the image file and colours the
 * ring. Each test opens a small host window from markup, paints it and inspects the recorded
 * drawing operations: "gp_image" for the picture and "gp_draw_path" for the ring. Nothing is
 * compared pixel by pixel.
 */
#include "ui/controls/head_icon_ui.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/files/app_paths.h"
#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;

namespace {

// A picture from the source tree, given with its full path, so that it is found without the image
// folder.
const std::string kFace = std::string(QRVL_SOURCE_DIR) + "/res/skin/common/button_bg.png";

class HeadIconTest : public charts_test::ControlTest {
 protected:
  // Replaces the previous host window, which makes a control pointer from an earlier call invalid.
  // bk is the colour of the layout beneath the icon.
  CHeadIconUI* Open(const std::wstring& attrs, int w, int h, const wchar_t* bk = L"#FF16171B") {
    win_ = std::make_unique<HostWindow>(L"<HorizontalLayout bkcolor=\"" + std::wstring(bk) + L"\"><HeadIcon name=\"c\" width=\"" +
                                            std::to_wstring(w) + L"\" height=\"" + std::to_wstring(h) + L"\" " + attrs +
                                            L"/></HorizontalLayout>",
                                        100, 80);
    PumpUntilIdle();
    return win_->Get<CHeadIconUI>();
  }
};

// Widens byte by byte, which holds for ASCII text.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

TEST_F(HeadIconTest, CircleIsLimitedAndCentred) {
  const struct {
    int w, h;
    RECT box;
  } cases[] = {{60, 50, RECT{10, 5, 50, 45}}, {30, 30, RECT{0, 0, 30, 30}}};
  // The circle is at most 40 px across. In 60 by 50 it starts at (60 - 40) / 2 = 10 and (50 - 40)
  // / 2 = 5; in 30 by 30 it fills the control.
  for (const auto& c : cases) {
    Open(L"bkimage=\"" + Wide(kFace) + L"\"", c.w, c.h);
    const auto images = Paint().Of("gp_image");
    ASSERT_EQ(images.size(), 1u) << c.w;
    EXPECT_NEAR(images[0].rect.left, c.box.left, 1);
    EXPECT_NEAR(images[0].rect.top, c.box.top, 1);
    EXPECT_NEAR(images[0].rect.right, c.box.right, 1);
    EXPECT_NEAR(images[0].rect.bottom, c.box.bottom, 1);
  }
}

TEST_F(HeadIconTest, MissingFileIsLookedUpInTheImageFolderAndAMissingPictureDrawsNothing) {
  const std::filesystem::path images(DuiLib::WideToUtf8(GetImageDir()));
  std::filesystem::create_directories(images);
  std::filesystem::copy_file(kFace, images / "qrvl_face_test.png", std::filesystem::copy_options::overwrite_existing);
  CHeadIconUI* icon = Open(L"bkimage=\"qrvl_face_test.png\"", 60, 50);
  // The bare name has been replaced by the full path in the image folder.
  EXPECT_EQ(std::wstring(icon->GetBkImage()), GetImageDir() + L"qrvl_face_test.png");
  EXPECT_EQ(Paint().Of("gp_image").size(), 1u);
  // Removed only after the paint that needed it, so that no test file is left in the folder.
  std::filesystem::remove(images / "qrvl_face_test.png");
  Open(L"bkimage=\"qrvl_no_such_face.png\"", 60, 50);
  const auto ops = Paint();
  EXPECT_TRUE(ops.Of("gp_image").empty());
  EXPECT_TRUE(ops.Of("gp_draw_path").empty());  // no ring either
}

TEST_F(HeadIconTest, RingColour) {
  const struct {
    const wchar_t* attrs;
    const wchar_t* under;
    // With autopencolor the ring takes the white of the layout beneath. Otherwise it has pencolor,
    // whose leading space is accepted, or the default colour. The alpha byte is not part of a
    // COLORREF.
    COLORREF ring;
  } cases[] = {{L"autopencolor=\"true\"", L"#FFFFFFFF", RGB(255, 255, 255)},
               {L"autopencolor=\"TRUE\"", L"#FFFFFFFF", RGB(0x32, 0x37, 0x40)},  // exact "true" only
               {L"pencolor=\" #FF102030\"", L"#FFFFFFFF", RGB(0x10, 0x20, 0x30)}};
  for (const auto& c : cases) {
    Open(L"bkimage=\"" + Wide(kFace) + L"\" " + c.attrs, 60, 50, c.under);
    const auto rings = Paint().Of("gp_draw_path");
    ASSERT_EQ(rings.size(), 1u) << c.attrs;
    EXPECT_EQ(rings[0].pen, c.ring) << c.attrs;
    EXPECT_EQ(rings[0].pen_width, 2);
  }
}

}  // namespace
