#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/gdi.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class GalleryTest : public platform::testing::UiTest {};

// Every control kind in one layout from the skin, painted with real fonts. With
// QRVL_TEST_PNG_DIR set, the picture is saved as gallery.png for a person to look at.
TEST_F(GalleryTest, GalleryBuildsPaintsAndCanBeSaved) {
  platform::gdi::SetBoxFontMode(false);
  ASSERT_TRUE(CPaintManagerUI::LoadResourceIndex(L"index.xml"));
  ASSERT_TRUE(CResourceManager::GetInstance().LoadText(L"IDR_I18N_STRING_XML"));
  duitest::MarkupWindow w(L"IDR_GALLERY_LAYOUT_XML");
  HWND hwnd = w.Open(0, 0, 100, 100);
  ASSERT_NE(hwnd, nullptr);
  PumpUntilIdle();
  RECT rc{};
  GetClientRect(hwnd, &rc);
  EXPECT_EQ(rc.right, 760);  // <Window size>
  for (const wchar_t* name : {L"html", L"btn", L"opt1", L"chk", L"edit", L"list", L"tabs", L"hbar", L"vbar",
                              L"child_label", L"combo", L"rich", L"tiles", L"tile_kc"})
    EXPECT_NE(w.pm().FindControl(name), nullptr) << WideToUtf8(name);
  auto* combo = Find<CComboUI>(hwnd, L"combo");
  ASSERT_NE(combo, nullptr);
  ASSERT_TRUE(combo->SelectItem(1));
  auto ops = Repaint(hwnd);
  std::wstring texts;
  for (const auto& t : ops.Texts()) texts += t + L"|";
  for (const wchar_t* want : {L"控件一览", L"关闭", L"按钮 Button", L"浦发银行", L"子布局 ChildLayout", L"******",
                              L"周线", L"多行文本 RichEdit", L"第二行", L"上证指数", L"科创50"})
    EXPECT_NE(texts.find(want), std::wstring::npos) << WideToUtf8(want);
  // The combo shows its selected item, the rich edit its two lines and the tiles wrap after
  // four columns, each inside its own control.
  EXPECT_FALSE(ops.In("combo").Texts().empty());
  EXPECT_EQ(Find<CRichEditUI>(hwnd, L"rich")->GetLineCount(), 2);
  const RECT first = Find(hwnd, L"tile_sh")->GetPos();
  const RECT fifth = Find(hwnd, L"tile_kc")->GetPos();
  EXPECT_EQ(fifth.left, first.left);
  EXPECT_GT(fifth.top, first.top);
  EXPECT_FALSE(ops.In("btn").Of("alpha_blend").empty());  // the button's nine-grid image
  SavePng(hwnd, "gallery");
  platform::gdi::SetBoxFontMode(true);
}

TEST_F(GalleryTest, NineGridCornersKeepTheirSize) {
  duitest::MarkupWindow w(duitest::InWindow(
      L"<HorizontalLayout><Control name=\"b\" width=\"100\" height=\"60\" "
      L"bkimage=\"file='common/button_bg.png' corner='4,4,4,4'\"/><Control/></HorizontalLayout>"));
  HWND hwnd = w.Open(0, 0, 400, 300);
  auto blits = Repaint(hwnd).In("b").Of("alpha_blend");
  ASSERT_EQ(blits.size(), 9u);
  std::set<std::string> rects;
  for (const auto& op : blits.ops())
    rects.insert(std::to_string(op.rect.left) + "," + std::to_string(op.rect.top) + "," +
                 std::to_string(op.rect.right) + "," + std::to_string(op.rect.bottom));
  // Corners 4x4 at each end; the middle stretches to 92x52.
  for (const char* want : {"0,0,4,4", "96,0,100,4", "0,56,4,60", "96,56,100,60", "4,4,96,56"})
    EXPECT_EQ(rects.count(want), 1u) << want;
  EXPECT_EQ(blits[0].image, "common/button_bg.png");
}

}  // namespace

namespace {

TEST_F(GalleryTest, ImageMaskColourBecomesTransparent) {
  CPaintManagerUI pm;
  const TImageInfo* plain = pm.GetImageEx(L"common/button_bg.png");
  const TImageInfo* keyed = pm.GetImageEx(L"common/button_bg.png", nullptr, 0xFF3A6EA5);  // border colour
  ASSERT_TRUE(plain && keyed);
  ASSERT_NE(plain->hBitmap, keyed->hBitmap);
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, 30, 20);
  HGDIOBJ old = SelectObject(screen, target);
  auto cornerAfterDrawing = [&](const TImageInfo* img) {
    RECT all{0, 0, 30, 20};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(screen, &all, white);
    DeleteObject(white);
    CRenderEngine::DrawImage(screen, img->hBitmap, all, all, all, RECT{}, true);
    return GetPixel(screen, 0, 0);
  };
  EXPECT_EQ(cornerAfterDrawing(plain), RGB(0x3A, 0x6E, 0xA5));
  EXPECT_EQ(cornerAfterDrawing(keyed), RGB(255, 255, 255));
  SelectObject(screen, old);
  DeleteObject(target);
  DeleteDC(screen);
}

}  // namespace

namespace {

// A picture outside the skin is read only when the program names it, and read afresh each time.
TEST_F(GalleryTest, AProgramNamedPictureOutsideTheSkinIsReadAfresh) {
  const std::string skin_png = SourceDir() + "/res/skin/common/button_bg.png";
  const std::string outside = TempDir() + "/outside.png";
  std::filesystem::copy_file(skin_png, outside, std::filesystem::copy_options::overwrite_existing);
  const std::wstring name(outside.begin(), outside.end());
  CPaintManagerUI pm;
  EXPECT_EQ(nullptr, pm.GetImageEx(name.c_str())) << "a layout's image name stays inside the skin";
  ASSERT_TRUE(pm.ReloadImageFile(name.c_str()));
  const TImageInfo* first = pm.GetImageEx(name.c_str());
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(30, first->nX);

  // Replaced by a file that is no picture: the next reload drops the stale one.
  std::ofstream(outside, std::ios::trunc) << "not a picture";
  EXPECT_FALSE(pm.ReloadImageFile(name.c_str()));
  EXPECT_EQ(nullptr, pm.GetImageEx(name.c_str()));
  EXPECT_FALSE(pm.ReloadImageFile(L"common/button_bg.png")) << "only absolute paths";
}

}  // namespace
