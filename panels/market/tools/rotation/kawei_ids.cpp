/*
 * Builds the fixed tables that tie the page's numbered subgroups to control names, and picks a
 * layer's colours. An id is a position: BuildIds appends in table order while ThemeOptions states
 * its ranges by hand, so a change to kThemes or a has_core flag shifts the later ids and needs
 * those ranges and kLastId to follow. The page walks these tables to find its controls, and uses
 * ThemeOfId to get from a layer back to its theme option.
 */
#include "panels/market/tools/rotation/kawei_ids.h"

namespace kawei {

namespace {

struct Layer {
  const wchar_t* key;
  const wchar_t* name;
};
constexpr Layer kCore = {L"hexin", L"核心层"};
constexpr Layer kSupport = {L"zhicheng", L"支撑层"};
constexpr Layer kExtension = {L"waiyan", L"外延层"};

struct Theme {
  const wchar_t* key;
  const wchar_t* name;
  bool has_core;
};
// In id order from 5; every theme has support and extension layers, most a core layer first.
constexpr Theme kThemes[] = {
    {L"jinrongkaifang", L"金融开放", true}, {L"ckznx", L"出口转内销", true},     {L"xfnzh", L"消费内在化", true},
    {L"jktdh", L"进口替代化", true},        {L"jijian", L"基建", true},          {L"haiyang", L"海洋", true},
    {L"maoyi", L"贸易", true},              {L"yuancailiao", L"原材料", true},   {L"zhuanyongshebei", L"专用设备", true},
    {L"hulianwang", L"互联网", true},       {L"gongye", L"工业", true},          {L"rengongzhineng", L"人工智能", true},
    {L"gangtie", L"钢铁", false},           {L"shuini", L"水泥", false},         {L"meitan", L"煤炭", false},
};

// Twelve themes of three layers and three of two give 36 + 6 = 42 ids, which with the four
// literals makes 46.
std::vector<SubgroupId> BuildIds() {
  std::vector<SubgroupId> ids = {
      {1, L"op_qfii", L"", L"qfii_status", L"QFII"},
      {2, L"op_msci", L"", L"msci_status", L"MSCI"},
      {3, L"op_sgt", L"", L"sgt_status", L"深港通"},
      {4, L"op_hgt", L"", L"hgt_status", L"沪港通"},
  };
  for (const Theme& theme : kThemes) {
    std::vector<Layer> layers;
    if (theme.has_core) layers.push_back(kCore);
    layers.push_back(kSupport);
    layers.push_back(kExtension);
    for (const Layer& layer : layers) {
      const std::wstring suffix = std::wstring(theme.key) + L"_" + layer.key;
      SubgroupId id;
      // The size before the push is the number of earlier ids, so the first theme layer gets 4 + 1
      // = 5.
      id.id = static_cast<int>(ids.size()) + 1;
      id.option = L"op_" + suffix;
      id.label = L"label_" + suffix;
      id.subgroup = std::wstring(theme.name) + L"-" + layer.name;
      ids.push_back(std::move(id));
    }
  }
  return ids;
}

}  // namespace

const std::vector<SubgroupId>& SubgroupIds() {
  static const std::vector<SubgroupId> ids = BuildIds();
  return ids;
}

const std::vector<ThemeOption>& ThemeOptions() {
  // The ranges join without a gap and end on theme borders: 8 to 16 is three themes of three
  // layers, 41 to 46 the three themes without a core.
  static const std::vector<ThemeOption> themes = {
      {L"op_wlhshnj", 1, 4},   {L"op_jrkfqqh", 5, 7},   {L"op_jjnxh", 8, 16},
      {L"op_ydylhqx", 17, 31}, {L"op_zlgscxc", 32, 40}, {L"op_qslsbhz", 41, 46},
  };
  return themes;
}

// The pointer leads into the static table, so it stays valid and must not be freed.
const ThemeOption* ThemeOfId(int id) {
  for (const ThemeOption& theme : ThemeOptions()) {
    if (id >= theme.first && id <= theme.last) return &theme;
  }
  return nullptr;
}

const std::vector<IndexTile>& IndexTiles() {
  static const std::vector<IndexTile> tiles = {
      {0, "399006", L"cyb_status", L"cyb_label"},     {0, "399005", L"zxb_status", L"zxb_label"},
      {0, "399008", L"zx300_status", L"zx300_label"}, {1, "000009", L"sz380_status", L"sz380_label"},
      {0, "399007", L"sz300_status", L"sz300_label"},
  };
  return tiles;
}

bool ColoursOfLayer(const std::wstring& subgroup, bool rotating, LayerColours& out) {
  struct Rule {
    const wchar_t* word;
    LayerColours colours;
  };
  static const Rule kRules[] = {
      {L"核心", {0xFF234B89, 0xFF438BFB, 0xFF2F80FC}},
      {L"支撑", {0xFFD32F2B, 0xFFFF403B, 0xFFF13530}},
      {L"外延", {0xFFFBA323, 0xFFFFBE60, 0xFFFBA323}},
  };
  for (const Rule& rule : kRules) {
    if (subgroup.find(rule.word) == std::wstring::npos) continue;
    // An idle layer gets the same greys whatever its word; the word then only decides whether
    // |out| is written at all.
    out = rotating ? rule.colours : LayerColours{0xFF272935, 0xFF45495D, 0xFF999999};
    return true;
  }
  return false;
}

}  // namespace kawei
