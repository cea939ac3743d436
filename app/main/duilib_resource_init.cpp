/*
 * Prepares the UI library at program start: it opens the skin zip held in the resource module,
 * registers the control classes and market pages, then loads the text and URL bundles. The skin
 * has to come first, because the bundle ids are looked up in the index it brings. Loading the skin
 * reports no error itself; the check of the two ids afterwards decides whether the start-up
 * succeeds. The module handle is shared state, kept until the release step has reset the skin that
 * was read from it.
 */
#include "app/main/duilib_resource_init.h"

#include <sys/stat.h>

#include <cstdint>
#include <vector>

#include "UIlib.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "charts/kline/kline_controls.h"
#include "panels/market/common/sort_header_item.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/longhubang/foreign/foreign_panel.h"
#include "panels/market/longhubang/longhubang_panel.h"
#include "panels/market/overview/ceiling/ceiling_pages.h"
#include "panels/market/overview/decision/decision_page.h"
#include "panels/market/overview/global/market_global_panel.h"
#include "panels/market/overview/hushen/hushen_pages.h"
#include "panels/market/overview/mainforce/mainforce_pages.h"
#include "panels/market/overview/watching/watching_pages.h"
#include "panels/market/overview/watchlist/watchlist_pages.h"
#include "panels/market/overview/dashboard/dashboard_page.h"
#include "panels/market/overview/webpages/web_pages.h"
#include "panels/market/picking/lists/staff_stock_panel.h"
#include "panels/market/picking/lists/stock_radar_panel.h"
#include "panels/market/picking/starchart/market_thmr_page.h"
#include "panels/market/picking/pattern/multi_signal_page.h"
#include "panels/market/picking/signals/indicator_picker_page.h"
#include "panels/market/picking/signals/tactics_picker_page.h"
#include "panels/market/picking/pattern/stock_pick_form_page.h"
#include "panels/market/picking/pioneer/pioneer_platform_panel.h"
#include "panels/market/picking/seasonal/seasonal_page.h"
#include "panels/market/picking/threestar/three_star_page.h"
#include "panels/market/picking/trend/market_trend_analysis_panel.h"
#include "panels/market/picking/webpages/shareholders_monitoring_page.h"
#include "panels/market/picking/visual/stock_pick_visual_page.h"
#include "panels/market/private_equity/container/debate_panel.h"
#include "panels/market/private_equity/sm_map/sm_map_panel.h"
#include "panels/market/private_equity/sm_trends/sm_trends_panel.h"
#include "panels/market/tools/exec/exec_container_page.h"
#include "panels/market/tools/pick/dynamic_select_stock_page.h"
#include "panels/market/tools/monitor/handicap_kill_page.h"
#include "panels/market/tools/pick/gene_platform_panel.h"
#include "panels/market/tools/pick/gene_result_panel.h"
#include "panels/market/tools/rotation/kawei_page.h"
#include "panels/market/tools/sector/block_heat_map_page.h"
#include "panels/market/tools/sector/block_money_flow_page.h"
#include "panels/market/tools/sector/block_sentiment_page.h"
#include "panels/market/tools/sector/block_trend_page.h"
#include "panels/market/tools/sector/block_zhishu_page.h"
#include "platform/respack/resource_pack.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/control_registration.h"
#include "ui/grid/controls/grid_registration.h"
#include "watchlist/zxg_tab_option.h"
#include "web/cef_web_ui.h"

namespace {

// Each id serves twice: DuilibResourceInit checks that the skin index knows it, and LoadBundle
// loads the skin's copy by it when the install folder has no file of its own.
constexpr const wchar_t* kStringBundleId = L"IDR_I18N_STRING_XML";
constexpr const wchar_t* kUrlBundleId = L"IDR_I18N_URL_XML";

// The resource module held from LoadSkin to the release (UI thread only).
HMODULE g_resource_module = nullptr;

// An id that resolves to itself counts as missing from the index. This is also how a skin that
// failed to load shows up, since no index was read then.
bool Indexed(const wchar_t* id) {
  return std::wstring(DuiLib::CPaintManagerUI::ResolveResourceId(id).GetData()) != id;
}

// Anything stat can reach counts, a directory included, so the caller still has to deal with a
// failed read.
bool FileExists(const std::wstring& path) {
  struct stat st {};
  return ::stat(WideToUtf8(path).c_str(), &st) == 0;
}

}  // namespace

