// The themes of a stock from the simulated market's block files, and the themes window: our own
// when no creator is installed, the installed one otherwise, each given the name and the topics
// and run modally until it closes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/stock_themes.h"
#include "platform/testing/ui_test.h"
#include "shell/tests/test_frame.h"
#include "testing/http_server/http_test_server.h"
#include "testing/market/market_model.h"
#include "testing/web_server/market_files.h"

namespace stock_themes_test {
namespace {

namespace market = qrvl_testing::market;
using market_common::ShowThmrSstcFrame;

const market::MarketModel& Model() {
  static const std::shared_ptr<const market::MarketModel> model =
      market::MarketModel::Shared(market::MarketOptions{7, 20261217});
  return *model;
}

// The simulator's concept blocks of a security, in the block file's order.
std::vector<std::wstring> ConceptsOf(int32_t id) {
  std::vector<std::wstring> names;
  for (const market::Block& b : Model().blocks()) {
    if (b.kind != market::BlockKind::kConcept) continue;
    for (int32_t member : b.members)
      if (member == id) names.push_back(Utf8ToWide(b.name));
  }
  return names;
}

// The rows of the window's topic list, as the user reads them.
std::vector<std::wstring> TopicRows(duilib_base::FrameBase& frame) {
  std::vector<std::wstring> rows;
  auto* list = dynamic_cast<DuiLib::CContainerUI*>(frame.GetPaintManager().FindControl(market_common::kThemesTopicList));
  if (!list) return rows;
  for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetItemAt(i)->GetText().str());
  return rows;
}

std::vector<std::wstring> Numbered(const std::vector<std::wstring>& names) {
  std::vector<std::wstring> rows;
  for (size_t i = 0; i < names.size(); ++i) rows.push_back(std::to_wstring(i + 1) + L"  " + names[i]);
  return rows;
}

class StockThemesTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("stock_themes_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "cache");
    const auto files = qrvl_testing::web::MakeWholeMarketFiles(Model());
    for (const char* name : {"sector_SecuritySample.xml", "sh_index_sample.xml", "sz_index_sample.xml"}) {
      std::ofstream(dir_ / "cache" / name, std::ios::binary)
          << qrvl_testing::GunzipForTest(files.at(std::string(name) + ".gz"));
    }
    blocks_.Init((dir_ / "home").wstring() + L"/", (dir_ / "cache").wstring() + L"/");
    blocks_.LoadData();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&blocks_);
    owner_ = shell_test::MakePlainWindow(L"owner");
    ASSERT_NE(nullptr, owner_);
  }
  void TearDown() override {
    market_common::SetThemesFrameCreator(nullptr);
    market_common::SetThemesModalRunForTesting(nullptr);
    DestroyWindow(owner_);
    PumpUntilIdle();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
    std::filesystem::remove_all(dir_);
    UiTest::TearDown();
  }

  // What the window showed while it was open, and whether its modal loop ended with it closed.
  struct Seen {
    int runs = 0;
    std::wstring title, name;
    std::vector<std::wstring> rows;
    bool parent_is_owner = false;
    bool closed = false;
  };
  // Opens the window of the stock and closes it from inside its modal loop.
  Seen Open(int16_t market, const std::string& code, const std::string& name) {
    Seen seen;
    market_common::SetThemesModalRunForTesting([&seen, this](duilib_base::FrameBase& frame) {
      ++seen.runs;
      const HWND hwnd = frame.GetHWND();
      wchar_t title[64] = {};
      GetWindowTextW(hwnd, title, 64);
      seen.title = title;
      seen.parent_is_owner = GetParent(hwnd) == owner_ || GetWindow(hwnd, GW_OWNER) == owner_;
      if (auto* label = frame.GetPaintManager().FindControl(market_common::kThemesNameLabel))
        seen.name = label->GetText().str();
      seen.rows = TopicRows(frame);
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      frame.ShowModal();  // ends on the posted close
      seen.closed = !IsWindow(hwnd);
    });
    ShowThmrSstcFrame(owner_, market, code, name);
    return seen;
  }

  std::filesystem::path dir_;
  data_center::BlockFileData blocks_;
  HWND owner_ = nullptr;
};

TEST_F(StockThemesTest, ConceptNamesFollowTheBlockFiles) {
  const std::vector<std::wstring> expected = ConceptsOf(100600519);
  ASSERT_FALSE(expected.empty()) << "the simulator puts 600519 in concept blocks";
  EXPECT_EQ(expected, market_common::GetConceptNames(1, "600519"));
  // Its industry and region blocks are left out.
  ASSERT_GT(Model().FindSecurity(100600519)->blocks.size(), expected.size());
  // Every simulated stock is in some concept; an index and an unknown code are in none.
  EXPECT_TRUE(market_common::GetConceptNames(1, "000001").empty());
  EXPECT_TRUE(market_common::GetConceptNames(1, "999999").empty());
  EXPECT_TRUE(market_common::GetConceptNames(1, "").empty());
}

TEST_F(StockThemesTest, WithoutACreatorOurOwnWindowListsTheThemes) {
  const struct {
    const char* code;
    std::vector<std::wstring> topics;
  } cases[] = {{"600519", ConceptsOf(100600519)}, {"999999", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const Seen seen = Open(1, c.code, WideToAnsi(L"贵州茅台"));
    EXPECT_EQ(1, seen.runs);
    EXPECT_EQ(market_common::kThemesTitle, seen.title);
    EXPECT_TRUE(seen.parent_is_owner);
    EXPECT_EQ(L"贵州茅台", seen.name);
    EXPECT_EQ(Numbered(c.topics), seen.rows);
    EXPECT_TRUE(seen.closed);
  }
}

// A frame of the installed creator's class: it records what it is handed.
class RecordingThemesFrame : public duilib_base::FrameBase, public market_common::ThemesTopicList {
 public:
  explicit RecordingThemesFrame(std::vector<std::wstring>* topics, bool with_label)
      : topics_(topics), with_label_(with_label) {}
  void SetTopicList(const std::vector<std::wstring>& topics) override { *topics_ = topics; }

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return with_label_ ? L"<Window size=\"416,482\"><VerticalLayout><Label name=\"stock_name_label\"/>"
                         L"</VerticalLayout></Window>"
                       : L"<Window size=\"416,482\"><VerticalLayout/></Window>";
  }

 private:
  std::vector<std::wstring>* topics_;
  bool with_label_;
};

TEST_F(StockThemesTest, AnInstalledCreatorGetsTheNameAndTheTopics) {
  for (bool with_label : {true, false}) {
    SCOPED_TRACE(with_label);
    std::vector<std::wstring> handed = {L"stale"};
    int made = 0;
    market_common::SetThemesFrameCreator([&handed, &made, with_label]() -> std::unique_ptr<duilib_base::FrameBase> {
      ++made;
      return std::make_unique<RecordingThemesFrame>(&handed, with_label);
    });
    const Seen seen = Open(1, "600519", WideToAnsi(L"贵州茅台"));
    EXPECT_EQ(1, made);
    EXPECT_EQ(1, seen.runs);
    EXPECT_EQ(ConceptsOf(100600519), handed);
    EXPECT_EQ(with_label ? L"贵州茅台" : L"", seen.name);
    EXPECT_TRUE(seen.rows.empty());  // the installed frame's own list, not ours
    EXPECT_TRUE(seen.closed);
  }
}

}  // namespace
}  // namespace stock_themes_test
