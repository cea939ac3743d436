// The ranking tiles: names from the code table, value texts and colours, the flash on a move of
// the value, the answers that change nothing, the rest and the new-day clear.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/dashboard/rank_tiles.h"
#include "ui/controls/container_option_ui.h"

using data_center::structs::GetZhRank_ans;
using data_center::structs::ZhRankItem;

namespace dashboard {
namespace {

// The fixture and the clear test both walk this array, so a further list gets tiles and a clear
// check only once it is added here.
constexpr RankList kAllLists[] = {RankList::kHotBlocks, RankList::kShanghaiA, RankList::kShenzhenA};

class RankTilesTest : public ::testing::Test {
 protected:
  // The code table belongs to a process-wide singleton, so it is emptied before three known codes
  // go in. Tests build RankTiles only after this has put the tiles under root_.
  void SetUp() override {
    auto* engine = data_center::CPTDBEngine::GetInstance();
    engine->ResetForTesting();
    auto code = [](const char* c, const wchar_t* name) {
      data_center::MarketCodeInfo e;
      e.sCode = c;
      e.sName = WideToAnsi(name);
      e.shtType = 2;
      return e;
    };
    engine->UpdateMarketCodes(1, 1, "", {code("600000", L"浦发银行"), code("600519", L"贵州茅台")});
    engine->UpdateMarketCodes(0, 1, "", {code("000001", L"平安银行")});
    root_ = std::make_unique<DuiLib::CVerticalLayoutUI>();
    for (RankList list : kAllLists) {
      // Tiles are numbered from 1 up to the size of the list. The answers below rely on those
      // sizes: 16 for the hot blocks and 8 for each share list.
      for (int i = 1; i <= RankListSize(list); ++i) AddTile(RankTileName(list, i), true);
    }
  }
  // The engine outlives the fixture, so codes left in it would give names to the tiles of later
  // tests.
  void TearDown() override { data_center::CPTDBEngine::GetInstance()->ResetForTesting(); }

  // The order of the children matters: Label reaches the name as child 0 and the value as child 1
  // of the inner layout. Without a value label there is no child 1, so Value and ValueColor must
  // not be asked for such a tile.
  void AddTile(const std::wstring& name, bool with_value) {
    auto* tile = new CContainerOptionUI;
    tile->SetName(name.c_str());
    auto* inner = new DuiLib::CHorizontalLayoutUI;  // labels sit one level down, as in a layout
    auto* n = new DuiLib::CLabelUI;
    n->SetName(L"name");
    inner->Add(n);
    if (with_value) {
      auto* v = new DuiLib::CLabelUI;
      v->SetName(L"value");
      inner->Add(v);
    }
    tile->Add(inner);
    root_->Add(tile);
  }
  // Searches root_ by control name and gives null for a tile that was not built. Label uses the
  // result unchecked, so it may only be called for tiles that exist.
  DuiLib::CControlUI* Tile(RankList list, int i) {
    const std::wstring name = RankTileName(list, i);
    for (int k = 0; k < root_->GetCount(); ++k) {
      if (name == static_cast<const wchar_t*>(root_->GetItemAt(k)->GetName())) return root_->GetItemAt(k);
    }
    return nullptr;
  }
  DuiLib::CLabelUI* Label(RankList list, int i, int which) {
    auto* inner = static_cast<DuiLib::CContainerUI*>(static_cast<DuiLib::CContainerUI*>(Tile(list, i))->GetItemAt(0));
    return static_cast<DuiLib::CLabelUI*>(inner->GetItemAt(which));
  }
  std::wstring Name(RankList list, int i) { return static_cast<const wchar_t*>(Label(list, i, 0)->GetText()); }
  std::wstring Value(RankList list, int i) { return static_cast<const wchar_t*>(Label(list, i, 1)->GetText()); }
  DWORD ValueColor(RankList list, int i) { return Label(list, i, 1)->GetTextColor(); }

  // An answer of n entries, entry 1 being `first` on 600000, the others 0.00 on 600519.
  static GetZhRank_ans Answer(int n, double first) {
    GetZhRank_ans ans;
    for (int i = 0; i < n; ++i) {
      ZhRankItem item;
      item.shtMarket = 1;
      item.sCode = i == 0 ? "600000" : "600519";
      item.dValue = i == 0 ? first : 0.0;
      ans.vItem.push_back(item);
    }
    return ans;
  }

