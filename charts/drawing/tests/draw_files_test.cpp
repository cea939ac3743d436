// Drawing files with the real drawing classes: one object of every class comes back from a
// save and a load with its anchors, colour, width and text, and a file holding one of each is
// written again byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <typeinfo>
#include <fstream>
#include <string>
#include <vector>

#include "charts/drawing/draw_classes.h"
#include "charts/drawing/draw_obj_mgr.h"
#include "charts/drawing/draw_text_image.h"
#include "charts/drawing/tests/linear_chart.h"
#include "platform/testing/ui_test.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF bytes as they are, which a byte-for-byte comparison needs. A file
// that can't be opened gives an empty string and no error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DrawFilesTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterDrawObjectClasses();
    folder_ = fs::path(TempDir()) / "Draw";
    fs::create_directories(folder_);
    golden_ = ReadAll(fs::path(SourceDir()) / "charts/drawing/tests/golden/one_of_each.draw");
    // A missing golden file would read as an empty string. A fatal failure in SetUp keeps the test
    // body from running, so no test goes on to write an empty drawing file.
    ASSERT_FALSE(golden_.empty());
  }

  std::unique_ptr<CDrawObjMgr> Store() {
    auto store = std::make_unique<CDrawObjMgr>();
    store->SetOwner(&chart_);
    store->SetFolder(folder_.wstring());
    return store;
  }

  fs::path folder_;
  std::string golden_;
  LinearChart chart_;
};

TEST_F(DrawFilesTest, OneOfEachClassIsWrittenAgainByteForByte) {
  // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and the
  // file closed before the store opens it.
  std::ofstream(folder_ / "1_600000_0.draw", std::ios::binary) << golden_;
  auto store = Store();
  ASSERT_TRUE(store->SetStockPeriod(1, L"600000", 0));
  // Tool ids in the order the golden file holds them, which is not numeric order. The positions
  // matter below: index 3 is the five-anchor object of type 35 and index 7 the text of type 54.
  const std::vector<int> want_types = {1, 21, 44, 35, 42, 24, 9, 54, 55, 2, 3, 4, 6, 8, 15, 13, 34};
  ASSERT_EQ(want_types.size(), store->objects().size());
  std::set<std::string> classes;
  for (size_t i = 0; i < want_types.size(); ++i) {
    const CDrawBase& object = *store->objects()[i];
    EXPECT_EQ(want_types[i], object.Type()) << i;
    // typeid on a reference to a polymorphic object names its dynamic class, so 17 distinct names
    // mean that no two ids are served by one shared class.
    classes.insert(typeid(object).name());
  }
  EXPECT_EQ(17u, classes.size());
  const CDrawBase& mw = *store->objects()[3];
  EXPECT_EQ(5, mw.AnchorCount());
  EXPECT_EQ(3, mw.Width());
  EXPECT_EQ(0x0000FF00u, mw.Color());
  EXPECT_EQ(LinearChart::Key(5), mw.Anchor(4).time);
  EXPECT_DOUBLE_EQ(10, mw.Anchor(4).price);
  auto* text = dynamic_cast<CDrawText*>(store->objects()[7].get());
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(std::wstring(L"高点") + L'\r' + L"回落 a", text->Text());

  store->MarkDirty();
  ASSERT_TRUE(store->SaveDrawFile());
  EXPECT_EQ(golden_, ReadAll(folder_ / "1_600000_0.draw"));
}

