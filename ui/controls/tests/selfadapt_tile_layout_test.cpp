#include "ui/controls/selfadapt_tile_layout_ui.h"

#include <gtest/gtest.h>

#include "ui/controls/tests/chart_host.h"

using charts_test::HostWindow;
using Item = CSelfadaptTileLayoutUI::Item;

namespace {

// A 200 px wide layout: tags of 24 px high, text padded 6 px on each side, 8 px after each
// tag and a 12 x 12 remove button.
class TagLayoutTest : public charts_test::ControlTest {
 protected:
  CSelfadaptTileLayoutUI* Open() {
    win_ = std::make_unique<HostWindow>(
        L"<SelfadaptTileLayout name=\"c\" itemheight=\"24\" itemcontenttextpadding=\"6\" itemrightpadding=\"8\" "
        L"itemiconwidth=\"12\" itemiconheight=\"12\" itembkcolor=\"#FF2A2C33\" itemtextcolor=\"#FFBCBFC4\" "
        L"itemcontentborderround=\"4,4\"/>",
        200, 120);
    PumpUntilIdle();
    return win_->Get<CSelfadaptTileLayoutUI>();
  }
  // The tag names row by row.
  static std::vector<std::vector<std::wstring>> Rows(CSelfadaptTileLayoutUI* layout) {
    std::vector<std::vector<std::wstring>> rows;
    for (int r = 0; r < layout->GetCount(); ++r) {
      auto* row = static_cast<DuiLib::CContainerUI*>(layout->GetItemAt(r));
      rows.emplace_back();
      for (int t = 0; t < row->GetCount(); ++t) {
        auto* tag = static_cast<DuiLib::CContainerUI*>(row->GetItemAt(t));
        rows.back().push_back(tag->GetItemAt(1)->GetUserData().str());
      }
    }
    return rows;
  }
};

using RowList = std::vector<std::vector<std::wstring>>;

TEST_F(TagLayoutTest, TagsWrapInOrderAndAnOversizedOneStartsANewRow) {
  CSelfadaptTileLayoutUI* layout = Open();
  // Each four-character tag: 6 + 48 + 6 + 6 (half the button) = 66 px and 8 after it, so two
  // fit in 200 px and the third wraps.
  layout->SetItems({{L"a", L"半导体们"}, {L"b", L"新能源车"}, {L"c", L"光伏设备"}, {L"d", L"医疗器械"}, {L"e", L"白酒饮料"}});
  EXPECT_EQ(Rows(layout), (RowList{{L"a", L"b"}, {L"c", L"d"}, {L"e"}}));
  layout->SetItems({{L"wide", L"一个名字特别特别特别特别长的板块"}, {L"b", L"券商"}});
  EXPECT_EQ(Rows(layout), (RowList{{}, {L"wide"}, {L"b"}}));
}

TEST_F(TagLayoutTest, UpdateItemAddsNewNamesAndRemovesExistingOnes) {
  CSelfadaptTileLayoutUI* layout = Open();
  layout->SetItems({{L"a", L"芯片"}, {L"b", L"券商"}});
  layout->UpdateItem(L"a", L"别的文字", true);  // present: only laid out again
  ASSERT_EQ(layout->items().size(), 2u);
  EXPECT_EQ(layout->items()[0].text, L"芯片");
  layout->UpdateItem(L"x", L"", false);  // absent: only laid out again
  layout->UpdateItem(L"c", L"军工", true);
  layout->UpdateItem(L"a", L"", false);
  EXPECT_EQ(Rows(layout), (RowList{{L"b", L"c"}}));
}

// Reads the reported name while the queued notice is handled, as the page does.
struct NameLog : DuiLib::INotifyUI {
  std::vector<std::wstring> names;
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (msg.sType == L"icon_btn_click") names.push_back(*reinterpret_cast<const std::wstring*>(msg.wParam));
  }
};

TEST_F(TagLayoutTest, QueuedClickNameOutlivesTheRelayout) {
  CSelfadaptTileLayoutUI* layout = Open();
  layout->SetItems({{L"a", L"芯片"}, {L"b", L"券商"}});
  NameLog log;
  win_->pm().AddNotifier(&log);
  auto* row = static_cast<DuiLib::CContainerUI*>(layout->GetItemAt(0));
  auto* button = static_cast<DuiLib::CContainerUI*>(row->GetItemAt(1))->GetItemAt(1);
  win_->pm().SendNotify(button, L"click");
  // The page's handler would remove the tag; here the relayout comes before the queued notice.
  layout->UpdateItem(L"b", L"", false);
  PumpUntilIdle();
  EXPECT_EQ(log.names, (std::vector<std::wstring>{L"b"}));
  win_->pm().RemoveNotifier(&log);
}

}  // namespace
