/*
 * Drives the sector switch button and its popup with simulated clicks, against a small block file
 * written for the test. Each test opens a button from markup, then checks the popup window, the
 * notifications that reach the host window, or the log. The sectors come from a store that the
 * fixture loads and hands to the engine singleton. That has to happen before a popup opens, and
 * the pointer is withdrawn once the host window is gone, because the singleton outlives the test.
 */
#include "ui/controls/block_switch_ui.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/input.h"
#include "platform/respack/resource_pack.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/tests/chart_host.h"
#include "ui/controls/tests/common_control_test.h"
#include "ui/controls/tests/log_capture.h"

namespace {

// Nine industries whose names start with Y in pinyin, two more letters, one concept and no
// region.
std::string BlockSampleXml() {
  std::wstring xml = L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n";
  const wchar_t* industries[] = {L"银行", L"医药", L"有色", L"园林", L"养殖", L"油气", L"运输", L"饮料", L"游戏", L"券商", L"电力"};
  // Ids count up from here in list order, so the tenth name, 券商, gets BlockID 800880310. The pick
  // test expects its code as 880310, without the leading 800.
  int id = 880301;
  for (const wchar_t* name : industries)
    xml += L" <SecurityBlock BlockID=\"800" + std::to_wstring(id++) + L"\" BlockName=\"" + name +
           L"\" BlockTypeName=\"行业板块\"><Security>100600000</Security></SecurityBlock>\n";
  xml += L" <SecurityBlock BlockID=\"800880900\" BlockName=\"芯片\" BlockTypeName=\"概念板块\"/>\n</SecurityBlocks>\n";
  // The bytes have to be in the encoding that the XML header declares, not in UTF-8.
  return WideToAnsi(xml);
}

class BlockSwitchTest : public controls_test::CommonControlTest {
 protected:
  void SetUp() override {
    CommonControlTest::SetUp();
    // The popup's layout is named by its key, as the program's start loads the index.
    ASSERT_TRUE(DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml"));
    // The pinyin tables are resources of the pack.
    platform::respack::SetPackPath(L"QRVLRes.dll", QRVL_RES_PAK);
    dir_ = std::filesystem::path(TempDir()) / "blocks";
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "cache");
    std::ofstream(dir_ / "cache" / "sector_SecuritySample.xml", std::ios::binary) << BlockSampleXml();
    // The sample file is already in the cache directory at this point; LoadData on the next line
    // has to find it there.
    store_.Init(Utf8ToWide((dir_ / "home").string()) + L"/", Utf8ToWide((dir_ / "cache").string()) + L"/");
    store_.LoadData();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&store_);
  }
  void TearDown() override {
    // The base class destroys the host window first, so the engine still has its store while the
    // controls go away. The store is a member of the fixture and lives until after this method.
    CommonControlTest::TearDown();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    platform::respack::SetPackPath(L"QRVLRes.dll", "");
  }
  // The empty Control takes the spare height and pushes the 30 high row to the bottom of the 400
  // high window, which leaves 370 above the button for the popup. The second option shares group
  // "g", so clicking it takes the selection away from the button. Pass an empty columns string to
  // leave the menucolumns attribute out.
  CBlockSwitchOptionUI* OpenButton(int type = 0, const wchar_t* columns = L" menucolumns=\"4\"") {
    return Open<CBlockSwitchOptionUI>(
        L"<VerticalLayout><Control/><HorizontalLayout height=\"30\"><BlockSwitchOption name=\"c\" width=\"120\" group=\"g\" "
        L"big_block_type=\"" + std::to_wstring(type) + L"\" trianglesize=\"20,30\" menuframesize=\"420,300\" "
        L"menuitemsize=\"90,26\" menuitembtnsize=\"86,24\"" + columns + L"/><Option name=\"other\" group=\"g\" width=\"60\"/>"
        L"</HorizontalLayout></VerticalLayout>",
        600, 400);
  }
  // The tile of a sector name in the open popup.
  DuiLib::CControlUI* Tile(CBlockSwitchOptionUI* button, const wchar_t* name) {
    DuiLib::CPaintManagerUI& pm = button->Menu().GetPaintManager();
    std::vector<DuiLib::CControlUI*> found;
    for (DuiLib::CControlUI* c : pm.FindSubControlsByClass(pm.GetRoot(), L"BlockSwitchButtonUI"))
      if (c->GetText() == name) found.push_back(c);
    // A name that appears twice gives null just like a missing one, so a duplicated tile also
    // fails the caller.
    return found.size() == 1 ? found[0] : nullptr;
  }
  void ClickTile(CBlockSwitchOptionUI* button, const wchar_t* name) {
    DuiLib::CControlUI* tile = Tile(button, name);
    // A failed ASSERT leaves this helper but not the test that called it, so the checks after the
    // call still run.
    ASSERT_NE(tile, nullptr);
    const RECT r = tile->GetPos();
    ASSERT_TRUE(ClickAt(button->Menu().GetHWND(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  }
  bool PopupShown(CBlockSwitchOptionUI* button) {
    // The created check comes first, so the window handle is not asked for before the popup
    // exists. A hidden popup still counts as created, hence the visibility test.
    return button->IsMenuCreated() && IsWindowVisible(button->Menu().GetHWND());
  }

  std::filesystem::path dir_;
  data_center::BlockFileData store_;
};

TEST_F(BlockSwitchTest, FreshButtonOpensThePopupAndAPickSelectsIt) {
  CBlockSwitchOptionUI* button = OpenButton();
  ASSERT_NE(button, nullptr);
  platform::testing::NotifySpy spy(&win_->pm());
  ASSERT_TRUE(Click(win_->GetHWND(), L"c"));
  EXPECT_TRUE(PopupShown(button));
  EXPECT_FALSE(button->IsSelected());
  // Bottom edge on the button's top edge.
  RECT popup{};
  // The popup's rectangle is in screen coordinates and the button's in client coordinates, so the
  // corner is converted before the two are compared.
  GetWindowRect(button->Menu().GetHWND(), &popup);
  POINT top{button->GetPos().left, button->GetPos().top};
  ClientToScreen(win_->GetHWND(), &top);
  EXPECT_EQ(popup.bottom, top.y);
  EXPECT_EQ(popup.left, top.x);

  // Selected from code before any sector too: the popup, not a selection.
  button->Menu().ShowWindow(false, false);
  button->Selected(true);
  EXPECT_TRUE(PopupShown(button));
  EXPECT_FALSE(button->IsSelected());

  // Drops what opening the popup sent, so the entries below come from the pick alone.
  spy.Clear();
  ClickTile(button, L"券商");
  EXPECT_FALSE(PopupShown(button));
  EXPECT_TRUE(button->IsSelected());
  EXPECT_EQ(button->GetText().str(), L"券商");
  std::vector<platform::testing::NotifySpy::Entry> changes;
  for (const auto& e : spy.entries())
    if (e.type == L"selectchanged" && e.control == button) changes.push_back(e);
  // One pick sends two notifications in a fixed order: lParam 1 with the sector code in wParam,
  // then lParam 0.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].lParam, 1);
  EXPECT_EQ(changes[1].lParam, 0);
  EXPECT_EQ(button->GetCurBlock().code, "880310");
  // The first carries the code; the button still holds it, so the text is still there.
  EXPECT_STREQ(reinterpret_cast<const char*>(changes[0].wParam), "880310");

  // The current tile again: the popup hides and nothing is sent.
  button->Selected(false);
  // The group needs another selected option, so that the check after the triangle click can tell
  // whether the button took the selection back.
  ASSERT_TRUE(Click(win_->GetHWND(), L"other"));
  spy.Clear();
  const RECT tri = button->GetTriangleRect();
  ASSERT_TRUE(ClickAt(win_->GetHWND(), POINT{(tri.left + tri.right) / 2, (tri.top + tri.bottom) / 2}));
  EXPECT_TRUE(PopupShown(button));
  EXPECT_FALSE(button->IsSelected());  // the triangle opens the popup without selecting
  ClickTile(button, L"券商");
  EXPECT_FALSE(PopupShown(button));
  EXPECT_EQ(spy.Count(L"selectchanged"), 0u);
}

TEST_F(BlockSwitchTest, LetterGroupsAreTallEnoughForTheirRowsAndTheWheelScrolls) {
  CBlockSwitchOptionUI* button = OpenButton();
  ASSERT_TRUE(Click(win_->GetHWND(), L"c"));
  auto* list = dynamic_cast<CBlockSwitchListUI*>(button->Menu().GetBlockList());
  ASSERT_NE(list, nullptr);
  // D, Q and Y, in letter order; Y has 9 tiles: 3 rows of 4.
  ASSERT_EQ(list->GetCount(), 3);
  std::vector<int> heights;
  for (int i = 0; i < 3; ++i) heights.push_back(list->GetItemAt(i)->GetFixedHeight());
  EXPECT_EQ(heights, (std::vector<int>{30, 30, 90}));
  auto* letter = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(2))->FindSubControl(L"dict_index");
  EXPECT_EQ(letter->GetText().str(), L"Y");
  Repaint(button->Menu().GetHWND());
  SavePng(button->Menu().GetHWND(), "block_switch_menu");

  // A short window so that the list scrolls.
  SetWindowPos(button->Menu().GetHWND(), nullptr, 0, 0, 420, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpUntilIdle();
  // The groups add up to 150, more than a 60 high popup can show. Without a range the wheel check
  // below would prove nothing.
  ASSERT_GT(list->GetList()->GetScrollRange().cy, 0);
  // The wheel delta travels in the high word of wParam as a signed 16-bit value; a negative one
  // scrolls down.
  SendMessage(button->Menu().GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  // One notch moves the list by 120 unless the range ends sooner, hence the smaller of the two.
  EXPECT_EQ(list->GetList()->GetScrollPos().cy, std::min<int>(120, list->GetList()->GetScrollRange().cy));
}

TEST_F(BlockSwitchTest, EmptyKindLogsAndMissingColumnsFallBackToFour) {
  // The capture starts before the button is built, so messages from parsing the markup and from
  // filling the popup are both caught.
  ui_controls_test::ClientLogCapture log;
  // The sample holds industry and concept blocks, so kind 2 finds nothing. The popup must still
  // open, with an empty list.
  CBlockSwitchOptionUI* button = OpenButton(2, L"");
  ASSERT_TRUE(Click(win_->GetHWND(), L"c"));
  EXPECT_TRUE(PopupShown(button));
  EXPECT_TRUE(log.Contains("BlockSwitchModel::GetBlockDictMap|load block info empty, type=2"));
  EXPECT_TRUE(log.Contains("menucolumns missing"));
  EXPECT_EQ(button->Menu().GetLayout().columns, BlockSwitchMenu::kDefaultColumns);
  EXPECT_EQ(static_cast<DuiLib::CListUI*>(button->Menu().GetBlockList())->GetCount(), 0);
}

}  // namespace