TEST_F(DrawFilesTest, ChangedObjectsComeBackFromTheirFile) {
  std::ofstream(folder_ / "1_600000_0.draw", std::ios::binary) << golden_;
  struct Kept {
    int type, width, count;
    COLORREF colour;
    std::vector<TimePricePoint> points;
    std::wstring text;
  };
  // Values are copied out because the objects belong to the first store and are gone when its
  // block ends. The second store can then know the changes only from the file.
  std::vector<Kept> kept;
  {
    auto store = Store();
    store->SetStockPeriod(1, L"600000", 0);
    int i = 0;
    for (const auto& object : store->objects()) {
      // Each object gets values that tell it from its neighbours: the fifth (i = 4) has colour
      // 0x00102034, width 1 and its first price raised by 0.5. Steps of 0.125 are exact in binary
      // and need three decimals, so prices written with six lose nothing of them.
      object->SetColor(0x00102030u + static_cast<COLORREF>(i));
      object->SetWidth(1 + i % 4);
      object->SetAnchor(0, {object->Anchor(0).time, object->Anchor(0).price + 0.125 * i});
      // The doubled CR makes an empty line in the middle, which has to survive the file. Objects
      // that carry no text return null here and are left alone.
      if (object->MutableText()) *object->MutableText() = L"第一行\r\rthird";
      std::vector<TimePricePoint> anchors;
      for (int p = 0; p < object->AnchorCount(); ++p) anchors.push_back(object->Anchor(p));
      Kept k{object->Type(), object->Width(), object->AnchorCount(), object->Color(), anchors,
             object->MutableText() ? *object->MutableText() : L""};
      kept.push_back(k);
      ++i;
    }
    // The edits above went straight to the objects and not through the store's own setters, so the
    // store is told that it has something to save before the switch.
    store->MarkDirty();
    store->SetStockPeriod(1, L"600001", 0);  // saves the first pair
    EXPECT_FALSE(store->dirty());
  }
  auto store = Store();
  ASSERT_TRUE(store->SetStockPeriod(1, L"600000", 0));
  ASSERT_EQ(kept.size(), store->objects().size());
  for (size_t i = 0; i < kept.size(); ++i) {
    CDrawBase& object = *store->objects()[i];
    EXPECT_EQ(kept[i].type, object.Type()) << i;
    EXPECT_EQ(kept[i].colour, object.Color()) << i;
    EXPECT_EQ(kept[i].width, object.Width()) << i;
    // Fatal on purpose: the loop below indexes the kept points by the loaded object's anchor
    // count, so a larger count would read past the end of the vector.
    ASSERT_EQ(kept[i].count, object.AnchorCount()) << i;
    for (int p = 0; p < object.AnchorCount(); ++p) {
      EXPECT_EQ(kept[i].points[p].time, object.Anchor(p).time) << i << "/" << p;
      EXPECT_DOUBLE_EQ(kept[i].points[p].price, object.Anchor(p).price) << i << "/" << p;
    }
    EXPECT_EQ(kept[i].text, object.MutableText() ? *object.MutableText() : L"") << i;
  }
}

TEST_F(DrawFilesTest, ATextLongerThanAnObjectHoldsIsCutWhenSaved) {
  CDrawText text;
  *text.MutableText() = std::wstring(CDrawText::kMaxTextChars + 50, L'x');
  // Written and read back through the object's own records.
  CFileKeep file;
  std::string bytes;
  // The writer takes the finished bytes in place of the disk, and returning true reports success.
  // They are complete once Close has succeeded, and the test then puts them where OpenRead looks.
  file.SetWriter([&bytes](const std::wstring&, const std::string& b) {
    bytes = b;
    return true;
  });
  ASSERT_TRUE(file.OpenWrite((folder_ / "t.draw").wstring()));
  ASSERT_TRUE(text.Serialize(file, true));
  ASSERT_TRUE(file.Close());
  std::ofstream(folder_ / "t.draw", std::ios::binary) << bytes;
  CDrawText back;
  ASSERT_TRUE(file.OpenRead((folder_ / "t.draw").wstring()));
  ASSERT_TRUE(back.Serialize(file, false));
  // The 50 characters above the limit are dropped and the rest is kept: an overlong text neither
  // fails the save nor makes a record the reader refuses.
  EXPECT_EQ(CDrawText::kMaxTextChars, back.Text().size());
}

}  // namespace