// LoadSkin runs this list even when no skin was found, and before the bundles are loaded. A new
// control class or page needs its call here to be known when the windows are built.
void RegisterControlClasses() {
  RegisterCommonControls();  // with the chart controls
  RegisterSortHeaderItem();
  RegisterGridControls();
  RegisterKLineChartControls();  // the K-line chart with the intraday chart it embeds
  RegisterWebControls();
  RegisterZxgTabControls();  // the watch-list board's group tabs
  // Before the first window makes its pages: the page-type table asks the kit's registry.
  webpages::RegisterWebPages();
  decision_pool::RegisterDecisionPages();
  hushen_pages::RegisterHushenPages();
  // This page is registered straight through the kit's template, under the type constant of its
  // own class.
  page_kit::RegisterKitPage<MarketHuShenToolSeasonalPanel>(MarketHuShenToolSeasonalPanel::kType);
  RegisterMarketTrendAnalysisPage();
  global_board::RegisterGlobalPages();
  market_overview::RegisterMainForcePages();
  market_overview::RegisterWatchingPages();
  market_overview::RegisterCeilingPages();
  watchlist_pages::RegisterWatchListPages();
  dashboard::RegisterDashboardPage();
  longhubang::RegisterLongHuBangPages();
  longhubang_foreign::RegisterForeignPages();
  RegisterBlockMoneyFlowPage();
  RegisterBlockTrendPage();
  RegisterBlockZhishuPage();
  RegisterGeneResultPage();
  RegisterGenePlatformPage();
  RegisterBlockHeatMapPage();
  sector_tools::RegisterBlockSentimentPage();
  dynamic_select::RegisterDynamicSelectStockPage();
  private_equity::RegisterPrivateEquityPages();
  private_equity::RegisterSmMapPages();
  private_equity::RegisterSmTrendsPages();
  RegisterKaWeiPage();
  RegisterHandicapKillPage();
  pioneer::RegisterPioneerPlatformPage();
  picking_webpages::RegisterPickingWebPages();
  picking_lists::RegisterStockRadarPage();
  picking_starchart::RegisterStarChartPage();
  picking_lists::RegisterStaffStockPage();
  picking_visual::RegisterStockPickVisualPage();
  picking_pattern::RegisterStockPickFormPage();
  picking_pattern::RegisterMultiSignalPage();
  picking_signals::RegisterIndicatorPickerPage();
  picking_signals::RegisterTacticsPickerPage();
  three_star::RegisterThreeStarPage();
  exec_pages::RegisterExecPages();
}

void LoadSkin() {
  namespace respack = platform::respack;
  // A repeated call reuses the handle, so the single FreeLibrary in ReleaseDuilibResources matches
  // the single load.
  if (!g_resource_module) g_resource_module = respack::LoadLibraryW(respack::kResourceModule);
  HMODULE module = g_resource_module;
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_ZIPRESOURCE);
  // Each lookup depends on the one before: without a module the skin is null, the bytes are null
  // and the size is 0, so the block below is skipped.
  HRSRC skin = module ? respack::FindResourceW(module, L"IDR_ZIPRES1", L"ZIPRES") : nullptr;
  HGLOBAL bytes = skin ? respack::LoadResource(module, skin) : nullptr;
  const DWORD size = skin ? respack::SizeofResource(module, skin) : 0;
  if (bytes && size != 0) {
    // The zip bytes belong to the module, which is why its handle is kept. The zip must be set
    // before the index is loaded, as index.xml is read from it.
    DuiLib::CPaintManagerUI::SetResourceZip(respack::LockResource(bytes), size);
    DuiLib::CPaintManagerUI::LoadResourceIndex(L"index.xml");
  }
  RegisterControlClasses();
}

// A file in the install folder replaces the skin's copy as a whole; the two are not merged. The
// skin's copy is used only when no such file exists: one that cannot be read is logged, and
// nothing is loaded for that bundle.
void LoadBundle(const std::wstring& install_root, const wchar_t* override_name,
                const wchar_t* skin_id) {
  // The names are simply joined, so install_root must end with a separator: "/opt/app/" gives
  // "/opt/app/string_bundle.xml".
  const std::wstring path = install_root + override_name;
  if (!FileExists(path)) {
    DuiLib::CResourceManager::GetInstance().LoadText(skin_id);
    return;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, bytes)) {
    fw::log::LogError("[DuilibResourceInit] cannot read %s", path);
    return;
  }
  // Straight from UTF-8: a detour through the ANSI code page would lose what GBK lacks.
  std::wstring text = Utf8ToWide(std::string(bytes.begin(), bytes.end()));
  // A UTF-8 byte order mark decodes to this one character. LoadText takes its argument as XML only
  // when it starts with '<' and as a resource name otherwise, so the mark has to go.
  if (!text.empty() && text[0] == L'\xFEFF') text.erase(0, 1);
  if (!text.empty()) DuiLib::CResourceManager::GetInstance().LoadText(text.c_str());
}

bool DuilibResourceInit(const std::wstring& install_root) {
  LoadSkin();
  // Both ids are checked before either bundle is loaded, so a failure leaves no bundle half set
  // up. The check also applies when both files exist in the install folder: without the skin's
  // index the result is still false.
  if (!Indexed(kStringBundleId) || !Indexed(kUrlBundleId)) {
    fw::log::LogError(L"[DuilibResourceInit] 加载 xml 路失败！！！");
    return false;
  }
  LoadBundle(install_root, L"string_bundle.xml", kStringBundleId);
  LoadBundle(install_root, L"url_bundle.xml", kUrlBundleId);
  return true;
}

void ReleaseDuilibResources() {
  DuiLib::CResourceManager::GetInstance().Reset();
  // The skin is reset before the module that holds its bytes is freed.
  DuiLib::CPaintManagerUI::ResetSkin();
  if (g_resource_module) platform::respack::FreeLibrary(g_resource_module);
  // Clearing the handle prevents a second free and lets a later LoadSkin load the module again.
  g_resource_module = nullptr;
}
