// Constant names and small tables read by many subsystems: block category names, the
// watch-list table templates, keyboard command codes, file and folder names below the
// application-data folder, top-trader seat types, grid sort-arrow images and quote-service
// names. Everything here is constexpr (no start-up work) except PanelSwitchImages.
// Thread safety: the constants may be read from any thread; PanelSwitchImages belongs to the
// user-interface thread.
#pragma once

#include <cstdint>
#include <string>

// Block category names by category number (0 is "undefined").
inline constexpr const wchar_t* BlockCategoryNames[9] = {
    L"未定义", L"地域板块", L"行业板块", L"概念板块", L"风格板块",
    L"申万一级", L"申万二级", L"证监会一级", L"证监会二级",
};
// What a grid shows for a block's category: the name for 1..8, empty for anything else.
std::wstring BlockCategoryDisplayName(int32_t category);
// Text colour of that cell (grey 230, 230, 230), whatever the category.
inline constexpr uint32_t kBlockCategoryCellColor = 0xE6E6E6;

// Templates of the watch-list database tables; "%s" stands for the table name. The comments
// inside document the column values and are part of the statement.
inline constexpr const wchar_t* ZxgPlateTableSql =
    L"Create  TABLE %s("
    L"id\tvarchar(255),--板块ID\t\n"
    L"name varchar(255),--板块名称\t\n"
    L"deletetime varchar(128),--删除时间\t\n"
    L"updatetime varchar(128),--修改时间\t\n"
    L"createtime varchar(128),--增加时间\t\n"
    L"status varchar(10),--0无改动，1删除此分组，2增加分组，3分组序列变化\t\n"
    L"position varchar(128),--位置\t\n"
    L"updatestatus varchar(10),--更新状态0:正常,1:需更新\t\n"
    L"servergroupid varchar(255)--服务端返回的组ID\t\n"
    L");";
inline constexpr const wchar_t* ZxgStockTableSql =
    L"Create  TABLE %s("
    L"stock varchar(255),--股票\t\n"
    L"addtime varchar(128),--入选时间\t\n"
    L"deletetime varchar(128),--删除时间\t\n"
    L"updatetime varchar(128),--修改时间\t\n"
    L"status varchar(10),--状态0正常,1删除,2新增,3股票序列变化\t\n"
    L"position varchar(128),--位置\t\n"
    L"updatestatus varchar(10),--更新状态0:正常,1:需更新\t\n"
    L"groupid varchar(255),--组ID\t\n"
    L"sortnum INTEGER--总排序\t\n"
    L");";
// The template with "%s" replaced by `table` (textually, so no printf conversion is involved).
std::wstring FormatTableSql(const wchar_t* tmpl, const std::wstring& table);

// Keyboard command codes and their captions, in the order the keyboard search offers them.
struct KeyboardCommand {
  const wchar_t* code;
  const wchar_t* caption;
};
inline constexpr KeyboardCommand KeyboardCommandTable[15] = {
    {L"03", L"上证分时图"},      {L"04", L"深证分时图"},      {L"06", L"自选股"},
    {L"0", L"A股热点"},          {L"60", L"沪深A股涨幅排名"}, {L"61", L"沪市A股涨幅排名"},
    {L"63", L"深市A股涨幅排名"}, {L"67", L"上证基金涨幅排名"}, {L"68", L"深证基金涨幅排名"},
    {L"002", L"中小板涨幅排名"}, {L"300", L"创业板涨幅排名"},  {L"05", L"切换分时/日K"},
    {L"01", L"成交明细"},        {L"10", L"个股资料"},        {L"08", L"切换周期"},
};
// The command whose code equals `text` exactly, or nullptr.
const KeyboardCommand* FindKeyboardCommand(const std::wstring& text);