  std::unique_ptr<DuiLib::CVerticalLayoutUI> root_;
};

// The sign of the value picks both the prefix and the colour, and zero has neither a sign nor a
// rise or fall colour. Two decimals are shown, so 10.204 becomes +10.20%.
TEST_F(RankTilesTest, ValueTextsAndColours) {
  const struct {
    double value;
    const wchar_t* text;
    DWORD color;
  } cases[] = {{1.25, L"+1.25%", 0xFFEA2827},
               {-1.25, L"-1.25%", 0xFF31ED24},
               {0.0, L"0.00%", 0xFFBCBFC4},
               {10.204, L"+10.20%", 0xFFEA2827}};
  RankTiles tiles(root_.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ASSERT_TRUE(tiles.Apply(RankList::kShanghaiA, Answer(8, c.value)));
    EXPECT_EQ(Value(RankList::kShanghaiA, 1), c.text);
    EXPECT_EQ(ValueColor(RankList::kShanghaiA, 1), c.color);
  }
  EXPECT_EQ(Name(RankList::kShanghaiA, 1), L"浦发银行");
  EXPECT_EQ(Name(RankList::kShanghaiA, 2), L"贵州茅台");
  // Besides the texts, a tile carries its stock: the code as user data and the market as tag.
  EXPECT_EQ(std::wstring(Tile(RankList::kShanghaiA, 1)->GetUserData()), L"600000");
  EXPECT_EQ(Tile(RankList::kShanghaiA, 1)->GetTag(), 1u);
  // The other lists were not touched.
  EXPECT_EQ(Value(RankList::kShenzhenA, 1), L"");
  EXPECT_EQ(Value(RankList::kHotBlocks, 1), L"");
}

TEST_F(RankTilesTest, UnknownCodeShowsNoName) {
  RankTiles tiles(root_.get());
  GetZhRank_ans ans = Answer(8, 2.0);
  // This code is not in the table from SetUp. The answer is still accepted and the value still
  // shown; only the name stays empty.
  ans.vItem[0].sCode = "688999";
  ASSERT_TRUE(tiles.Apply(RankList::kShanghaiA, ans));
  EXPECT_EQ(Name(RankList::kShanghaiA, 1), L"");
  EXPECT_EQ(Value(RankList::kShanghaiA, 1), L"+2.00%");
}

// The flash follows the value shown, not the order of the texts.
TEST_F(RankTilesTest, FlashFollowsTheValue) {
  // Comparing texts would get two of these wrong: "+10.20%" sorts before "+9.80%" although it is a
  // rise, and "-10.50%" sorts after "-1.00%" although it is a fall. 1.201 and 1.204 both show as
  // +1.20%, so nothing visible moves and nothing flashes.
  const struct {
    const char* what;
    double before, after;
    DWORD flash;
  } cases[] = {
      {"a rise", 1.20, 1.25, kTileRiseFlashColor},
      {"a rise past ten", 9.80, 10.20, kTileRiseFlashColor},
      {"a fall below ten", 10.20, 9.80, kTileFallFlashColor},
      {"a fall through zero", 0.50, -0.50, kTileFallFlashColor},
      {"a deeper fall", -1.00, -10.50, kTileFallFlashColor},
      {"a move hidden by rounding", 1.201, 1.204, kTileRestColor},
      {"no move", 3.00, 3.00, kTileRestColor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RankTiles tiles(root_.get());
    ASSERT_TRUE(tiles.Apply(RankList::kHotBlocks, Answer(16, c.before)));
    // The controls keep the texts of the previous case, so the first Apply may itself flash.
    // Resting here makes sure that the colour checked below comes from the second Apply alone.
    tiles.RestFlash();
    ASSERT_TRUE(tiles.Apply(RankList::kHotBlocks, Answer(16, c.after)));
    EXPECT_EQ(Tile(RankList::kHotBlocks, 1)->GetBkColor(), c.flash);
    // Unchanged neighbours rest.
    EXPECT_EQ(Tile(RankList::kHotBlocks, 2)->GetBkColor(), kTileRestColor);
    tiles.RestFlash();
    EXPECT_EQ(Tile(RankList::kHotBlocks, 1)->GetBkColor(), kTileRestColor);
  }
}

TEST_F(RankTilesTest, FirstValueAndPlaceholdersDoNotFlash) {
  for (const wchar_t* shown : {L"", L"---", L"--"}) {
    SCOPED_TRACE(shown);
    Label(RankList::kShenzhenA, 1, 1)->SetText(shown);
    // A colour set beforehand has to survive Apply, which shows that a first value leaves the
    // background alone rather than writing the rest colour to it.
    Tile(RankList::kShenzhenA, 1)->SetBkColor(0xFF010203);
    RankTiles tiles(root_.get());
    ASSERT_TRUE(tiles.Apply(RankList::kShenzhenA, Answer(8, 4.0)));
    EXPECT_EQ(Tile(RankList::kShenzhenA, 1)->GetBkColor(), 0xFF010203u);
    EXPECT_EQ(Value(RankList::kShenzhenA, 1), L"+4.00%");
  }
}

TEST_F(RankTilesTest, AnswerOfAnotherSizeChangesNothing) {
  RankTiles tiles(root_.get());
  ASSERT_TRUE(tiles.Apply(RankList::kHotBlocks, Answer(16, 1.0)));
  ASSERT_TRUE(tiles.Apply(RankList::kHotBlocks, Answer(16, 2.0)));
  // One short, one over, empty, and the size of the other lists. Had any entry of such an answer
  // been applied, tile 1 would show -5.00% and the fall flash instead of the rise left by the step
  // from 1.0 to 2.0.
  for (int n : {15, 17, 0, 8}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(tiles.Apply(RankList::kHotBlocks, Answer(n, -5.0)));
    EXPECT_EQ(Value(RankList::kHotBlocks, 1), L"+2.00%");
    EXPECT_EQ(Tile(RankList::kHotBlocks, 1)->GetBkColor(), kTileRiseFlashColor);
  }
  // Sixteen entries fit the hot blocks but not this list, so the size is checked for each list
  // separately.
  EXPECT_FALSE(tiles.Apply(RankList::kShanghaiA, Answer(16, 5.0)));
  EXPECT_EQ(Value(RankList::kShanghaiA, 1), L"");
}

TEST_F(RankTilesTest, MissingTilesAndLabelsAreSkipped) {
  root_->RemoveAll();
  // Tile 3 is absent and tile 5 has no value label. The tiles after each gap must still get their
  // own entries, which tiles 4 and 8 check.
  for (int i = 1; i <= 8; ++i) {
    if (i != 3) AddTile(RankTileName(RankList::kShanghaiA, i), i != 5);
  }
  RankTiles tiles(root_.get());
  ASSERT_TRUE(tiles.Apply(RankList::kShanghaiA, Answer(8, 0.0)));
  EXPECT_EQ(Value(RankList::kShanghaiA, 4), L"0.00%");
  EXPECT_EQ(Name(RankList::kShanghaiA, 5), L"");  // no value label: the tile is left alone
  // Empty user data shows that the tile was passed over as a whole, not just its labels.
  EXPECT_EQ(std::wstring(Tile(RankList::kShanghaiA, 5)->GetUserData()), L"");
  EXPECT_EQ(Value(RankList::kShanghaiA, 8), L"0.00%");
}

TEST_F(RankTilesTest, ClearForANewDay) {
  RankTiles tiles(root_.get());
  for (RankList list : kAllLists) ASSERT_TRUE(tiles.Apply(list, Answer(RankListSize(list), 3.5)));
  tiles.Clear();
  for (RankList list : kAllLists) {
    // The first and last tiles are enough to catch a clear that stops one short or starts one
    // late.
    for (int i : {1, RankListSize(list)}) {
      SCOPED_TRACE(RankTileName(list, i));
      EXPECT_EQ(Name(list, i), L"---");
      EXPECT_EQ(Value(list, i), L"---");
      EXPECT_EQ(ValueColor(list, i), 0xFFBCBFC4u);
      EXPECT_EQ(std::wstring(Tile(list, i)->GetUserData()), L"");
      EXPECT_EQ(Tile(list, i)->GetTag(), 0u);
    }
  }
  // The next answer after a clear is a first value again: no flash.
  Tile(RankList::kShanghaiA, 1)->SetBkColor(0xFF010203);
  ASSERT_TRUE(tiles.Apply(RankList::kShanghaiA, Answer(8, 1.0)));
  EXPECT_EQ(Tile(RankList::kShanghaiA, 1)->GetBkColor(), 0xFF010203u);
}

}  // namespace
}  // namespace dashboard
