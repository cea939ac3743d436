/*
 * Finds the ranking tiles by name under a root control, fills them from ranking answers and
 * colours them by how their values moved. TilesOf looks a list up once and keeps the pointers, and
 * Apply, RestFlash and Clear all work on those. The previous value is not stored apart: Apply
 * reads it back from the label text, so it must compare before it writes. Apply also leaves the
 * code and market on each tile for whoever handles a click on it.
 */
#include "panels/market/overview/dashboard/rank_tiles.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/dashboard/label_colour.h"

namespace dashboard {

namespace {

constexpr RankList kLists[] = {RankList::kHotBlocks, RankList::kShenzhenA, RankList::kShanghaiA};

// Depth-first search that starts with the root itself and returns the first control of that name,
// or null.
DuiLib::CControlUI* FindUnder(DuiLib::CControlUI* root, const std::wstring& name) {
  if (!root) return nullptr;
  if (name == static_cast<const wchar_t*>(root->GetName())) return root;
  auto* box = static_cast<DuiLib::IContainerUI*>(root->GetInterface(L"IContainer"));
  if (!box) return nullptr;
  for (int i = 0; i < box->GetCount(); ++i) {
    if (DuiLib::CControlUI* hit = FindUnder(box->GetItemAt(i), name)) return hit;
  }
  return nullptr;
}

DuiLib::CLabelUI* LabelUnder(DuiLib::CControlUI* tile, const wchar_t* name) {
  DuiLib::CControlUI* c = FindUnder(tile, name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

// A value label that shows no number yet.
bool ShowsNoValue(const std::wstring& text) { return text.empty() || text == L"---" || text == L"--"; }

// The number a value text shows; texts are compared by what they show, so "+10.20%" reads as
// above "+9.80%" and two equal texts never flash.
double ShownValue(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

// Setting an unchanged colour would repaint the tile all the same.
void SetBackground(DuiLib::CControlUI* tile, DWORD colour) {
  if (tile->GetBkColor() != colour) tile->SetBkColor(colour);
}

const wchar_t* ValueColor(double value) {
  if (value < 0) return L"#FF31ED24";
  return value > 0 ? L"#FFEA2827" : L"#FFBCBFC4";
}

}  // namespace

// Tile numbers start at 1, so the first hot block tile is "HotBlockOption1"; the names must match
// the layout's.
std::wstring RankTileName(RankList list, int i) {
  const wchar_t* prefix = list == RankList::kHotBlocks ? L"HotBlockOption"
                          : list == RankList::kShanghaiA ? L"ShAgOption"
                                                          : L"SzAgOption";
  return prefix + std::to_wstring(i);
}

int RankListSize(RankList list) { return list == RankList::kHotBlocks ? 16 : 8; }

std::wstring RankValueText(double value) {
  wchar_t buffer[64];
  // The plus sign is added by hand: 1.5 gives "+1.50%", 0 gives "0.00%" and -0.5 gives "-0.50%".
  swprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), value > 0 ? L"+%0.2f%%" : L"%0.2f%%", value);
  return buffer;
}

RankTiles::RankTiles(DuiLib::CControlUI* root) : root_(root) {}

RankTiles::Tile RankTiles::Find(RankList list, int i) const {
  Tile t;
  t.tile = FindUnder(root_, RankTileName(list, i));
  if (!t.tile) return t;
  t.name = LabelUnder(t.tile, L"name");
  t.value = LabelUnder(t.tile, L"value");
  return t;
}

const std::vector<RankTiles::Tile>& RankTiles::TilesOf(RankList list) {
  const auto k = static_cast<size_t>(list);
  if (!found_[k]) {
    // Marked before the search, so a tile missing now stays null for good. The layout must
    // therefore be built before the first call, and its tiles must outlive this object.
    found_[k] = true;
    for (int i = 1; i <= RankListSize(list); ++i) tiles_[k].push_back(Find(list, i));
  }
  return tiles_[k];
}

bool RankTiles::Apply(RankList list, const data_center::structs::GetZhRank_ans& answer) {
  // An answer of any other length is dropped whole and the tiles keep their old content: 16
  // entries for hot blocks, 8 for the other lists.
  if (static_cast<int>(answer.vItem.size()) != RankListSize(list)) return false;
  auto* engine = data_center::CPTDBEngine::GetInstance();
  const std::vector<Tile>& tiles = TilesOf(list);
  DuiLib::CControlUI* repainted_row = nullptr;
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Tile& t = tiles[i];
    if (!t.tile || !t.name || !t.value) continue;
    const auto& entry = answer.vItem[i];
    std::string narrow;
    const std::wstring name =
        engine->GetMarketCodeInfo(entry.shtMarket, entry.sCode, narrow) ? AnsiToWide(narrow) : std::wstring();
    const std::wstring text = RankValueText(entry.dValue);
    const std::wstring shown = static_cast<const wchar_t*>(t.value->GetText());
    // A tile that shows no number yet keeps its background, so the first values arrive without a
    // flash.
    DWORD background = t.tile->GetBkColor();
    if (!ShowsNoValue(shown)) {
      const double before = ShownValue(shown);
      const double after = ShownValue(text);
      // A tile showing "+9.80%" that gets 10.2 takes the rise colour; one that gets 9.8 again goes
      // to the rest colour, even if it was still flashing.
      background = after < before ? kTileFallFlashColor : after > before ? kTileRiseFlashColor : kTileRestColor;
    }
    // A changed tile repaints its whole row of tiles: one rectangle in the window's update
    // region for a row, not one for each tile, keeps the repaint of a ranking answer cheap.
    DuiLib::CControlUI* row = t.tile->GetParent();
    // These comparisons need the old name, text and background, so they have to run before the
    // setters below. Remembering the last row alone is enough while the tiles of a row follow each
    // other in number order.
    if (row && row != repainted_row && (background != t.tile->GetBkColor() || text != shown ||
                                        name != static_cast<const wchar_t*>(t.name->GetText()))) {
      row->Invalidate();
      repainted_row = row;
    }
    t.name->SetText(name.c_str());
    SetBackground(t.tile, background);
    SetTextColour(t.value, ValueColor(entry.dValue));
    t.value->SetText(text.c_str());
    t.tile->SetUserData(AnsiToWide(entry.sCode).c_str());
    // Going through uint16_t keeps a negative market from being sign-extended in the wider tag: -1
    // is stored as 65535.
    t.tile->SetTag(static_cast<UINT_PTR>(static_cast<uint16_t>(entry.shtMarket)));
  }
  return true;
}

// Resets the backgrounds alone; names, values and the stored codes stay.
void RankTiles::RestFlash() {
  for (RankList list : kLists) {
    for (const Tile& t : TilesOf(list)) {
      if (t.tile) SetBackground(t.tile, kTileRestColor);
    }
  }
}

void RankTiles::Clear() {
  for (RankList list : kLists) {
    for (const Tile& t : TilesOf(list)) {
      if (!t.tile || !t.name || !t.value) continue;
      t.name->SetText(L"---");
      t.tile->SetUserData(L"");
      t.tile->SetTag(0);
      SetTextColour(t.value, L"#FFBCBFC4");
      // Apply takes "---" as no value, so the first answer after a clear does not flash against
      // the old numbers.
      t.value->SetText(L"---");
    }
  }
}

}  // namespace dashboard
