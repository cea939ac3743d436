// libFuzzer target for the keyboard search: any wide text, typed one character at a time over a
// small indexed market, must search without a fault, give at most 20 hits, and give the hits of
// a fresh search when retyped (the prefix cache never changes an answer).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "shell/keyboard_search/tests/hand_pinyin.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"

namespace {

struct World {
  kbsearch_testing::HandPinyin pinyin;
  data_center::CPTDBEngine engine;
  KeyBoardSearchMgr mgr{&pinyin};
  World() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qrvl_kbsearch_fuzz";
    engine.SetRoots(dir, dir);
    engine.SetKeyboardSearchHooks({[this]() -> data_center::KeyboardSearchIndex* { return &mgr; }, nullptr});
    const wchar_t* names[] = {L"浦发银行", L"平安 银行", L"上证指数", L"中国石化", L"新ＰＡ科技", L"排名"};
    for (int16_t market : {0, 1, 8}) {
      std::vector<data_center::MarketCodeInfo> codes;
      for (int i = 0; i < 40; ++i) {
        data_center::MarketCodeInfo info;
        info.sCode = std::to_string(600000 + i * 37 + market);
        info.sName = WideToAnsi(std::wstring(names[i % 6]) + std::to_wstring(i));
        info.shtType = market == 8 ? 22 : (i % 3 == 0 ? 1 : 2);
        if (i % 7 == 0) info.vFormerNames.push_back({0, WideToAnsi(L"油化工"), 0});
        codes.push_back(info);
      }
      engine.UpdateMarketCodes(market, 1, "", codes);
    }
  }
};

bool SameHits(const std::vector<KeyboardSearchHit>& a, const std::vector<KeyboardSearchHit>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].code != b[i].code || a[i].kind != b[i].kind) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World();
  // Three bytes a character: any code point up to 0xFFFFFF, past Unicode too.
  std::wstring text;
  for (size_t i = 0; i + 2 < size && text.size() < 64; i += 3)
    text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8) | (data[i + 2] << 16)));
  std::vector<KeyboardSearchHit> typed;
  for (size_t n = 1; n <= text.size(); ++n) {
    typed.clear();
    world->mgr.Search(text.substr(0, n), typed, L"/nonexistent/qrvl/userinfo2.dat", L"fuzz");
    if (typed.size() > KeyBoardSearchMgr::kMaxHits) std::abort();
  }
  if (!text.empty()) {
    // A query of other first three units (all indexed) replaces the cached prefix; then the
    // whole text at once.
    std::vector<KeyboardSearchHit> fresh;
    world->mgr.Search(L"037", fresh, L"", L"");
    fresh.clear();
    world->mgr.Search(text, fresh, L"/nonexistent/qrvl/userinfo2.dat", L"fuzz");
    if (!SameHits(typed, fresh)) std::abort();
  }
  return 0;
}
