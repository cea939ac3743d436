#include "panels/market/overview/dashboard/rank_tiles.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"

namespace dashboard {

namespace {

constexpr RankList kLists[] = {RankList::kHotBlocks, RankList::kShenzhenA, RankList::kShanghaiA};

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

const wchar_t* ValueColor(double value) {
  if (value < 0) return L"#FF31ED24";
  return value > 0 ? L"#FFEA2827" : L"#FFBCBFC4";
}

}  // namespace

std::wstring RankTileName(RankList list, int i) {
  const wchar_t* prefix = list == RankList::kHotBlocks ? L"HotBlockOption"
                          : list == RankList::kShanghaiA ? L"ShAgOption"
                                                          : L"SzAgOption";
  return prefix + std::to_wstring(i);
}

int RankListSize(RankList list) { return list == RankList::kHotBlocks ? 16 : 8; }

std::wstring RankValueText(double value) {
  wchar_t buffer[64];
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

bool RankTiles::Apply(RankList list, const data_center::structs::GetZhRank_ans& answer) {
  if (static_cast<int>(answer.vItem.size()) != RankListSize(list)) return false;
  auto* engine = data_center::CPTDBEngine::GetInstance();
  for (int i = 1; i <= RankListSize(list); ++i) {
    const Tile t = Find(list, i);
    if (!t.tile || !t.name || !t.value) continue;
    const auto& entry = answer.vItem[static_cast<size_t>(i - 1)];
    std::string name;
    t.name->SetText(engine->GetMarketCodeInfo(entry.shtMarket, entry.sCode, name) ? AnsiToWide(name).c_str() : L"");
    const std::wstring text = RankValueText(entry.dValue);
    const std::wstring shown = static_cast<const wchar_t*>(t.value->GetText());
    if (!ShowsNoValue(shown)) {
      const double before = ShownValue(shown);
      const double after = ShownValue(text);
      t.tile->SetBkColor(after < before ? kTileFallFlashColor : after > before ? kTileRiseFlashColor : kTileRestColor);
    }
    t.value->SetAttribute(L"textcolor", ValueColor(entry.dValue));
    t.value->SetText(text.c_str());
    t.tile->SetUserData(AnsiToWide(entry.sCode).c_str());
    t.tile->SetTag(static_cast<UINT_PTR>(static_cast<uint16_t>(entry.shtMarket)));
  }
  return true;
}

void RankTiles::RestFlash() {
  for (RankList list : kLists) {
    for (int i = 1; i <= RankListSize(list); ++i) {
      if (DuiLib::CControlUI* tile = FindUnder(root_, RankTileName(list, i))) tile->SetBkColor(kTileRestColor);
    }
  }
}

void RankTiles::Clear() {
  for (RankList list : kLists) {
    for (int i = 1; i <= RankListSize(list); ++i) {
      const Tile t = Find(list, i);
      if (!t.tile || !t.name || !t.value) continue;
      t.name->SetText(L"---");
      t.tile->SetUserData(L"");
      t.tile->SetTag(0);
      t.value->SetAttribute(L"textcolor", L"#FFBCBFC4");
      t.value->SetText(L"---");
    }
  }
}

}  // namespace dashboard
