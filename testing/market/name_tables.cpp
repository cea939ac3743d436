/*
 * Holds the word tables as constant arrays, each with a count taken from its own size. Callers
 * reach them through the extern declarations of the header, which give no array bounds, so they
 * need the count to stay in range. The Shenwan table works differently one level down: each row
 * points at a list that ends with a null instead of having a count. Nothing here changes at run
 * time, so no order of calls is needed.
 */
#include "testing/market/name_tables.h"

namespace qrvl_testing::market {

// One character and one letter per row, so two rows give two characters and two initials. Letters
// repeat (华, 海 and 恒 are all H), so initials do not identify a name. A character with several
// readings keeps the one written here: 长 is C.
const Syllable kLeadSyllables[] = {
    {"华", "H"}, {"中", "Z"}, {"国", "G"}, {"海", "H"}, {"新", "X"}, {"东", "D"}, {"南", "N"},
    {"山", "S"}, {"金", "J"}, {"科", "K"}, {"电", "D"}, {"信", "X"}, {"通", "T"}, {"达", "D"},
    {"美", "M"}, {"安", "A"}, {"宝", "B"}, {"长", "C"}, {"城", "C"}, {"创", "C"}, {"大", "D"},
    {"德", "D"}, {"丰", "F"}, {"福", "F"}, {"光", "G"}, {"广", "G"}, {"汇", "H"}, {"恒", "H"},
    {"宏", "H"}, {"江", "J"}, {"建", "J"}, {"精", "J"}, {"凯", "K"}, {"蓝", "L"}, {"隆", "L"},
    {"龙", "L"}, {"明", "M"}, {"能", "N"}, {"鹏", "P"}, {"青", "Q"}, {"瑞", "R"}, {"荣", "R"},
    {"盛", "S"}, {"顺", "S"}, {"泰", "T"}, {"天", "T"}, {"万", "W"}, {"伟", "W"}, {"祥", "X"},
    {"兴", "X"}, {"亚", "Y"}, {"阳", "Y"}, {"远", "Y"}, {"永", "Y"}, {"正", "Z"}, {"智", "Z"},
    {"星", "X"}, {"源", "Y"}, {"润", "R"}, {"联", "L"}, {"鑫", "X"}, {"晶", "J"}, {"博", "B"},
    {"航", "H"}, {"川", "C"}, {"湖", "H"}, {"北", "B"}, {"西", "X"}, {"云", "Y"}, {"力", "L"},
    {"威", "W"}, {"昌", "C"}, {"峰", "F"}, {"富", "F"}, {"开", "K"}, {"欧", "O"}, {"奥", "A"},
    {"普", "P"}, {"启", "Q"}, {"锐", "R"}, {"思", "S"}, {"拓", "T"}, {"维", "W"}, {"芯", "X"},
    {"易", "Y"}, {"众", "Z"}, {"嘉", "J"}, {"立", "L"}, {"佳", "J"}, {"和", "H"},
};
// sizeof works only here, where the array is complete; the header's declaration has no size. A row
// added above is counted by itself.
const size_t kLeadSyllableCount = sizeof(kLeadSyllables) / sizeof(kLeadSyllables[0]);

// Two characters and two letters per row, in the same order: 重工 is ZG. Different words may share
// initials, as 医药 and 药业 do with YY.
const Syllable kTailWords[] = {
    {"股份", "GF"}, {"科技", "KJ"}, {"电子", "DZ"}, {"医药", "YY"}, {"能源", "NY"}, {"材料", "CL"},
    {"控股", "KG"}, {"集团", "JT"}, {"电气", "DQ"}, {"机械", "JX"}, {"食品", "SP"}, {"化工", "HG"},
    {"传媒", "CM"}, {"环境", "HJ"}, {"生物", "SW"}, {"汽车", "QC"}, {"地产", "DC"}, {"物流", "WL"},
    {"智能", "ZN"}, {"新材", "XC"}, {"光电", "GD"}, {"软件", "RJ"}, {"重工", "ZG"}, {"药业", "YY"},
    {"农业", "NY"}, {"矿业", "KY"}, {"钢铁", "GT"}, {"电力", "DL"}, {"实业", "SY"}, {"精密", "JM"},
};
const size_t kTailWordCount = sizeof(kTailWords) / sizeof(kTailWords[0]);

const char* const kIndustryNames[] = {
    "银行", "证券", "保险", "房地产", "医药制造", "半导体", "汽车整车", "电力", "煤炭开采", "钢铁",
    "有色金属", "化学制品", "建筑材料", "食品饮料", "酿酒", "家用电器", "纺织服装", "文化传媒",
    "计算机应用", "通信设备", "电子元件", "专用设备", "国防军工", "交通运输", "农林牧渔",
    "公用事业", "环保工程", "商贸零售", "旅游酒店", "石油石化",
};
const size_t kIndustryCount = sizeof(kIndustryNames) / sizeof(kIndustryNames[0]);

// 黑龙江 and 内蒙古 stand without the 板块 ending, so code must not count on finding it.
const char* const kRegionNames[] = {
    "北京板块", "上海板块", "天津板块", "重庆板块", "广东板块", "浙江板块", "江苏板块", "山东板块",
    "福建板块", "四川板块", "湖北板块", "湖南板块", "河南板块", "河北板块", "安徽板块", "辽宁板块",
    "吉林板块", "黑龙江", "陕西板块", "山西板块", "江西板块", "广西板块", "云南板块", "贵州板块",
    "海南板块", "内蒙古", "新疆板块", "西藏板块", "宁夏板块", "青海板块", "甘肃板块",
};
const size_t kRegionCount = sizeof(kRegionNames) / sizeof(kRegionNames[0]);

const char* const kConceptThemes[] = {
    "人工智能", "芯片", "新能源车", "光伏", "储能", "锂电池", "氢能源", "物联网", "云计算",
    "大数据", "区块链", "数字货币", "元宇宙", "虚拟现实", "机器人", "无人驾驶", "国企改革",
    "一带一路", "雄安新区", "粤港澳", "养老", "医疗器械", "创新药", "疫苗", "白酒", "预制菜",
    "种业", "稀土", "风电", "核电", "特高压", "充电桩", "工业互联", "信创", "网络安全", "北斗导航",
    "卫星互联", "低空经济", "算力", "数据中心", "光模块", "消费电子", "跨境电商", "直播电商",
    "乡村振兴", "碳中和", "智能电网", "油气改革", "军民融合", "航母", "大飞机", "工业母机",
    "新型工业", "智慧城市", "在线教育", "电子竞技", "网络游戏", "短视频", "生物识别", "基因测序",
    "中药", "超导", "石墨烯", "固态电池", "钠电池", "氮化镓", "存储芯片", "汽车电子", "智能穿戴",
    "宠物经济", "冷链物流", "水利建设", "装配建筑", "核污染防治", "体育产业", "影视院线", "免税店",
    "婴童概念", "电子烟", "职业教育", "共享经济", "人脑工程", "量子通信", "数字孪生",
};
const size_t kConceptThemeCount = sizeof(kConceptThemes) / sizeof(kConceptThemes[0]);

// Some names mix ASCII with Chinese, such as QFII重仓: six characters but ten bytes in UTF-8, so
// byte length does not give the character count.
const char* const kStyleNames[] = {
    "ST板块", "次新股", "高股息", "低市盈率", "破净股", "小盘股", "大盘股", "中盘股", "绩优股",
    "高送转", "预盈预增", "预亏预减", "机构重仓", "社保重仓", "QFII重仓", "昨日涨停", "昨日连板",
    "昨日触板", "百元股", "低价股",
};
const size_t kStyleCount = sizeof(kStyleNames) / sizeof(kStyleNames[0]);

namespace {
const char* const kFarming[] = {"种植业", "养殖业", "饲料", nullptr};
// The Ⅱ is part of the name and keeps it apart from a block in the tables above: 化学制品 is already
// an industry there, as 白酒 is already a concept.
const char* const kChemicals[] = {"化学原料", "化学制品Ⅱ", "塑料", nullptr};
const char* const kSteel[] = {"普钢", "特钢", nullptr};
const char* const kMetals[] = {"工业金属", "贵金属", "能源金属", nullptr};
const char* const kElectronics[] = {"半导体Ⅱ", "元件", "消费电子Ⅱ", nullptr};
const char* const kAppliances[] = {"白色家电", "小家电", nullptr};
const char* const kFood[] = {"白酒Ⅱ", "饮料乳品", "食品加工", nullptr};
const char* const kMedicine[] = {"化学制药", "中药Ⅱ", "医疗器械Ⅱ", nullptr};
const char* const kPowerEquipment[] = {"电池", "光伏设备", "风电设备", nullptr};
const char* const kComputers[] = {"软件开发", "计算机设备", "IT服务", nullptr};
const char* const kMedia[] = {"游戏", "广告营销", nullptr};
const char* const kTelecom[] = {"通信设备Ⅱ", "通信服务", nullptr};
// Position sets the code, counted up from the industry's own: under 801780 these become 801781,
// 801782 and 801783. Reordering a list therefore moves codes to other names, and the closing null
// must stay last, as nothing else marks the end.
const char* const kBanks[] = {"国有大型银行", "股份制银行", "城商行", nullptr};
const char* const kFinance[] = {"证券Ⅱ", "保险Ⅱ", "多元金融", nullptr};
const char* const kCars[] = {"乘用车", "汽车零部件", nullptr};
const char* const kMachinery[] = {"通用设备", "专用设备Ⅱ", "工程机械", nullptr};
}  // namespace

// Rows ascend by code, and the closest codes are 10 apart, so a list can hold at most nine
// sub-sectors before its codes run into the next industry: a tenth under 801030 would be 801040,
// which is 钢铁. Some names here, 钢铁 among them, are also in kIndustryNames, so a name alone does
// not tell which block is meant.
const ShenwanSector kShenwanSectors[] = {
    {801010, "农林牧渔", kFarming},    {801030, "基础化工", kChemicals},  {801040, "钢铁", kSteel},
    {801050, "有色金属", kMetals},     {801080, "电子", kElectronics},    {801110, "家用电器", kAppliances},
    {801120, "食品饮料", kFood},       {801150, "医药生物", kMedicine},   {801730, "电力设备", kPowerEquipment},
    {801750, "计算机", kComputers},    {801760, "传媒", kMedia},          {801770, "通信", kTelecom},
    {801780, "银行", kBanks},          {801790, "非银金融", kFinance},    {801880, "汽车", kCars},
    {801890, "机械设备", kMachinery},
};
const size_t kShenwanSectorCount = sizeof(kShenwanSectors) / sizeof(kShenwanSectors[0]);

}  // namespace qrvl_testing::market