// File and folder names below the application-data folder; folder names end in "\".
inline constexpr const wchar_t* kWorkDirName = L"work\\";
inline constexpr const wchar_t* kCustomXmlFileName = L"custom.xml";
inline constexpr const wchar_t* kWatchListDbFileName = L"custom.dat";
inline constexpr const wchar_t* kWatchListVersionFileName = L"zxgversion.xml";
inline constexpr const wchar_t* kWatchListHeadFileName = L"zxglisthead.xml";
inline constexpr const wchar_t* kMonitorStockDbFileName = L"monitorstockinfo.dat";
inline constexpr const wchar_t* kWatchListPlateTableName = L"newplatesinfo";
inline constexpr const wchar_t* kWatchListStockTableName = L"newplate";
inline constexpr const wchar_t* kMonitorStockTableName = L"monitorstockinfo";
inline constexpr const wchar_t* kDefaultWatchListGroupName = L"自选股";
inline constexpr const wchar_t* kUserInfoDirName = L"work\\userinfo\\";
inline constexpr const wchar_t* kSearchHistoryDbFileName = L"userinfo2.dat";
inline constexpr const wchar_t* kLoginBannerFileName = L"login_bk_search.jpg";
inline constexpr const wchar_t* kLoginQrCodeFileName = L"qrCode.jpg";
inline constexpr const wchar_t* kHomeAdvertDirName = L"HomeAdvert\\";
inline constexpr const wchar_t* kExitBannerDirName = L"Exit\\";
inline constexpr const wchar_t* kExitBannerStem = L"exit_bk";
inline constexpr const wchar_t* kExitBannerExtension = L".png";
inline constexpr const wchar_t* kCachedPicturePrefix = L"cache_";
inline constexpr const wchar_t* kCachedExitBannerStem = L"cache_exit_bk";
inline constexpr const wchar_t* kIntradayCacheDirName = L"work\\min\\";
inline constexpr const wchar_t* kTopTraderCacheDirName = L"work\\lhb\\";
inline constexpr const wchar_t* kPublicOfferingCacheDirName = L"work\\public_offering\\";
inline constexpr const wchar_t* kBlockTradeCacheDirName = L"work\\BlockTtrade\\";
inline constexpr const wchar_t* kPrivateFundCacheDirName = L"work\\sm\\";
inline constexpr const wchar_t* kLimitMonitorCacheDirName = L"work\\ztjk\\";
inline constexpr const wchar_t* kExecutiveTradeCacheDirName = L"work\\exec\\";
inline constexpr const wchar_t* kForeignCapitalCacheDirName = L"work\\foreign\\";
inline constexpr const wchar_t* kMoneyFlowRankCacheDirName = L"work\\zjph2\\";
inline constexpr const wchar_t* kThemeStarCacheDirName = L"work\\thmr2\\";
inline constexpr const wchar_t* kChipCacheDirName = L"work\\chip\\";
inline constexpr const wchar_t* kIndicatorCacheDirName = L"work\\zb\\";

// Top-trader seat types, narrow GBK text, ranked 6 (first) down to 1 (last) and numbered 0..5.
inline constexpr const char* LhbSeatTypeNames[6] = {
    "\xC1\xFA\xCD\xB7\xCF\xAF\xCE\xBB",  // 龙头席位
    "\xBB\xFA\xB9\xB9",                  // 机构
    "\xCC\xD8\xCA\xE2\xCF\xAF\xCE\xBB",  // 特殊席位
    "\xD0\xC2\xB9\xC9\xD7\xA8\xBC\xD2",  // 新股专家
    "\xB8\xD2\xCB\xC0\xB6\xD3",          // 敢死队
    "\xC6\xD5\xCD\xA8\xCF\xAF\xCE\xBB",  // 普通席位
};
// Rank of a seat type name (6..1), or 0 for a name not in the list.
int32_t LhbSeatTypeRank(const std::string& gbk_name);
// Number of a seat type name (0..5), or -1 for a name not in the list.
int32_t LhbSeatTypeNumber(const std::string& gbk_name);

// Sort-arrow images of a grid header: [0] when the sort-direction flag is set, [1] when clear.
inline constexpr const wchar_t* GridSortArrowImages[2] = {
    L"file = 'common\\grid_arrow.png' source='0,0,7,9'",
    L"file = 'common\\grid_arrow.png' source='7,0,14,9'",
};
inline const wchar_t* GridSortArrowImage(bool flag_set) { return GridSortArrowImages[flag_set ? 0 : 1]; }

// Images of the watch-list page's panel switch: [0] panel shown, [1] panel hidden. Empty
// until SetPanelSwitchImages() runs. User-interface thread only.
extern std::wstring PanelSwitchImages[2];
void SetPanelSwitchImages();

// Quote-service names: the global information file asked for after login ("%s=?"), and the
// name under which the quote-server login answer reaches its callback.
inline constexpr const char* kGlobalInfoFileName = "GlobalInfo.dat";
inline constexpr const char* kUserLoginCallbackName = "userLogin";
