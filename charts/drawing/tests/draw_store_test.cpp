// The drawing-object store: the tool table, the file format (byte-exact), mouse gestures, the
// per-market files and their saving, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "charts/drawing/draw_obj_mgr.h"
#include "charts/drawing/draw_tools.h"
#include "charts/drawing/tests/test_draw_objects.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/tests/log_capture.h"

namespace {

namespace fs = std::filesystem;

// UTF-16LE of a file holding these records (ASCII and BMP characters only).
std::string RecordsFile(const std::vector<std::wstring>& records) {
  // The length is given explicitly here and for the separator below, whose second byte is zero and
  // would end a plain C string. Every record is closed by U+001E, the last one too, so the single
  // record 0 becomes FF FE 30 00 1E 00.
  std::string out("\xFF\xFE", 2);
  for (const std::wstring& r : records) {
    for (wchar_t c : r) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    out.append("\x1E\x00", 2);
  }
  return out;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// One segment (tool 21) from bar `a` at price pa to bar `b` at price pb, as its records.
std::vector<std::wstring> SegmentRecords(int a, double pa, int b, double pb) {
  // Prices are stored with six decimals, so 12.3 becomes 12.300000. The result is plain ASCII,
  // which is why widening it char by char is enough.
  auto price = [](double p) {
    char buf[64];
    snprintf(buf, sizeof buf, "%f", p);
    return std::wstring(buf, buf + strlen(buf));
  };
  // Nine records: name, colour, width, tool id, anchor count, then a time and a price for each
  // anchor. 65535 and 1 are the colour and width a newly drawn segment has in these tests, so the
  // expected bytes depend on them.
  return {L"ot3_segment", L"65535", L"1", L"21", L"2", std::to_wstring(FakeChart::Key(a)), price(pa),
          std::to_wstring(FakeChart::Key(b)), price(pb)};
}

std::vector<std::wstring> Join(std::vector<std::vector<std::wstring>> parts) {
  std::vector<std::wstring> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class DrawStoreTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterTestDrawObjects();
    folder_ = fs::path(TempDir()) / "Draw";
    fs::create_directories(folder_);
    // The prompt stands in for the text dialog and counts its calls. It captures the fixture, so
    // TearDown has to take it away before the fixture dies. A refusal returns before the text is
    // touched.
    SetDrawTextPrompt([this](HWND, std::wstring* text) {
      ++prompts_;
      if (!prompt_answer_) return false;
      *text = prompt_text_;
      return true;
    });
    store_ = MakeStore();
  }
  void TearDown() override {
    // The store goes first, while the registered classes, the chart and the toolbar it was given
    // by address still exist.
    store_.reset();
    SetDrawTextPrompt(nullptr);
    ClearTestDrawObjects();
    UiTest::TearDown();
  }

  // Public: the gesture table's steps drive the fixture.
 public:
  std::unique_ptr<CDrawObjMgr> MakeStore(bool with_toolbar = true) {
    auto store = std::make_unique<CDrawObjMgr>();
    store->SetOwner(&chart_);
    if (with_toolbar) store->SetToolBar(&toolbar_);
    store->SetFolder(Wide(folder_));
    // No device context is needed: the call hands the store its region before any mouse message
    // arrives, and gestures that leave the region are refused later on.
    store->Draw(nullptr, RECT{0, 0, 280, 300});  // the region the chart paints
    return store;
  }

  static std::wstring Wide(const fs::path& p) { return p.wstring(); }
  fs::path File(const std::string& name) const { return folder_ / name; }

  // Mouse on bar `bar` at price `price`.
  void Down(int bar, double price) { store_->OnLButtonDown(FakeChart::X(bar), FakeChart::Y(price)); }
  void Move(int bar, double price) { store_->OnMouseMove(FakeChart::X(bar), FakeChart::Y(price)); }
  void Up(int bar, double price) { store_->OnLButtonUp(FakeChart::X(bar), FakeChart::Y(price)); }
  // Press and release on the same spot. The pointer has not travelled, so the release adds no
  // second anchor and a segment needs two clicks.
  void Click(int bar, double price) {
    Down(bar, price);
    Up(bar, price);
  }
  // A segment drawn by dragging.
  void DrawSegment(int a, double pa, int b, double pb) {
    // Leaves the store in drawing mode with tool 21. A test that wants to pick up or move an
    // object has to switch to kModeEditing first, or its next press starts another segment.
    store_->SetTool(CDrawObjMgr::kModeDrawing, 21);
    Down(a, pa);
    Move(b, pb);
    Up(b, pb);
  }

  fs::path folder_;
  FakeChart chart_;
  FakeToolBar toolbar_;
  // Declared after the chart and the toolbar because members are destroyed in reverse order and
  // the store holds plain pointers to both.
  std::unique_ptr<CDrawObjMgr> store_;
  bool prompt_answer_ = true;
  std::wstring prompt_text_;
  int prompts_ = 0;
};

TEST_F(DrawStoreTest, ToolTable) {
  EXPECT_EQ(L"ot3_segment", GetToolName(21));
  EXPECT_EQ(L"ot9_priceLable", GetToolName(60));
  EXPECT_EQ(L"", GetToolName(0));
  EXPECT_EQ(L"", GetToolName(61));
  // Names match without regard to case but only as a whole: one trailing letter already gives 0,
  // the id that stands for no tool.
  EXPECT_EQ(21, GetToolId(L"OT3_Segment"));
  EXPECT_EQ(0, GetToolId(L"ot3_segmentx"));
  EXPECT_EQ(0, GetToolId(L""));
  EXPECT_EQ(L"tb3_hxhjfgx", GetToolButton(27));
  EXPECT_EQ(L"", GetToolButton(7));
  // The round trip also proves that names are unique. If two ids shared one, the lookup could
  // return only one of them and the other would fail here.
  for (int id = 1; id <= kDrawToolCount; ++id) EXPECT_EQ(id, GetToolId(GetToolName(id))) << id;
  // Tools without a class create nothing.
  EXPECT_EQ(nullptr, NewDrawObject(7));
  EXPECT_NE(nullptr, NewDrawObject(21));
}

TEST_F(DrawStoreTest, TwoClicksWriteTheTenRecordFileAtOnce) {
  store_->SetStockPeriod(1, L"600000", 0);
  store_->SetTool(CDrawObjMgr::kModeDrawing, 21);
  Click(1, 12.3);  // first anchor; the release adds nothing
  Click(4, 15.5);  // second anchor completes the segment
  ASSERT_EQ(1u, store_->objects().size());
  EXPECT_EQ(CDrawObjMgr::kStateIdle, store_->state());
  // On disk without a switch, byte for byte.
  EXPECT_EQ(RecordsFile(Join({{L"1"}, SegmentRecords(1, 12.3, 4, 15.5)})), ReadBytes(File("1_600000_0.draw")));
  EXPECT_FALSE(store_->dirty());

  // Deleting everything leaves the one record 0.
  store_->DeleteAll();
  // The file is kept and rewritten with a count of zero, not removed.
  EXPECT_EQ(RecordsFile({L"0"}), ReadBytes(File("1_600000_0.draw")));
}

TEST_F(DrawStoreTest, TextRoundTripsWithLinesCjkAndAstralCharacters) {
  const std::wstring text = L"第一行\r第二行\nthird 😀 \U00020000";
  store_->SetStockPeriod(1, L"600000", 0);
  store_->SetTool(CDrawObjMgr::kModeDrawing, 54);
  prompt_text_ = text;
  Down(2, 10);
  Up(2, 10);
  ASSERT_EQ(1u, store_->objects().size());
  const std::string bytes = ReadBytes(File("1_600000_0.draw"));
  // U+1F600 is the surrogate pair D83D DE00, written low byte first. The CR check further down
  // includes 2C 7B, the first character of the second line (U+7B2C), to show that no LF was put
  // between them.
  EXPECT_NE(std::string::npos, bytes.find(std::string("\x3D\xD8\x00\xDE", 4)));  // U+1F600 as a pair
  EXPECT_NE(std::string::npos, bytes.find(std::string("\x0D\x00\x0A\x00", 4)));  // LF stored as CR LF
  EXPECT_NE(std::string::npos, bytes.find(std::string("\x0D\x00\x2C\x7B", 4)));  // lone CR stays

  auto reread = MakeStore();
  EXPECT_TRUE(reread->SetStockPeriod(1, L"600000", 0));
  ASSERT_EQ(1u, reread->objects().size());
  // The whole text is equal again, so the reader turns the stored CR LF back into a single LF
  // while the lone CR stays a CR.
  EXPECT_EQ(text, *reread->objects()[0]->MutableText());
  EXPECT_EQ(54, reread->objects()[0]->Type());
}

TEST_F(DrawStoreTest, MouseGestures) {
  struct Case {
    const char* what;
    bool toolbar;
    int tool;
    std::function<void(DrawStoreTest&)> gesture;
    std::function<void(DrawStoreTest&)> check;
  };
  // Each row drives a fresh store with the gesture, then checks it, and some checks carry the
  // gesture further. No row calls SetStockPeriod, so the results are read from the objects in
  // memory and not from files.
  const Case cases[] = {
      {"press, drag and release give two anchors", true, 21,
       [](DrawStoreTest& t) { t.Down(1, 10); t.Move(5, 20); t.Up(5, 20); },
       [](DrawStoreTest& t) {
         ASSERT_EQ(1u, t.store_->objects().size());
         const CDrawBase& o = *t.store_->objects()[0];
         EXPECT_EQ(2, o.AnchorCount());
         EXPECT_EQ(FakeChart::Key(1), o.Anchor(0).time);
         EXPECT_EQ(FakeChart::Key(5), o.Anchor(1).time);
         EXPECT_DOUBLE_EQ(20, o.Anchor(1).price);
         EXPECT_EQ(nullptr, t.store_->selected());
         EXPECT_EQ(21, t.store_->tool());  // sticky: the tool stays chosen
       }},
      {"a release under 2 pixels adds nothing", true, 21,
       [](DrawStoreTest& t) {
         // Raw pixels, because whole bars are too coarse: the release lies one pixel from the
         // press, below the two that would count as a drag, so the object waits for its second
         // anchor.
         t.store_->OnLButtonDown(15, 200);
         t.store_->OnLButtonUp(16, 200);
       },
       [](DrawStoreTest& t) {
         ASSERT_EQ(1u, t.store_->objects().size());
         EXPECT_EQ(1, t.store_->objects()[0]->AnchorCount());
         EXPECT_EQ(CDrawObjMgr::kStatePlacing, t.store_->state());
       }},
      {"three anchors need one more click", true, 23,
       [](DrawStoreTest& t) { t.Click(1, 10); t.Click(3, 12); },
       [](DrawStoreTest& t) {
         EXPECT_EQ(CDrawObjMgr::kStatePlacing, t.store_->state());
         t.Click(6, 9);
         EXPECT_EQ(CDrawObjMgr::kStateIdle, t.store_->state());
         EXPECT_EQ(3, t.store_->objects()[0]->AnchorCount());
       }},
      {"a one-anchor object follows the mouse until release", true, 1,
       [](DrawStoreTest& t) { t.Down(1, 10); t.Move(4, 12); },
       [](DrawStoreTest& t) {
         ASSERT_EQ(1u, t.store_->objects().size());
         const CDrawBase& o = *t.store_->objects()[0];
         EXPECT_EQ(FakeChart::Key(4), o.Anchor(0).time);
         EXPECT_EQ(CDrawObjMgr::kStateDraggingAnchor, t.store_->state());
         // The release sets the final position itself: the anchor goes from bar 4 to bar 6 with no
         // mouse move in between.
         t.Up(6, 13);
         EXPECT_EQ(FakeChart::Key(6), o.Anchor(0).time);
         EXPECT_DOUBLE_EQ(13, o.Anchor(0).price);
         EXPECT_EQ(CDrawObjMgr::kStateIdle, t.store_->state());
       }},
      {"a cancelled text prompt removes the object and leaves the store dirty", true, 54,
       [](DrawStoreTest& t) { t.prompt_answer_ = false; t.Click(2, 10); },
       [](DrawStoreTest& t) {
         EXPECT_EQ(1, t.prompts_);
         EXPECT_TRUE(t.store_->objects().empty());
         EXPECT_EQ(nullptr, t.store_->selected());
         EXPECT_TRUE(t.store_->dirty());
       }},
      {"a right click finishes the free polyline", true, 59,
       [](DrawStoreTest& t) { t.Click(1, 10); t.Click(3, 14); t.Move(6, 11); },
       [](DrawStoreTest& t) {
         t.store_->OnRButtonDown(FakeChart::X(6), FakeChart::Y(11));
         EXPECT_EQ(CDrawObjMgr::kStateIdle, t.store_->state());
         ASSERT_EQ(1u, t.store_->objects().size());
         const CDrawBase& o = *t.store_->objects()[0];
         EXPECT_EQ(3, o.AnchorCount());  // the two placed and the preview under the mouse
         EXPECT_EQ(FakeChart::Key(6), o.Anchor(2).time);
       }},
      {"a right click leaves other tools placing", true, 21,
       [](DrawStoreTest& t) { t.Click(1, 10); t.Move(4, 12); },
       [](DrawStoreTest& t) {
         t.store_->OnRButtonDown(FakeChart::X(4), FakeChart::Y(12));
         EXPECT_EQ(CDrawObjMgr::kStatePlacing, t.store_->state());
       }},
      {"the older of two overlapping objects is selected", true, 21,
       [](DrawStoreTest& t) {
         // At bar 5 the first segment is at 10 + 4/8 * 10 = 15, exactly where the press lands, and
         // the second at about 14.89. Both are near the pointer, so the pick shows which of them
         // is tried first.
         t.DrawSegment(1, 10, 9, 20);
         t.DrawSegment(12, 25, 3, 12);  // starts clear of the first, then crosses it
         t.store_->SetTool(CDrawObjMgr::kModeEditing, 0);
         t.Down(5, 15);
       },
       [](DrawStoreTest& t) {
         ASSERT_EQ(2u, t.store_->objects().size());
         EXPECT_EQ(t.store_->objects()[0].get(), t.store_->selected());
         EXPECT_EQ(CDrawObjMgr::kStateMoving, t.store_->state());
         EXPECT_TRUE(t.store_->consumed());
       }},
      {"without a toolbar a press creates nothing", false, 21,
       [](DrawStoreTest& t) { t.Click(1, 10); t.Click(4, 12); },
       [](DrawStoreTest& t) {
         EXPECT_TRUE(t.store_->objects().empty());
         EXPECT_FALSE(t.store_->consumed());
       }},
      {"SetTool drops an unfinished object", true, 21,
       [](DrawStoreTest& t) { t.Click(1, 10); t.store_->SetTool(CDrawObjMgr::kModeDrawing, 23); },
       [](DrawStoreTest& t) {
         EXPECT_TRUE(t.store_->objects().empty());
         EXPECT_EQ(nullptr, t.store_->selected());
         EXPECT_TRUE(t.store_->dirty());
         EXPECT_EQ(23, t.store_->tool());
       }},
      {"a press off the bars does nothing", true, 21,
       [](DrawStoreTest& t) { t.store_->OnLButtonDown(400, 100); },
       [](DrawStoreTest& t) { EXPECT_TRUE(t.store_->objects().empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one fixture, so the store, the prompt's answer and its counter are all put
    // back here. Otherwise the row that cancels the prompt would leak into the ones after it.
    store_ = MakeStore(c.toolbar);
    prompt_answer_ = true;
    prompts_ = 0;
    store_->SetTool(CDrawObjMgr::kModeDrawing, c.tool);
    c.gesture(*this);
    c.check(*this);
  }
}

TEST_F(DrawStoreTest, MovingAndReshapingAreSavedWhenTheGestureEnds) {
  store_->SetStockPeriod(1, L"600000", 0);
  DrawSegment(1, 10, 5, 20);
  store_->SetTool(CDrawObjMgr::kModeEditing, 0);
  // Drag the body by two bars and 1.0 in price.
  Down(3, 15);
  Move(5, 16);
  // Read between the move and the release to show that dragging alone writes nothing. The file
  // still holds the old segment until the button goes up.
  const std::string before_release = ReadBytes(File("1_600000_0.draw"));
  Up(5, 16);
  EXPECT_EQ(RecordsFile(Join({{L"1"}, SegmentRecords(3, 11, 7, 21)})), ReadBytes(File("1_600000_0.draw")));
  EXPECT_EQ(RecordsFile(Join({{L"1"}, SegmentRecords(1, 10, 5, 20)})), before_release);
  // Drag the second anchor.
  Down(7, 21);
  // The press is on the end of the moved segment, and an anchor wins over the body there, so only
  // that anchor follows: bar 7 at 21 goes to bar 9 at 22 while the first stays at bar 3.
  EXPECT_EQ(CDrawObjMgr::kStateDraggingAnchor, store_->state());
  Up(9, 22);
  EXPECT_EQ(RecordsFile(Join({{L"1"}, SegmentRecords(3, 11, 9, 22)})), ReadBytes(File("1_600000_0.draw")));
  // A move that would leave the region is refused whole.
  Down(3, 11);
  store_->OnMouseMove(FakeChart::X(3), FakeChart::Y(11) + 200);
  Up(3, 11);
  EXPECT_EQ(RecordsFile(Join({{L"1"}, SegmentRecords(3, 11, 9, 22)})), ReadBytes(File("1_600000_0.draw")));
  // Resizing and recolouring the selected object are saved too.
  store_->SetSelected(store_->objects()[0].get());
  store_->SetWidth(3);
  store_->SetColor(0x0000FF);
  auto records = Join({{L"1"}, SegmentRecords(3, 11, 9, 22)});
  // Record 0 is the object count, which puts the first object's colour at index 2 and its width at
  // index 3. Colour 0x0000FF is written in decimal, as 255.
  records[2] = L"255";
  records[3] = L"3";
  EXPECT_EQ(RecordsFile(records), ReadBytes(File("1_600000_0.draw")));
}

TEST_F(DrawStoreTest, FilesPerMarketAndTheOldName) {
  // The two 000001 securities keep their own drawings.
  store_->SetStockPeriod(1, L"000001", 0);
  DrawSegment(1, 10, 5, 20);
  store_->SetStockPeriod(0, L"000001", 0);
  EXPECT_TRUE(store_->objects().empty());
  DrawSegment(2, 11, 3, 12);
  DrawSegment(4, 11, 6, 12);
  // Going back to market 1 finds one segment and then market 0 finds two. With a file name built
  // from code and period alone the two would overwrite each other.
  store_->SetStockPeriod(1, L"000001", 0);
  EXPECT_EQ(1u, store_->objects().size());
  store_->SetStockPeriod(0, L"000001", 0);
  EXPECT_EQ(2u, store_->objects().size());
  // The same triple again does nothing.
  EXPECT_FALSE(store_->SetStockPeriod(0, L"000001", 0));

  // A file of the old name (no market) is read once; the next switch writes the new name.
  WriteBytes(File("600000_8.draw"), RecordsFile(Join({{L"1"}, SegmentRecords(1, 10, 2, 11)})));
  EXPECT_TRUE(store_->SetStockPeriod(1, L"600000", 8));
  EXPECT_EQ(1u, store_->objects().size());
  // Nothing was edited after the load, yet the switch writes the new name: drawings read from an
  // old-name file count as still to be saved.
  store_->SetStockPeriod(1, L"600000", 0);
  EXPECT_EQ(RecordsFile(Join({{L"1"}, SegmentRecords(1, 10, 2, 11)})), ReadBytes(File("1_600000_8.draw")));
  // The old file now says zero objects, so the count below tells which file was read: 1 from the
  // new name, 0 from the old.
  WriteBytes(File("600000_8.draw"), RecordsFile({L"0"}));
  store_->SetStockPeriod(1, L"600000", 8);
  EXPECT_EQ(1u, store_->objects().size());  // the new file, not the old one again
}

TEST_F(DrawStoreTest, AFailedSaveLeavesThePreviousFileWhole) {
  store_->SetStockPeriod(1, L"600000", 0);
  DrawSegment(1, 10, 5, 20);
  const std::string saved = ReadBytes(File("1_600000_0.draw"));
  int attempts = 0;
  // This writer refuses and never touches the disk. One attempt for the whole drag shows that a
  // gesture is saved once, at its end, and that a failure is not retried on the spot.
  store_->SetFileWriter([&attempts](const std::wstring&, const std::string&) {
    ++attempts;
    return false;
  });
  DrawSegment(8, 10, 12, 20);
  EXPECT_EQ(1, attempts);
  EXPECT_TRUE(store_->dirty());  // a later save tries again
  EXPECT_EQ(saved, ReadBytes(File("1_600000_0.draw")));
  store_->SetFileWriter(nullptr);
  // With the default writer back, an explicit save writes both segments: the one whose save failed
  // stayed in memory and was not rolled back.
  EXPECT_TRUE(store_->SaveDrawFile());
  EXPECT_EQ(RecordsFile(Join({{L"2"}, SegmentRecords(1, 10, 5, 20), SegmentRecords(8, 10, 12, 20)})),
            ReadBytes(File("1_600000_0.draw")));
}

TEST_F(DrawStoreTest, ObjectsWithoutAClassAreSkippedWhole) {
  // A box (no class), an unknown name and a text object whose class is missing, among segments.
  const auto box = std::vector<std::wstring>{L"ot1_box", L"255", L"1", L"7", L"2", L"202401030000", L"1.0",
                                             L"202401040000", L"2.0"};
  const auto unknown = std::vector<std::wstring>{L"ot0_new", L"255", L"1", L"99", L"1", L"202401030000", L"1.0"};
  const auto text = std::vector<std::wstring>{L"ot9_text", L"255", L"1", L"54", L"1", L"202401030000", L"1.0", L"hi"};
  // Takes the class for id 54 away after SetUp registered it. The next test's SetUp registers it
  // again.
  SetDrawObjectCreator(54, nullptr);
  // The count of 5 includes the objects that will be skipped. Each must be consumed to its last
  // record, and the text has one more than its anchors account for. Left unread, that record would
  // be taken for the name of the segment behind it.
  WriteBytes(File("1_600000_0.draw"), RecordsFile(Join({{L"5"}, SegmentRecords(1, 10, 2, 11), box, unknown, text,
                                                        SegmentRecords(3, 12, 4, 13)})));
  EXPECT_TRUE(store_->SetStockPeriod(1, L"600000", 0));
  ASSERT_EQ(2u, store_->objects().size());
  EXPECT_EQ(FakeChart::Key(3), store_->objects()[1]->Anchor(0).time);
}

TEST_F(DrawStoreTest, DamagedFilesAreSetAside) {
  const std::string good = RecordsFile(Join({{L"2"}, SegmentRecords(1, 10, 2, 11), SegmentRecords(3, 12, 4, 13)}));
  auto records_with = [](std::vector<std::wstring> records, size_t index, const std::wstring& value) {
    records[index] = value;
    return RecordsFile(records);
  };
  // Indexes used by the rows: 0 is the object count, 1 the name, 2 the colour and 5 the anchor
  // count. The helper takes the list by value, so one row's change never reaches the next.
  const auto base = Join({{L"1"}, SegmentRecords(1, 10, 2, 11)});
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The length rows use exactly 64, 1024 and 10240 characters and are refused, so a record must
  // stay below its limit. Cutting eight bytes off the end removes four UTF-16 units: the last
  // separator and three digits of the final price.
  const Case cases[] = {
      {"no byte-order mark", good.substr(2)},
      {"odd byte count", good + "x"},
      {"count not a number", records_with(base, 0, L"1a")},
      {"count above 10000", records_with(base, 0, L"10001")},
      {"empty count", records_with(base, 0, L"")},
      {"anchor count above 100", records_with(base, 5, L"101")},
      {"negative anchor count", records_with(base, 5, L"-1")},
      {"name longer than 64", records_with(base, 1, std::wstring(64, L'a'))},
      {"number longer than 1024", records_with(base, 2, std::wstring(1024, L'1'))},
      {"text longer than 10240",
       RecordsFile({L"1", L"ot9_text", L"255", L"1", L"54", L"1", L"202401030000", L"1.0", std::wstring(10240, L'x')})},
      {"ends inside an object", good.substr(0, good.size() - 8)},
      {"ends before an object", RecordsFile({L"3"})},
      {"only the mark", std::string("\xFF\xFE", 2)},
      {"empty file", std::string()},
      {"above 16 MiB", std::string("\xFF\xFE", 2) + std::string((16u << 20), 'a')},
      {"5 MB of junk", [] {
         std::mt19937 rng(7);
         std::string junk(5u << 20, '\0');
         for (char& c : junk) c = static_cast<char>(rng());
         return junk;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_controls_test::ClientLogCapture log;
    fs::remove(File("1_600000_0.draw.bad"));
    // An earlier .bad file is put in the way on purpose: setting a damaged file aside has to
    // replace it, not fail on the name or keep the older content.
    WriteBytes(File("1_600000_0.draw.bad"), "an older damaged file");
    WriteBytes(File("1_600000_0.draw"), c.bytes);
    // A new store is needed for every row. One that already has this market, code and period
    // returns false without reading, which would look like a refused file.
    store_ = MakeStore();
    EXPECT_FALSE(store_->SetStockPeriod(1, L"600000", 0));
    EXPECT_TRUE(store_->objects().empty());
    EXPECT_FALSE(fs::exists(File("1_600000_0.draw")));
    EXPECT_EQ(c.bytes, ReadBytes(File("1_600000_0.draw.bad")));
    EXPECT_TRUE(log.Contains("damaged drawing file")) << log.Joined();
    // The next completed change writes a fresh file.
    DrawSegment(5, 10, 6, 11);
    // Setting the file aside leaves the store tied to the same name, with no objects, so the next
    // finished drawing starts a clean file with a count of 1.
    EXPECT_EQ(RecordsFile(Join({{L"1"}, SegmentRecords(5, 10, 6, 11)})), ReadBytes(File("1_600000_0.draw")));
  }
  // Within bounds the same shapes load: 100 anchors, 64-character records less one.
  WriteBytes(File("1_600000_0.draw"), good);
  store_ = MakeStore();
  EXPECT_TRUE(store_->SetStockPeriod(1, L"600000", 0));
  EXPECT_EQ(2u, store_->objects().size());
}

TEST_F(DrawStoreTest, SeededMutationsNeverCrashOrHalfLoad) {
  const std::string good = RecordsFile(Join({{L"3"}, SegmentRecords(1, 10, 2, 11), SegmentRecords(3, 12, 4, 13),
                                             {L"ot9_text", L"255", L"1", L"54", L"1", L"202401030000", L"1.0", L"t"}}));
  // A fixed seed, so that a failing round can be run again. Each round makes one to four edits:
  // overwrite a byte, erase or insert up to six, or cut the rest off.
  std::mt19937 rng(20261218);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % bytes.size();
      switch (rng() % 4) {
        case 0: bytes[at] = static_cast<char>(rng()); break;
        case 1: bytes.erase(at, 1 + rng() % 6); break;
        case 2: bytes.insert(at, 1 + rng() % 6, static_cast<char>(rng())); break;
        case 3: bytes.resize(at); break;
      }
      // A cut or an erase can leave nothing, and the next edit takes a remainder by the size,
      // which must not be zero.
      if (bytes.empty()) bytes = "x";
    }
    // Without this, a .bad file from an earlier round would make a round that loads look as if it
    // had been set aside.
    fs::remove(File("1_600000_0.draw.bad"));
    WriteBytes(File("1_600000_0.draw"), bytes);
    store_ = MakeStore();
    const bool loaded = store_->SetStockPeriod(1, L"600000", 0);
    // Either the file loads and stays, or it is refused, set aside and leaves no objects. A
    // mutation may still load, for instance when it only changes a digit of a price.
    EXPECT_EQ(!loaded, fs::exists(File("1_600000_0.draw.bad"))) << "round " << round;
    if (!loaded) {
      EXPECT_TRUE(store_->objects().empty()) << "round " << round;
    }
    EXPECT_LE(store_->objects().size(), 3u);
  }
}

TEST_F(DrawStoreTest, DrawsOnlyObjectsOnTheChart) {
  store_->SetStockPeriod(1, L"600000", 0);
  DrawSegment(1, 10, 5, 20);
  DrawSegment(8, 10, 12, 20);
  // Scroll the second object's first bar off the chart by rewriting its anchor.
  store_->objects()[1]->SetAnchor(0, {FakeChart::Key(40), store_->objects()[1]->Anchor(0).price});
  // Selection is what brings out the anchor marks: one segment gives one line and, being selected,
  // two pat_blt calls.
  store_->SetSelected(store_->objects()[0].get());
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 300, 300);
  HGDIOBJ old = SelectObject(dc, bmp);
  platform::gdi::Recorder rec;
  store_->Draw(dc, RECT{0, 0, 280, 300});
  const auto ops = rec.ops();
  EXPECT_EQ(1u, ops.Of("line").size());       // the first object only
  EXPECT_EQ(2u, ops.Of("pat_blt").size());    // and its two anchors
  store_->SetShown(false);
  // The recorder keeps adding up, so the first drawing's calls are cleared before the hidden store
  // is drawn. Hidden means no anchor marks either, although an object is still selected.
  rec.Clear();
  store_->Draw(dc, RECT{0, 0, 280, 300});
  EXPECT_TRUE(rec.ops().empty());
  // GDI does not delete a bitmap while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

}  // namespace
