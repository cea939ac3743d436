/*
 * Runs the main window's root panel: it builds the layout, hands page switching to a controller,
 * and turns clicks, menu items, shortcuts and linked-stock commands into page requests. Static
 * tables map button and item names to page types or ranking categories, and most routes end in
 * NavigateTo, ShowAgrdCategory or ShowBlockCategory. A chosen menu item takes a longer path:
 * OnMenuItem sends a notification from the panel to itself, and OnOwnNotify then runs a modal
 * frame or dispatches the item name waiting in m_itemCarrier. Create must succeed before the
 * controls, timer, handlers and shortcuts exist, and the destructor takes them back in a fixed
 * order. The pop-up web frames are made on first request and released before the panel is gone.
 */
#include "app/main_window/main_panel.h"

#include <cwctype>
#include <ctime>
#include <map>
#include <utility>

#include "shell/accounts_changed.h"
#include "app/main_window/main_panel_layout_menu.h"
#include "app/main_window/main_panel_status_controller.h"
#include "shell/command_permissions.h"
#include "app/shell/frames/small_frames.h"
#include "app/shell/frames/system_setting_frame.h"
#include "app/shell/pagetag/hidden_tags_menu.h"
#include "shell/shortcut_mgr.h"
#include "shell/ui_signals.h"
#include "app/windows/mini/mini_wnd_holder.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "base/clipboard/clipboard_text.h"
#include "base/sys/process_control.h"
#include "base/sys/system_identity.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "data_center/store/stock_category.h"
#include "panels/market/custom_menu_wnd.h"
#include "panels/stock/detail_host/single_detail_tab_layout.h"
#include "panels/stock/level2/super_handicap_stock_frame.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/head_icon_ui.h"
#include "web/common_pop_web_frm.h"
#include "web/market_trend_pop_web_frame.h"
#include "web/pop_web_frame.h"
#include "ui/controls/msg_box.h"
#include "ui/controls/tag_tab_layout_ui.h"
#include "webapi/data_web.h"
#include "win32/shell.h"

using fw::log::LogError;
using fw::log::LogInfo;

namespace {

// Compares without regard to case. Menu items are matched this way, whereas the bar buttons are
// looked up in std::map tables and need their exact spelling.
bool SameName(const std::wstring& a, const wchar_t* b) { return wcscasecmp(a.c_str(), b) == 0; }

// Bar buttons that open a page type directly.
const std::map<std::wstring, uint16_t>& NavigateButtons() {
  // Each number is the page type given to NavigateTo, so home_btn leads to page 1, the same page
  // Create opens first. A name added here also needs a row in the message map below, or its click
  // does not reach OnNavigateButton.
  static const std::map<std::wstring, uint16_t> buttons = {
      {L"main_gold", 4},    {L"main_hk_stock", 5}, {L"main_america_stock", 6}, {L"main_funds", 7},
      {L"main_futures", 8}, {L"main_exchange", 9}, {L"main_global", 14},       {L"quanjing_btn", 42},
      {L"main_mine", 2},    {L"zixun_btn", 41},    {L"menu_hsph_scjk", 45},    {L"zhzs_btn", 10},
      {L"nav_lhb_btn", 50}, {L"home_btn", 1},
  };
  return buttons;
}

// Bar buttons of the A-share (0) and block (1) rankings, with their category.
const std::map<std::wstring, std::pair<int, int32_t>>& CategoryButtons() {
  // The first number picks the ranking and the second its category: nav_hq_kcb_btn {0, 3} ends in
  // ShowAgrdCategory(3, true), and nav_block_gn_btn {1, 2} in ShowBlockCategory(2).
  static const std::map<std::wstring, std::pair<int, int32_t>> buttons = {
      {L"nav_hq_hs_btn", {0, 0}},     {L"nav_hq_ha_btn", {0, 1}},     {L"nav_hq_sa_btn", {0, 2}},
      {L"nav_hq_kcb_btn", {0, 3}},    {L"nav_hq_bjs_btn", {0, 6}},    {L"nav_block_all_btn", {1, 0}},
      {L"nav_block_hy_btn", {1, 1}},  {L"nav_block_gn_btn", {1, 2}},  {L"nav_block_dy_btn", {1, 3}},
  };
  return buttons;
}

// One menu's layout file and the names of the items to take out of it. A null layout means that
// the kind does not exist, and ShowDropDownMenu then opens nothing.
struct MenuKind {
  const wchar_t* layout;
  std::vector<std::wstring> removed;
};

// The drop-down menus by kind (0-12); kinds 9 and 10 depend on the user's permissions.
MenuKind MenuOfKind(int kind) {
  // The result is built anew for each call, so permissions are read when a menu opens and not once
  // at start. DropDownButtons uses every kind here except 1 and 2.
  switch (kind) {
    case 0: return {L"menu_layout/menu_nav_zb_sbgs.xml", {}};
    case 1: return {L"menu_layout/menu_nav_rmjc.xml", {}};
    case 2: return {L"menu_layout/menu_nav_gbsy.xml", {}};
    case 3: return {L"menu_layout/menu_nav_dpyt.xml", {L"menu_dpyt_jjfx"}};
    case 4: return {L"menu_layout/menu_nav2_hsph.xml", {}};
    case 5: return {L"menu_layout/menu_nav2_bkph.xml", {}};
    case 6: return {L"menu_layout/menu_nav_sjjk.xml", {L"menu_sjjk_dzjy"}};
    case 7: return {L"menu_layout/menu_nav_aizx.xml", {}};
    case 8:
      return {L"menu_layout/menu_nav_cpjc.xml",
              {L"menu_cpjc_gsxt", L"menu_cpjc_sdcl", L"menu_cpjc_jzcl", L"menu_cpjc_rmzx", L"menu_cpjc_zstg"}};
    case 9: {
      MenuKind m{L"menu_layout/menu_nav_zzgj.xml", {}};
      // The JGGJ permission decides about this one item. The four items in the loop below are
      // removed for every user.
      if (!HasCommandPermission(L"JGGJ")) m.removed.push_back(L"menu_zzgj_jggj");
      for (const wchar_t* item : {L"menu_zzgj_smdt", L"menu_zzgj_zlzz", L"menu_zzgj_kshxg", L"menu_zzgj_rmAI"})
        m.removed.push_back(item);
      return m;
    }
    case 10: {
      MenuKind m{L"menu_layout/menu_nav_gspt.xml", {}};
      // A user who holds ZJLX loses seven items. Of the navgspt items in ItemCategories,
      // menu_gspt_zjlx is the one that is not removed.
      if (HasCommandPermission(L"ZJLX")) {
        m.removed = {L"menu_gspt_lhjj", L"menu_gspt_smlj", L"menu_gspt_gmlw", L"menu_gspt_sxgz",
                     L"menu_gspt_ggjy", L"menu_gspt_wzjy", L"menu_gspt_gdjk"};
      }
      return m;
    }
    case 11: return {L"menu_layout/menu_nav_qvjf.xml", {}};
    case 12: return {L"menu_layout/menu_nav_zzzx.xml", {}};
    default: return {nullptr, {}};
  }
}

// Buttons that drop a menu down, with its kind.
const std::map<std::wstring, int>& DropDownButtons() {
  // The numbers are the kinds MenuOfKind understands. The button morebtn is absent on purpose of
  // its own path: OnDropDownButton handles it before this table is read.
  static const std::map<std::wstring, int> buttons = {
      {L"sbgs_btn", 0}, {L"dpyt_btn", 3}, {L"hsph_btn", 4},  {L"bkph_btn", 5},  {L"sjjk_btn", 6},
      {L"AIzx_btn", 7}, {L"cpjc_btn", 8}, {L"zzgj_btn", 9}, {L"gspt_btn", 10}, {L"qvjf_btn", 11},
      {L"zzzx_btn", 12},
  };
  return buttons;
}

// Menu items sent on as a notification of their category (checked in this order).
const std::vector<std::pair<std::vector<std::wstring>, std::wstring>>& ItemCategories() {
  // First half of a two-step lookup: the item name gives a category here, and CategoryDispatch
  // turns category and item into a target. For example, menu_dpyt_bkrl gives navdpyt, which gives
  // page 54. Apart from navzb and testpage, which DispatchCategory handles itself, an item entered
  // in just one of the two tables opens nothing. A category may have several rows, as
  // navaiselected and navzzzx do.
  static const std::vector<std::pair<std::vector<std::wstring>, std::wstring>> table = {
      {{L"menu_zb_1", L"menu_zb_2", L"menu_zb_3", L"menu_zb_19", L"menu_zb_22", L"menu_zb_18"}, L"navzb"},
      {{L"menu_rmjc_rdtx", L"menu_rmjc_jgdy", L"menu_rmjc_rmyx", L"menu_rmjc_zzds", L"menu_rmjc_ztcl",
        L"menu_rmjc_jcfj"},
       L"navjuce"},
      {{L"menu_rmjc_test"}, L"testpage"},
      {{L"menu_gsgc_zjxg"}, L"navaiselected"},
      {{L"menu_dpyt_dslp", L"menu_dpyt_bkrl", L"menu_dpyt_bkzs", L"menu_dpyt_bkfx", L"menu_dpyt_jjfx"}, L"navdpyt"},
      {{L"menu_sjjk_lhxw", L"menu_sjjk_hsgt", L"menu_sjjk_rzrq", L"menu_sjjk_ygcg", L"menu_sjjk_dzjy",
        L"menu_sjjk_ztjk", L"menu_sjjk_gqzy"},
       L"navsjjk"},
      {{L"menu_aizx_zjph", L"menu_aizx_thmr", L"menu_aizx_stvn", L"menu_aizx_mnrk", L"menu_aizx_ltcl",
        L"menu_aizx_xtxg", L"menu_aizx_yqjk", L"menu_aizx_gscl"},
       L"navaiselected"},
      {{L"menu_cpjc_jrfk", L"menu_cpjc_jhqf", L"menu_cpjc_gsxt", L"menu_cpjc_sdcl", L"menu_cpjc_cbjj",
        L"menu_cpjc_jzcl", L"menu_cpjc_zstg", L"menu_cpjc_rmzx"},
       L"navacpjc"},
      {{L"menu_zzzx_zstg", L"menu_zzzx_rmzx"}, L"navzzzx"},
      {{L"menu_zzgj_smdt", L"menu_zzgj_pkyy", L"menu_zzgj_zbxg", L"menu_zzgj_zfxg", L"menu_zzgj_zlgj",
        L"menu_zzgj_jggj", L"menu_zzgj_zlzz", L"menu_zzgj_dxhgz", L"menu_zzgj_kshxg", L"menu_zzgj_rmAI"},
       L"navzzgj"},
      {{L"menu_gspt_lhjj", L"menu_gspt_smlj", L"menu_gspt_gmlw", L"menu_gspt_sxgz", L"menu_gspt_ggjy",
        L"menu_gspt_wzjy", L"menu_gspt_zjlx", L"menu_gspt_gdjk"},
       L"navgspt"},
      {{L"menu_qvjf_ztbg", L"menu_qvjf_jfzb", L"menu_qvjf_qvjt", L"menu_qvjf_qvxy", L"menu_qvjf_jfnc",
        L"menu_qvjf_rdgpc", L"menu_qvjf_jzbt"},
       L"navqvjf"},
      {{L"menu_home_ed1", L"menu_home_ed2", L"menu_home_ed3", L"menu_home_ed4", L"menu_home_ed5", L"menu_home_ed6"},
       L"navhome"},
      {{L"menu_zzzx_zzbg", L"menu_zzzx_zzzb", L"menu_zzzx_zzjt", L"menu_zzzx_rdbp", L"menu_zzzx_bdyx"}, L"navzzzx"},
  };
  return table;
}

// What a dispatcher of a category opens for an item: a page type, or a negative code for
// the message centre (-1) and the block ranking category 4 (-2).
constexpr int kOpenMessageCentre = -1;
// The special codes are negative because page types are uint16_t, so no page type can ever be
// mistaken for one of them.
constexpr int kOpenBlockCategory4 = -2;
const std::map<std::wstring, std::vector<std::pair<std::wstring, int>>>& CategoryDispatch() {
  // The key is the notification type, and the rows are the items valid for it. Two items may share
  // a target: menu_sjjk_lhxw and menu_gspt_lhjj both open page 50.
  static const std::map<std::wstring, std::vector<std::pair<std::wstring, int>>> table = {
      {L"navdpyt",
       {{L"menu_dpyt_dslp", 53}, {L"menu_dpyt_bkrl", 54}, {L"menu_dpyt_bkzs", 55}, {L"menu_dpyt_bkfx", 56},
        {L"menu_dpyt_jjfx", 91}}},
      {L"navsjjk",
       {{L"menu_sjjk_lhxw", 50}, {L"menu_sjjk_hsgt", 47}, {L"menu_sjjk_rzrq", 48}, {L"menu_sjjk_ygcg", 79},
        {L"menu_sjjk_dzjy", 82}, {L"menu_sjjk_ztjk", 81}, {L"menu_sjjk_gqzy", 49}}},
      {L"navaiselected",
       {{L"menu_aizx_zjph", 12}, {L"menu_aizx_thmr", 84}, {L"menu_aizx_stvn", kOpenBlockCategory4},
        {L"menu_aizx_mnrk", 61}, {L"menu_aizx_ltcl", 76}, {L"menu_aizx_xtxg", 70}, {L"menu_aizx_yqjk", 58},
        {L"menu_aizx_gscl", 59}}},
      {L"navacpjc",
       {{L"menu_cpjc_jrfk", 17}, {L"menu_cpjc_jhqf", 20}, {L"menu_cpjc_gsxt", 18}, {L"menu_cpjc_sdcl", 51},
        {L"menu_cpjc_cbjj", 52}, {L"menu_cpjc_jzcl", 22}, {L"menu_cpjc_zstg", kOpenMessageCentre},
        {L"menu_cpjc_rmzx", 39}}},
      {L"navzzgj",
       {{L"menu_zzgj_smdt", 68}, {L"menu_zzgj_pkyy", 62}, {L"menu_zzgj_zbxg", 72}, {L"menu_zzgj_zfxg", 73},
        {L"menu_zzgj_zlgj", 83}, {L"menu_zzgj_jggj", 15}, {L"menu_zzgj_zlzz", 13}, {L"menu_zzgj_dxhgz", 71},
        {L"menu_zzgj_kshxg", 74}, {L"menu_zzgj_rmAI", 75}}},
      {L"navgspt",
       {{L"menu_gspt_lhjj", 50}, {L"menu_gspt_smlj", 65}, {L"menu_gspt_gmlw", 66}, {L"menu_gspt_sxgz", 77},
        {L"menu_gspt_ggjy", 69}, {L"menu_gspt_wzjy", 80}, {L"menu_gspt_zjlx", 57}, {L"menu_gspt_gdjk", 60}}},
      {L"navqvjf",
       {{L"menu_qvjf_ztbg", 26}, {L"menu_qvjf_jfzb", 27}, {L"menu_qvjf_qvjt", 28}, {L"menu_qvjf_qvxy", 29},
        {L"menu_qvjf_jfnc", 30}, {L"menu_qvjf_rdgpc", 31}, {L"menu_qvjf_jzbt", 32}}},
      {L"navzzzx",
       {{L"menu_zzzx_zzbg", 33}, {L"menu_zzzx_zzzb", 34}, {L"menu_zzzx_zzjt", 35}, {L"menu_zzzx_rdbp", 36},
        {L"menu_zzzx_bdyx", 37}, {L"menu_zzzx_zstg", kOpenMessageCentre}, {L"menu_zzzx_rmzx", 39}}},
      {L"navhome",
       {{L"menu_home_ed1", 85}, {L"menu_home_ed2", 86}, {L"menu_home_ed3", 87}, {L"menu_home_ed4", 88},
        {L"menu_home_ed5", 89}, {L"menu_home_ed6", 90}}},
      {L"navjuce",
       {{L"menu_rmjc_rdtx", 16}, {L"menu_rmjc_jgdy", 19}, {L"menu_rmjc_rmyx", 21}, {L"menu_rmjc_zzds", 23},
        {L"menu_rmjc_ztcl", 24}, {L"menu_rmjc_jcfj", 25}}},
  };
  return table;
}

// User-menu items and the own notification each sends (first match wins, before navigation).
const std::vector<std::pair<const wchar_t*, const wchar_t*>>& UserMenuItems() {
  // The left name is matched without regard to case, but OnOwnNotify compares the right one
  // exactly, so a changed spelling there must be changed in both places.
  static const std::vector<std::pair<const wchar_t*, const wchar_t*>> items = {
      {L"switchUserBtn", L"showSwitchUser"},
      {L"updateBtn", L"checkUpdate"},
      {L"sysSetBtn", L"systemSet"},
      {L"exitBtn", L"showExit"},
      {L"aboutBtn", L"showAbout"},
      {L"ShiftAccountBtn", L"showShiftAccountBtn"},
      {L"AccountManagerBtn", L"showAccountManagerBtn"},
      {L"BindWechatBtn", L"showBindWechatBtn"},
      {L"userinfoBtn", L"showUserInfo"},
      {L"PointBtn", L"showPoints"},
      {L"FeedbackBtn", L"showFeedback"},
      {L"PrivacyPolicyBtn", L"PrivacyPolicyBtn"},
      {L"UserAgreementBtn", L"UserAgreementBtn"},
      {L"RiskAssessmentBtn", L"RiskAssessmentBtn"},
      {L"RiskDisCloseStatementBtn", L"RiskDisCloseStatementBtn"},
      {L"disclaimerBtn", L"showDisclaimer"},
  };
  return items;
}

// The controls a market tag of a page type "clicks" when it becomes active.
const std::map<uint16_t, const wchar_t*>& TagActiveControls() {
  // For these types OnTagActive imitates a press of the named button, so the tag takes the same
  // path as the user's click. Type 2, for example, clicks main_mine, whose handler calls
  // NavigateTo(2).
  static const std::map<uint16_t, const wchar_t*> controls = {
      {0, L"extra_btn"},    {1, L"home_btn"},      {2, L"main_mine"},   {14, L"main_global"},
      {41, L"zixun_btn"},   {42, L"quanjing_btn"}, {43, L"zhibo_btn"},  {44, L"xiaoxi_btn"},
      {63, L"gj_nav_jypt_btn"}, {78, L"gj_nav_kw_btn"},
  };
  return controls;
}

// Tells which page types OnTagActive opens directly by number. The gaps are deliberate to its
// order of tests: 41 to 44, 63 and 78 have a control in TagActiveControls, and 40 has its own
// branch. Types that fall through everything, such as 11, 38 or 92, leave the tag activation
// without effect.
bool TagActiveNavigates(uint16_t type) {
  if (type == 10 || type == 12 || type == 13 || type == 39) return true;
  if (type >= 15 && type <= 37) return true;
  if (type >= 45 && type <= 62) return true;
  if (type >= 64 && type <= 77) return true;
  return type >= 79 && type <= 91;
}

// A code-table paging command for an index opened from the navigation (its first flag set).
std::unique_ptr<SingleDetailPanelEnterBase> NewPagingCommand() {
  // The factory fills the pointer through its argument and may leave it null. The caller then gets
  // null too, so the flag is set behind a check.
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  if (command) command->openInformation = 1;
  return command;
}

// Formats the current local time for the online report. tm_year counts from 1900 and tm_mon from
// 0, hence the two corrections: a tm_mon of 2 prints as 03. A four-digit year gives 19 characters,
// which fit the buffer of 32 with their terminator.
std::wstring LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  wchar_t text[32];
  swprintf(text, 32, L"%d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
           tm.tm_min, tm.tm_sec);
  return text;
}

}  // namespace

// Routes the panel's notifications by type and control name. A row with a control name wins over
// the row for the bare click type, so OnClickFallback gets the clicks of controls that have no row
// of their own, such as closebtn. The handlers shared by many buttons read the sender's name again
// to tell them apart.
DUI_BEGIN_MESSAGE_MAP(MainPanel, duilib_base::PanelBase<DuiLib::CContainerUI>)
DUI_ON_MSGTYPE(L"click", MainPanel::OnClickFallback)
DUI_ON_MSGTYPE(L"tagtabshowitem", MainPanel::OnTagShowItem)
DUI_ON_MSGTYPE(L"itemclick", MainPanel::OnItemClick)
DUI_ON_CLICK_CTRNAME(L"main_gold", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"main_hk_stock", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"main_america_stock", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"main_funds", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"main_futures", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"main_exchange", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"main_global", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"quanjing_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"main_mine", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"zixun_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"menu_hsph_scjk", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"zhzs_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_lhb_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"home_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_hq_hs_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_hq_ha_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_hq_sa_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_hq_kcb_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_hq_bjs_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_block_all_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_block_hy_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_block_gn_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"nav_block_dy_btn", MainPanel::OnNavigateButton)
DUI_ON_CLICK_CTRNAME(L"sbgs_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"sjjk_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"AIzx_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"cpjc_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"zzgj_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"gspt_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"zzzx_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"qvjf_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"dpyt_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"hsph_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"bkph_btn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"morebtn", MainPanel::OnDropDownButton)
DUI_ON_CLICK_CTRNAME(L"login_guest_Opt", MainPanel::OnUserArea)
DUI_ON_CLICK_CTRNAME(L"register_guest_Opt", MainPanel::OnUserArea)
DUI_ON_CLICK_CTRNAME(L"login_user_Opt", MainPanel::OnUserArea)
DUI_ON_CLICK_CTRNAME(L"copy_btn", MainPanel::OnUserArea)
DUI_ON_CLICK_CTRNAME(L"head_Icon", MainPanel::OnUserArea)
DUI_ON_CLICK_CTRNAME(L"user_menu_btn", MainPanel::OnUserArea)
DUI_ON_CLICK_CTRNAME(L"xiaoxi_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"hdkt_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"xxyd_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"nav_back_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"nav_page_up_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"nav_page_down_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"stock_watching_off_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"customer_service_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"open_account_btn", MainPanel::OnToolButton)
DUI_ON_CLICK_CTRNAME(L"monichaogu_btn", MainPanel::OnShellButton)
DUI_ON_CLICK_CTRNAME(L"stock_watching_on_btn", MainPanel::OnShellButton)
DUI_ON_CLICK_CTRNAME(L"last_stock_watching_btn", MainPanel::OnShellButton)
DUI_ON_CLICK_CTRNAME(L"layoutsetbtn", MainPanel::OnShellButton)
DUI_ON_CLICK_CTRNAME(L"groupbtn", MainPanel::OnShellButton)
DUI_ON_CLICK_CTRNAME(L"mini_wnd_btn", MainPanel::OnShellButton)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, L"rolltext_switch", MainPanel::OnRollTextSwitch)
DUI_END_MESSAGE_MAP()

MainPanel::MainPanel(DuiLib::CPaintManagerUI* hostManager) : MainPanel(hostManager, Services()) {}

// Stores the services, makes the controller and connects the two login signals. The controls are
// not looked up until Create, so a login signal may arrive while their pointers are still null,
// and OnUserLogin checks each one for that reason.
MainPanel::MainPanel(DuiLib::CPaintManagerUI* hostManager, Services services)
    : PanelBase(hostManager, L"main_panel_container"), m_hostManager(hostManager), m_services(std::move(services)) {
  // Reads the member and not the parameter, because services has already been moved from in the
  // initialiser list.
  m_controller = new MainPanelController(this, m_services.controller);
  GetUserLoginSignal().connect(this, &MainPanel::OnUserLogin);
  GetLevel2LoginSignal().connect(this, &MainPanel::OnLevel2Login);
}

// Undoes Create and the constructor from the outside in: first the registrations through which
// others can still reach the panel, then its helpers and pop-ups, and last the signal connections
// and its own notification handler. It must also work after a failed Create, so each step checks
// whether there is anything to undo.
MainPanel::~MainPanel() {
  // Asks for an existing manager only, so that tearing the panel down does not bring a new one to
  // life.
  if (MultiScreenMgr* screens = MultiScreenMgr::GetInstanceIfExists()) {
    screens->ForgetWindow(this);
    screens->ClearLinkSource();
  }
  // The flag is set at the end of the registrations in Create, so a panel whose layout failed
  // skips this. The ids must stay the same set as those registered there: 8, 5, 6, 19, 3 and 30.
  if (m_shortcutsRegistered) {
    for (uint16_t id : {8, 5, 6, 19, 3, 30}) ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(id, this);
  }
  if (m_hostManager) m_hostManager->KillTimer(this, kOnlineReportTimer);
  // The handler is removed only while it is still this panel. If another one has been registered
  // for the window since, it stays in place, and the same holds for the default handler below.
  if (m_registeredWindow && FindPageTagHandler(m_registeredWindow) == this) UnRegisterPageTagHandler(m_registeredWindow);
  if (GetDefaultPageTagHandler() == this) SetDefaultPageTagHandler(nullptr);
  // The controller was made with new but is not deleted here: the panel lets go of it through
  // Detach.
  if (m_controller) m_controller->Detach();
  // Clearing the pointer makes the many checks of m_controller in this class turn late calls, made
  // while the rest is torn down, into no-ops.
  m_controller = nullptr;
  m_statusController.reset();
  m_simTrade.reset();
  m_layoutMenu.reset();
  // The pop-ups' pages may still call the panel's window: they go first.
  m_commonPopWebFrmMgr.reset();
  m_superHandicapStockFrame.reset();
  m_marketTrendPopWebFrame.reset();
  m_popWebFrame.reset();
  // The mini window was opened from this panel's button and goes with it.
  MiniWndHolder::FreeInstance();
  // Cuts the login signals connected in the constructor, so none can call into a panel that is
  // half destroyed.
  disconnect_all();
  OnNotify.Remove(this);
}

// Makes the pop-up on first use and returns the same one afterwards. It returns null as long as
// there is no host window to own it, and a later call tries again. The panel keeps ownership, so
// callers must not delete the result.
PopWebFrame* MainPanel::GetPopWebFrame() {
  if (!m_popWebFrame && HostWindow()) m_popWebFrame = std::make_unique<PopWebFrame>(HostWindow());
  return m_popWebFrame.get();
}

// With peek the caller gets what exists, or null, and nothing is made. Use it when the pop-up
// matters only if it is already there, for example to close it.
MarketTrendPopWebFrame* MainPanel::GetMarketTrendPopWebFrame(bool peek) {
  if (!m_marketTrendPopWebFrame && !peek && HostWindow()) {
    m_marketTrendPopWebFrame = std::make_unique<MarketTrendPopWebFrame>(HostWindow());
  }
  return m_marketTrendPopWebFrame.get();
}

// Follows the same rule as the frame above: made on demand, not made when peeking, and owned by
// the panel.
CommonPopWebFrmMgr* MainPanel::GetCommonPopWebFrmMgr(bool peek) {
  if (!m_commonPopWebFrmMgr && !peek && HostWindow()) {
    m_commonPopWebFrmMgr = std::make_unique<CommonPopWebFrmMgr>(HostWindow());
  }
  return m_commonPopWebFrmMgr.get();
}

// Also made on demand and owned by the panel. The factory may return null, so the caller must
// check the result even without peek.
SuperHandicapStockFrame* MainPanel::GetSuperHandicapStockFrame(bool peek) {
  if (!m_superHandicapStockFrame && !peek && m_hostManager) {
    m_superHandicapStockFrame = CreateSuperHandicapStockFrame(HostWindow());
  }
  return m_superHandicapStockFrame.get();
}

// Null until the host manager has a window. The window is asked for on every call and not cached,
// except for m_registeredWindow.
HWND MainPanel::HostWindow() const { return m_hostManager ? m_hostManager->GetPaintWindow() : nullptr; }

// Builds the panel in an order that later steps depend on: the owner pump and the layout first,
// then the controller's bar and containers, then the first page, and the registrations last. It
// returns false only when the layout cannot be built, and at that point no timer, handler or
// shortcut has been registered.
bool MainPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* ownerPump) {
  // Comes before the layout is built, so that the detail tab class is known by the time the layout
  // may ask for it. UpdateShowSingleDetailEnterInfo relies on finding a control of that class.
  RegisterSingleDetailTabLayout();
  // Must be set before NavigateTo(1) below, which passes it to the controller.
  m_ownerPump = ownerPump;
  // An empty layout name in the services stands for the standard one.
  const std::wstring layout = m_services.layout.empty() ? kMainPanelLayout : m_services.layout;
  if (!PanelBase::Create(parent, layout.c_str(), ownerPump)) {
    LogError(L"[MainPanel] 创建主空格失败！！！");
    return false;
  }
  ApplyCommandPermissions();
  RememberBarButtons();
  m_pageTagBar = static_cast<CTagTabLayoutUI*>(m_pManager->FindControl(L"global_page_tag"));
  // The cast above proves nothing about the control's real class. A control of that name without
  // the interface is treated as absent, and the code that uses m_pageTagBar checks for null.
  if (m_pageTagBar && !m_pageTagBar->GetInterface(L"TagTabLayout")) m_pageTagBar = nullptr;
  if (m_pageTagBar) {
    m_pageTagBar->OnShowBtnClick.Add(this, [this](void*) {
      ShowHiddenTagsMenu(m_pageTagBar, GetBaseName().str());
      return true;
    });
    m_controller->SetPageTagBar(m_pageTagBar);
  }
  // The controller receives its tag bar and its two containers before the first page switch,
  // because NavigateTo works through the controller.
  m_controller->SetContainers(static_cast<DuiLib::CTabLayoutUI*>(m_pManager->FindControl(L"global_page_tag_tablayout")),
                              static_cast<DuiLib::CTabLayoutUI*>(m_pManager->FindControl(L"main_market_tab")));
  NavigateTo(1);
  m_loginGuestOpt = m_pManager->FindControl(L"login_guest_Opt");
  m_loginUserOpt = m_pManager->FindControl(L"login_user_Opt");
  m_registerGuestOpt = m_pManager->FindControl(L"register_guest_Opt");
  m_copyBtn = m_pManager->FindControl(L"copy_btn");
  // The stock-watching tab counts only in a layout that also has the simple index strip. Otherwise
  // the pointer keeps its earlier value and HideStockWatching has nothing to switch.
  if (m_pManager->FindControl(L"simple_dapan_zhishu_layout")) {
    m_stockWatchingTab = static_cast<DuiLib::CTabLayoutUI*>(m_pManager->FindControl(L"stock_watching_tab"));
  }
  CreateShellParts();
  // The timer event comes back through DoEvent. Its first tick is a full period away, so one
  // report is sent right here.
  m_pManager->SetTimer(this, kOnlineReportTimer, kOnlineReportPeriodMs);
  SendOnlineReport();
  // The window is remembered because the destructor must unregister the handler under the same
  // handle, and by then the host manager may no longer report it.
  m_registeredWindow = HostWindow();
  RegisterPageTagHandler(m_registeredWindow, this);
  SetDefaultPageTagHandler(this);
  m_controller->SetUserIconHandler(this);
  if (DuiLib::CControlUI* appName = m_pManager->FindControl(L"appName")) appName->SetText(L"Sendrik版");
  // The handler is added under this as its key, and the destructor removes it by the same key.
  // From here on the notifications sent by SendOwnNotify reach OnOwnNotify.
  OnNotify.Add(this, [this](void* param) { return OnOwnNotify(static_cast<DuiLib::TNotifyUI*>(param)); });
  ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
  for (uint16_t id : {8, 5, 6, 19}) shortcuts->RegisterShortcutHandler(id, this, nullptr);
  // Id 3 is the one shortcut registered with the host window; the others pass null.
  shortcuts->RegisterShortcutHandler(3, this, HostWindow());
  shortcuts->RegisterShortcutHandler(30, this, nullptr);
  m_shortcutsRegistered = true;
  // Fits the caption once to the present width. Later size changes reach it through
  // OnNoticeSizeChanged.
  RECT client{};
  GetClientRect(HostWindow(), &client);
  FitCaption(client.right - client.left);
  return true;
}

// Chooses the head picture. useDefault wins over any path; an empty path gives the default picture
// only when allowDefault is set; a path that is not empty is used as it is. An empty path without
// either flag leaves the current picture unchanged.
void MainPanel::SetUserIcon(const std::wstring& path, bool allowDefault, bool useDefault) {
  DuiLib::CControlUI* control = m_pManager ? m_pManager->FindControl(L"head_Icon") : nullptr;
  auto* icon = control ? static_cast<CHeadIconUI*>(control->GetInterface(L"HeadIcon")) : nullptr;
  if (!icon) return;
  if (useDefault || (allowDefault && path.empty())) {
    // The default is read from the control itself, so it is whatever the control holds as its
    // default and not a file name fixed here.
    icon->SetAttribute(L"bkimage", icon->defaultBkImage().c_str());
  } else if (!path.empty()) {
    icon->SetAttribute(L"bkimage", path.c_str());
  }
}

// Each interface is cast to its own base before it becomes a void pointer. The class has several
// bases at different addresses, so a caller must cast the result back to exactly the type returned
// here. Names are compared without regard to case, and unknown ones go to the base class.
LPVOID MainPanel::GetInterface(const wchar_t* name) {
  if (name && wcscasecmp(name, kMainPanelHandleInterface) == 0) return static_cast<IMainPanelHandle*>(this);
  if (name && wcscasecmp(name, L"INavigateTabActiveHandler") == 0)
    return static_cast<pagetag::INavigateTabActiveHandler*>(this);
  if (name && wcscasecmp(name, duilib_base::kNotifyPumpInterface) == 0) return static_cast<DuiLib::CNotifyPump*>(this);
  return PanelBase::GetInterface(name);
}

// The base class sees every event first, the timer included. The id test keeps other timers of
// this control from sending reports.
void MainPanel::DoEvent(DuiLib::TEventUI& event) {
  PanelBase::DoEvent(event);
  if (event.Type == DuiLib::UIEVENT_TIMER && event.wParam == kOnlineReportTimer) SendOnlineReport();
}

std::wstring MainPanel::NewGuid() const {
  return m_services.newGuid ? m_services.newGuid() : CreateGuidString();
}

// Sends one online report with a fresh id and the present time as its startTime. The text is a
// fragment beginning at the eventInfo member, without enclosing braces, so it is not a complete
// JSON document. A service hook replaces the web call entirely, and without a hook or a DataWeb
// instance the report is dropped.
void MainPanel::SendOnlineReport() {
  const std::wstring text = L" \"eventInfo\": {\"eventId\": \"" + NewGuid() +
                            L"\", \"eventType\": \"start\", \"startTime\":\"" + LocalTimeText() +
                            L"\", \"moduleCode\" : \"user\", \"eventCode\" : \"online\"} ";
  if (m_services.buriedPoint) {
    m_services.buriedPoint(text);
  } else if (DataWeb* web = DataWeb::GetInstance()) {
    web->BuriedPoint(text);
  }
}

// Two buttons follow a permission, while zzzx_btn is hidden and xiaoxi_btn shown whatever the
// layout says. Create calls this before RememberBarButtons, so the buttons already have this
// visibility when that step runs.
void MainPanel::ApplyCommandPermissions() {
  if (auto* b = m_pManager->FindControl(L"gspt_btn")) b->SetVisible(HasCommandPermission(L"ZJLX"));
  if (auto* b = m_pManager->FindControl(L"qvjf_btn")) b->SetVisible(HasCommandPermission(L"QVJF"));
  if (auto* b = m_pManager->FindControl(L"zzzx_btn")) b->SetVisible(false);
  if (auto* b = m_pManager->FindControl(L"xiaoxi_btn")) b->SetVisible(true);
}

// --- Navigation.

void MainPanel::NavigateTo(uint16_t type) {
  // The common route to a page by number. It passes no name and no extra data to the controller,
  // and after the controller has been let go it does no more than write this line.
  LogInfo(L"[navigatetab_pagetag] 切换导航，type[%u].", type);
  if (m_controller) m_controller->SwitchToPage(type, m_ownerPump, nullptr, 0);
}

// The stored category is what OnTagActive shows again when the tag of page type 3 becomes active.
// With store false the ranking changes for the moment only: after category 2 was stored, showing 5
// without storing it brings the user back to 2 at the next activation.
void MainPanel::ShowAgrdCategory(int32_t category, bool store) {
  if (store) m_agrdCategory = category;
  if (m_controller) m_controller->ShowHushenQuote(category, m_ownerPump);
}

// Unlike the A-share ranking, every block category is remembered, and OnTagActive reopens it for
// page type 40.
void MainPanel::ShowBlockCategory(int32_t kind) {
  m_blockCategory = kind;
  if (m_controller) m_controller->ShowHushenBlock(kind, m_ownerPump);
}

// Opens the menu of a kind below the button's rectangle, given in client coordinates of the host
// window, and returns it, or null for an unknown kind. The menu is placed twice: at the button's
// left edge to get it built, then centred once its size can be measured.
CCustomMenuWnd* MainPanel::ShowDropDownMenu(int kind, const RECT& button) {
  MenuKind menu = MenuOfKind(kind);
  if (!menu.layout) return nullptr;
  auto* wnd = new CCustomMenuWnd();
  // The menu gets the panel's own name, as the user menu does. Its choices come back to the panel
  // as itemclick and go on to OnMenuItem.
  wnd->SetName(GetBaseName().str());
  wnd->RemoveItems(menu.removed);
  POINT at{button.left, button.bottom};
  ClientToScreen(HostWindow(), &at);
  wnd->Init(nullptr, menu.layout, at, m_hostManager, nullptr, 6);
  // After items were removed the menu must be resized before it is measured below, or it would be
  // centred by its old size.
  if (!menu.removed.empty()) wnd->ResizeMenu();
  // Centred under the button: the menu's width is known only once it is built.
  RECT rc{};
  GetWindowRect(wnd->GetHWND(), &rc);
  const int width = rc.right - rc.left;
  // Half the difference of the widths is added to the button's left edge. For a button from 100 to
  // 160 and a menu 140 wide this is 100 + (60 - 140) / 2 = 60, so the menu covers 60 to 200 and
  // both have their centre at 130.
  POINT pos{button.left + (button.right - button.left - width) / 2, button.bottom};
  ClientToScreen(HostWindow(), &pos);
  // The zero sizes are ignored because of SWP_NOSIZE, and SWP_NOACTIVATE keeps this move from
  // changing the active window.
  SetWindowPos(wnd->GetHWND(), nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return wnd;
}

// One handler for all buttons that open a page or a ranking. It looks for the name among the page
// types first and then among the ranking categories, and ignores a name found in neither.
void MainPanel::OnNavigateButton(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender->GetName().str();
  auto page = NavigateButtons().find(name);
  if (page != NavigateButtons().end()) return NavigateTo(page->second);
  auto category = CategoryButtons().find(name);
  if (category == CategoryButtons().end()) return;
  if (category->second.first == 0) {
    // A choice made on the bar is stored, so it also becomes the category shown when the ranking's
    // tag is activated later.
    ShowAgrdCategory(category->second.second, true);
  } else {
    ShowBlockCategory(category->second.second);
  }
}

// Tells whether a button drops a menu down and, if asked, which kind. The kind pointer may be null
// when only the yes or no matters, and it is left untouched when the answer is no.
bool MainPanel::DropDownButtonKind(const std::wstring& name, int* kind) {
  auto found = DropDownButtons().find(name);
  if (found == DropDownButtons().end()) return false;
  if (kind) *kind = found->second;
  return true;
}

void MainPanel::OnDropDownButton(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender->GetName().str();
  const RECT rc = msg.pSender->GetPos();
  // The more menu is not one of the numbered kinds, so it has to be caught before the table
  // lookup, which would ignore it.
  if (name == L"morebtn") {
    ShowMoreMenu(rc);
    return;
  }
  int kind = 0;
  if (DropDownButtonKind(name, &kind)) ShowDropDownMenu(kind, rc);
}

// Receives the choices of all the drop-down menus. The text is passed along with the name because
// the indicator items are told apart by their text.
void MainPanel::OnItemClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  OnMenuItem(msg.pSender->GetName().str(), msg.pSender->GetText().str());
}

// Tries the groups of menu items in turn, and the first match ends the search: the more and
// caption menus, the user menu, the items sent on by category, then the few that are opened
// directly. An unknown name is ignored. A new item must not repeat a name that an earlier group
// already claims.
void MainPanel::OnMenuItem(const std::wstring& item, const std::wstring& itemText) {
  if (OnMoreMenuItem(item) || OnCaptionMenuItem(item)) return;
  for (const auto& [name, type] : UserMenuItems()) {
    if (SameName(item, name)) return SendOwnNotify(type);
  }
  for (const auto& [items, category] : ItemCategories()) {
    for (const std::wstring& candidate : items) {
      if (!SameName(item, candidate.c_str())) continue;
      // The indicator items are known by their text; every other item by its name.
      m_itemCarrier.push_back(category == L"navzb" ? itemText : candidate);
      // The notification carries just the category, so the item has to be in the queue before it
      // is sent. OnOwnNotify takes one entry from the front for each such notification, which
      // keeps several quick choices in order.
      SendOwnNotify(category);
      return;
    }
  }
  if (SameName(item, L"menu_dp_dp")) {
    // The paging command is handed over first because its id must travel with the request that
    // opens the page. The id is 0 when there was no detail layout to take the command.
    const int32_t id = UpdateShowSingleDetailEnterInfo(NewPagingCommand());
    LogInfo(L"[MainPanel] OnMainHQDpClicked UpdateShowSingleDetailEnterInfo[%d]...", id);
    ShowIndexStock(1, L"000001", StringBundle::GetText(L"IDR_TEXT_BIZ_ZHISHU_SZZS"), id, 0, 18, {});
    return;
  }
  if (SameName(item, L"menu_dp_zs")) return NavigateTo(10);
  static const std::vector<std::pair<const wchar_t*, int32_t>> blocks = {
      {L"menu_bkph_bkph", 0}, {L"menu_bkph_hybk", 1}, {L"menu_bkph_gnbk", 2}, {L"menu_bkph_dybk", 3}};
  for (const auto& [name, kind] : blocks) {
    if (SameName(item, name)) return ShowBlockCategory(kind);
  }
  // The third value says whether the category is stored. menu_hsph_cyb is the exception: it shows
  // category 5 but leaves the remembered one alone.
  static const std::vector<std::tuple<const wchar_t*, int32_t, bool>> agrd = {
      {L"menu_hsph_hsph", 0, true}, {L"menu_hsph_haph", 1, true}, {L"menu_hsph_saph", 2, true},
      {L"menu_hsph_cyb", 5, false}, {L"menu_hsph_kcb", 3, true},  {L"menu_hsph_bjs", 6, true}};
  for (const auto& [name, category, store] : agrd) {
    if (SameName(item, name)) return ShowAgrdCategory(category, store);
  }
  // Leads to the same page as the bar entry of this name in NavigateButtons.
  if (SameName(item, L"menu_hsph_scjk")) NavigateTo(45);
}

// The final true makes the notification asynchronous, so it is handled after the current menu
// click has returned, and a modal frame does not open inside that click. The sender is the panel
// itself, which is what OnOwnNotify tests as own.
void MainPanel::SendOwnNotify(const std::wstring& type) {
  if (!m_hostManager) return;
  m_hostManager->SendNotify(this, type.c_str(), 0, 0, true);
}

// Second half of the menu lookup, run when the category's notification arrives. testpage needs no
// item and goes straight to page 67, while navzb passes on the item's text. An unknown category or
// item opens nothing.
void MainPanel::DispatchCategory(const std::wstring& category, const std::wstring& item) {
  if (category == L"testpage") return NavigateTo(67);
  if (category == L"navzb") return OnIndicatorItem(item);
  auto rows = CategoryDispatch().find(category);
  if (rows == CategoryDispatch().end()) return;
  for (const auto& [name, target] : rows->second) {
    if (!SameName(item, name.c_str())) continue;
    // The special codes must be tested before the cast at the end. Cast to uint16_t, -1 would
    // become page 65535 and -2 page 65534.
    if (target == kOpenMessageCentre) return ShowMessageCentre();
    if (target == kOpenBlockCategory4) return ShowBlockCategory(4);
    return NavigateTo(static_cast<uint16_t>(target));
  }
}

// Carries out what SendOwnNotify announced. It compares the type with the names from
// UserMenuItems, the layout menu and ItemCategories, and each branch returns when done. A null
// message gives false and an unknown type gives true. Branches that test own ignore the same type
// when it comes from another sender.
bool MainPanel::OnOwnNotify(DuiLib::TNotifyUI* msg) {
  if (!msg) return false;
  const bool own = msg->pSender == this;
  const std::wstring type = msg->sType.str();
  if (type == L"showAbout" || type == L"showUserInfo" || type == L"showFeedback" || type == L"showPoints" ||
      type == L"showSwitchUser" || type == L"showDisclaimer" || type == L"manageLayout") {
    // These frames are simply run: their result is not used and nothing follows when they close.
    if (own) RunFrame(type);
    return true;
  }
  if (type == L"showShiftAccountBtn") {
    // A result of 1 means that the user confirmed. The user file is deleted before the close is
    // posted, and the close is posted so that this handler returns before the window handles it.
    // The lParam 11 sets it apart from the closes posted with 0 by showExit and closebtn.
    if (RunFrame(type) == 1) {
      UserDataMgr::GetInstance().DeleteUserFile();
      PostMessageW(HostWindow(), WM_CLOSE, 0, 11);
    }
    return true;
  }
  if (type == L"showAccountManagerBtn") {
    // Removed accounts take effect only in a fresh start with the user file rebuilt.
    bool changed = false;
    // Both conditions are needed: the frame must end with 1 and must report a change. Closing it
    // after merely looking, or without a changed account, leaves the program running as it is.
    if (RunFrame(type, nullptr, nullptr, &changed) == 1 && changed) {
      UserDataMgr::GetInstance().DeleteUserFile();
      if (m_services.relaunch) m_services.relaunch(false, false);
      else RelaunchSelf(false, false);
    }
    return true;
  }
  if (type == L"showBindWechatBtn") {
    if (RunFrame(type) == 1) {
      // An empty record replaces the login user and is saved before the close is posted, so the
      // blank record is what the user data holds when the window goes.
      UserDataMgr::GetInstance().SetLoginUser(LoginUserRecord(), 3, false, L"", L"", false);
      UserDataMgr::GetInstance().SaveUserItem(false, false);
      PostMessageW(HostWindow(), WM_CLOSE, 0, 11);
    }
    return true;
  }
  if (type == L"PrivacyPolicyBtn" || type == L"UserAgreementBtn" || type == L"RiskDisCloseStatementBtn") {
    const wchar_t* key = type == L"PrivacyPolicyBtn"   ? L"IDR_URL_PRIVACY_POLICY"
                         : type == L"UserAgreementBtn" ? L"IDR_URL_USER_AGREEMENT"
                                                       : L"IDR_URL_RISKDISCLOSE_STATEMENT";
    OpenInBrowser(StringBundle::GetText(key));
    return true;
  }
  if (type == L"RiskAssessmentBtn") {
    CParamTemplate url;
    // The token is filled into the address template first, and the date parameter is appended to
    // the expanded address afterwards.
    url.SetParam(L"TOKEN", UserDataMgr::GetInstance().GetToken().c_str());
    const std::wstring address = AppendDateParam(url.ExpandToStr(StringBundle::GetText(L"IDR_URL_RISK_ASSESSMENT").c_str()));
    PostMessageW(HostWindow(), 1130, 0, 0);
    // The pop-up is reached through the handler registered for this window, which Create sets to
    // the panel itself. Without a handler or a pop-up nothing is shown.
    global::IPageTagHandler* handler = FindPageTagHandler(HostWindow());
    if (PopWebFrame* popup = handler ? handler->GetPopWebFrame() : nullptr) {
      popup->ShowWebPopWindow(StringBundle::GetText(L"IDR_TEXT_WEB_CAPTION_RISK_ASSESSMENT"), address);
    }
    return true;
  }
  if (type == L"checkUpdate") {
    // No update check of its own yet: the item says so instead of doing nothing.
    if (own) MsgBox(L"IDR_TEXT_FEATURE_NOT_BUILT", 0);
    return true;
  }
  if (type == L"saveLayout") {
    // The condition covers both own and the menu: the result is SaveLayout's when the notification
    // is the panel's own and the menu exists, and plain true otherwise.
    return own && m_layoutMenu ? m_layoutMenu->SaveLayout() : true;
  }
  if (type == L"systemSet") {
    if (!own) return true;
    bool clearBrowser = false;
    bool clearData = false;
    // The flags are filled by RunFrame from the settings frame and describe which caches the new
    // start is to clear. The relaunch is requested before this window is told to close.
    if (RunFrame(type, &clearBrowser, &clearData) == 1) {
      if (m_services.relaunch) m_services.relaunch(clearBrowser, clearData);
      else RelaunchSelf(clearBrowser, clearData);
      PostMessageW(HostWindow(), WM_CLOSE, 0, 11);
    }
    return true;
  }
  if (type == L"showExit") {
    if (own) PostMessageW(HostWindow(), WM_CLOSE, 0, 0);
    return true;
  }
  // Searching backwards from position 0 can match at the very start only, so this tests for the
  // prefix nav. It stands after the exact names and takes all the categories of ItemCategories.
  if (type == L"testpage" || type.rfind(L"nav", 0) == 0) {
    // A notification from another sender must not take an item, or the queue would fall out of
    // step with the panel's own notifications. An empty queue means there is nothing to open.
    if (!own || m_itemCarrier.empty()) return true;
    const std::wstring item = m_itemCarrier.front();
    m_itemCarrier.pop_front();
    DispatchCategory(type, item);
    return true;
  }
  return true;
}

// lParam holds the index of the hidden tag to bring into view. The tag bar shows it first, and
// then showitem is sent from the same sender, synchronously, since its last argument is false.
void MainPanel::OnTagShowItem(DuiLib::TNotifyUI& msg) {
  if (m_pageTagBar) m_pageTagBar->ShowHiddenItemAt(static_cast<int>(msg.lParam));
  if (m_hostManager && msg.pSender) m_hostManager->SendNotify(msg.pSender, L"showitem", 0, 0, false);
}

void MainPanel::OnClickFallback(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"closebtn") {
    // The close is posted, so the click is finished before the window starts to close and take
    // this panel with it. The other caption buttons send their command at once.
    PostMessageW(HostWindow(), WM_CLOSE, 0, 0);
  } else if (name == L"minbtn") {
    SendMessageW(HostWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == L"maxbtn") {
    SendMessageW(HostWindow(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == L"restorebtn") {
    SendMessageW(HostWindow(), WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

// Handles the bar's tools by name. All branches are exclusive, and an unknown name does nothing.
void MainPanel::OnToolButton(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"xiaoxi_btn") {
    ShowMessageCentre();
  } else if (name == L"hdkt_btn") {
    ShowOnlineServiceWnd();
  } else if (name == L"xxyd_btn") {
    CParamTemplate url;
    url.SetParam(L"VERSION", L"pro");
    OpenInBrowser(url.ExpandToStr(StringBundle::GetText(L"IDR_URL_XXYD").c_str()));
  } else if (name == L"nav_back_btn") {
    if (m_controller) m_controller->GoBack();
  } else if (name == L"nav_page_up_btn" || name == L"nav_page_down_btn") {
    if (!m_controller) return;
    // The current tag is activated before the focus is read, because activating it may move the
    // focus, and the key must go to the window that has it afterwards. Without a focused window in
    // this thread no key is posted.
    m_controller->GetPageTabMgr().ActivateCurrentTag();
    if (HWND focus = GetFocus()) {
      if (name == L"nav_page_up_btn") m_controller->PostPageUpKey(focus);
      else m_controller->PostPageDownKey(focus);
    }
  } else if (name == L"stock_watching_off_btn") {
    HideStockWatching();
  } else if (name == L"customer_service_btn") {
    RunFrame(L"customerService");
  } else if (name == L"open_account_btn") {
    RunFrame(L"openAccount");
  }
}

void MainPanel::OpenInBrowser(const std::wstring& url) {
  ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

// --- User area.

int MainPanel::RunFrame(const std::wstring& action, bool* clearBrowser, bool* clearData, bool* accountsChanged) {
  // Cleared up front because the service hook below is not given this pointer. With a hook in
  // place the caller therefore sees no changed accounts, and the account manager branch does not
  // relaunch.
  if (accountsChanged) *accountsChanged = false;
  if (m_services.runFrame) return m_services.runFrame(action, HostWindow(), clearBrowser, clearData);
  return RunMenuFrame(action, clearBrowser, clearData, accountsChanged);
}

// Runs one of the listed frames modally over the host window and returns its result. It returns 0
// for an unknown action and for a frame that cannot be created, so callers that wait for 1 treat
// both as a cancel. The out parameters for the caches are written for the settings frame only.
int MainPanel::RunMenuFrame(const std::wstring& action, bool* clearBrowser, bool* clearData, bool* accountsChanged) {
  struct Spec {
    const wchar_t* action;
    const wchar_t* className;  // null: a frame of the shell itself
    const wchar_t* title;
    int width;
    int height;
  };
  static const Spec specs[] = {
      {L"showAbout", nullptr, L"IDR_TEXT_TITLE_SETTING_ABOUT", 310, 410},
      {L"showDisclaimer", nullptr, L"IDR_TEXT_TITLE_SETTING_DISCALIMER", 580, 430},
      {L"systemSet", nullptr, L"IDR_TEXT_TITLE_SETTING_SYSTEMSET", 500, 318},
      {L"showSwitchUser", L"LoginFrame", L"IDR_TEXT_TITLE_LOGIN", 800, 572},
      {L"showShiftAccountBtn", L"LogOutFrame", nullptr, 0, 0},
      {L"showAccountManagerBtn", L"ManagerAccountFrame", nullptr, 0, 0},
      {L"showBindWechatBtn", L"WeChatBindFrame", nullptr, 0, 0},
      {L"showUserInfo", L"UserInfoFrame", nullptr, 0, 0},
      {L"showPoints", L"PointsFrame", nullptr, 0, 0},
      {L"showFeedback", L"FeedbackFrame", nullptr, 0, 0},
      {L"customerService", L"CustomerServiceFrame", nullptr, 0, 0},
      {L"openAccount", L"OpenAccountFrame", nullptr, 0, 0},
      {L"manageLayout", L"LayoutManageFrame", L"IDR_TEXT_TITLE_MANAGE_LAYOUT", 450, 290},
  };
  const Spec* spec = nullptr;
  for (const Spec& s : specs) {
    if (action == s.action) spec = &s;
  }
  // Leaves before any frame is made, so the code below can rely on spec.
  if (!spec) return 0;
  std::unique_ptr<duilib_base::FrameBase> frame;
  SystemSettingFrame* settings = nullptr;
  if (action == L"showAbout") {
    frame = std::make_unique<AboutVelkFrame>(m_hostManager, GetBaseName().str());
  } else if (action == L"showDisclaimer") {
    frame = std::make_unique<DiscalimerFrame>();
  } else if (action == L"systemSet") {
    SystemSettingFrame::AutoStart autoStart;
    autoStart.get = m_services.getAutoStart;
    autoStart.set = m_services.setAutoStart;
    auto made = std::make_unique<SystemSettingFrame>(autoStart);
    // A plain view of the frame for reading its answers later. Ownership moves to frame in the
    // next step, so settings is valid only as long as frame lives.
    settings = made.get();
    frame = std::move(made);
  } else {
    // The service may decline by returning null, and a placeholder frame then takes its place. The
    // class name is not null here, because the three actions without one have been handled above.
    if (m_services.makeFrame) frame = m_services.makeFrame(spec->className);
    if (!frame) frame = duilib_base::MakePlaceholderFrame(spec->className);
  }
  const std::wstring title = spec->title ? StringBundle::GetText(spec->title) : L"";
  if (!frame->Create(HostWindow(), title.c_str(), 0x96C80000, 0, 0, 0, spec->width, spec->height)) return 0;
  frame->CenterWindow();
  // Blocks in the frame's own message loop until it ends. The frame object outlives the loop,
  // which is why its answers can still be read below.
  const int result = static_cast<int>(frame->ShowModal());
  if (settings) {
    if (clearBrowser) *clearBrowser = settings->clearBrowserCache();
    if (clearData) *clearData = settings->clearDataCache();
  }
  // A frame that does not offer the interface, such as one of another kind, counts as having
  // changed nothing.
  if (accountsChanged) {
    auto* face = static_cast<IAccountsChanged*>(frame->GetInterface(kAccountsChangedInterface));
    *accountsChanged = face && face->AccountsChanged();
  }
  return result;
}

// Looks up the caption and the body by their resource keys and shows the box over the host window,
// or passes both to the service hook. GuestLoginPrompt reads a result of 0 as consent and any
// other value as a refusal.
int MainPanel::MsgBox(const wchar_t* body, int showCancel) {
  const std::wstring title = StringBundle::GetText(L"IDR_MSGBOX_CATION_STR");
  const std::wstring text = StringBundle::GetText(body);
  if (m_services.msgBox) return m_services.msgBox(HostWindow(), title.c_str(), nullptr, text.c_str(), showCancel, 3);
  return ShowMsgBox(HostWindow(), title.c_str(), nullptr, text.c_str(), showCancel, 3);
}

// Login for a guest means a fresh start of the program. Both relaunch flags are false, so neither
// of the two caches is asked to be cleared.
void MainPanel::GuestLoginPrompt() {
  if (MsgBox(L"IDR_TEXT_EXIT_AND_LOGIN", 1) != 0) return;
  if (m_services.relaunch) m_services.relaunch(false, false);
  else RelaunchSelf(false, false);
}

void MainPanel::OnUserArea(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"login_guest_Opt") {
    GuestLoginPrompt();
  } else if (name == L"register_guest_Opt") {
    // Registering relaunches without asking first, unlike the guest login above.
    if (m_services.relaunch) m_services.relaunch(false, false);
    else RelaunchSelf(false, false);
  } else if (name == L"login_user_Opt") {
    if (m_controller) {
      m_controller->ShowWebTagPanel(0, 1, StringBundle::GetText(L"IDR_TEXT_BIZ_PERSONAL_CENTER"),
                                    StringBundle::GetText(L"IDR_URL_PERSONER_CENTER"), m_ownerPump, true);
    }
  } else if (name == L"copy_btn") {
    // What is copied is the text shown in the user button, that is, the display name set by
    // OnUserLogin. It is converted from wide text to ANSI for the clipboard helper.
    if (m_loginUserOpt) CopyTextToClipboard(WideToAnsi(m_loginUserOpt->GetText().str()));
  } else if (name == L"user_menu_btn") {
    ShowUserMenu(msg.pSender->GetPos());
  }
}

CCustomMenuWnd* MainPanel::ShowUserMenu(const RECT& button) {
  // Its items come back to this panel as "itemclick", like the navigation menus'.
  auto* wnd = new CCustomMenuWnd();
  wnd->SetName(GetBaseName().str());
  POINT at{button.left, button.bottom};
  ClientToScreen(HostWindow(), &at);
  wnd->Init(nullptr, kUserMenuLayout, at, m_hostManager, nullptr, 6);
  // Right-aligned under the button: the menu's width is known only once it is built.
  RECT rc{};
  GetWindowRect(wnd->GetHWND(), &rc);
  // Subtracting the menu's width from the button's right edge lines up the right sides. With the
  // button ending at 900 and a menu 160 wide, the menu starts at 740 and stays to the left of that
  // edge.
  POINT pos{button.right - (rc.right - rc.left), button.bottom};
  ClientToScreen(HostWindow(), &pos);
  SetWindowPos(wnd->GetHWND(), nullptr, pos.x, pos.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return wnd;
}

// State 5 swaps the guest buttons for the user's display name. The cookies are deleted on every
// signal whatever its state, as long as the service provides that step.
void MainPanel::OnUserLogin(int state) {
  if (state == 5) {
    if (m_loginGuestOpt) m_loginGuestOpt->SetVisible(false);
    if (m_registerGuestOpt) m_registerGuestOpt->SetVisible(false);
    if (m_loginUserOpt) {
      m_loginUserOpt->SetVisible(true);
      m_loginUserOpt->SetText(UserDataMgr::GetInstance().GetDisplayName().c_str());
    }
  }
  if (m_services.deleteCookies) m_services.deleteCookies();
}

void MainPanel::OnLevel2Login(int32_t state, const std::wstring&) {
  // State 2 is a level-2 login after a reconnect: nothing to tell the user.
  if (state != LOGIN_LV2_REPEAT_TO_LV1) return;
  MsgBox(L"IDR_TEXT_LOGIN_LV2_REPEAT_TIP", 0);
}

// --- Tag activation.

void MainPanel::OnTagActive(int16_t, uint16_t pageType) {
  // Reopens a page when its tag becomes active, trying three ways in order: a click on the
  // matching control, the remembered ranking category for types 3 and 40, and plain navigation by
  // number. A type with a control ends at the first step even when the layout lacks that control.
  auto control = TagActiveControls().find(pageType);
  if (control != TagActiveControls().end()) {
    if (DuiLib::CControlUI* c = m_pManager ? m_pManager->FindControl(control->second) : nullptr)
      m_pManager->SendNotify(c, L"click", 0, 0, false);
    return;
  }
  // The rankings have one page type for all their categories, so the type alone is not enough and
  // the last stored category is used.
  if (pageType == 3) return ShowAgrdPanel(static_cast<const global::HushenHangqingBaojiaType&>(m_agrdCategory));
  if (pageType == 40) return ShowBlockPanel(m_blockCategory);
  if (TagActiveNavigates(pageType)) NavigateTo(pageType);
}

void MainPanel::OnTagNavigateClose(int16_t, uint16_t pageType) {
  // Page type 44, the message centre, is left alone when its tag is closed. For the others the
  // controller is asked first whether it holds the page at all.
  if (pageType == 44 || !m_controller) return;
  if (m_controller->HasPage(pageType)) m_controller->DropClosedPage(pageType);
}

// --- IMainPanelHandle.

void MainPanel::OnNoticeSizeChanged() {
  // Works out again how much of the row the tag strip may take and then fits the caption. The
  // caption gets the full client width, since the buttons counted here belong to the strip's row.
  RECT client{};
  GetClientRect(HostWindow(), &client);
  const int width = client.right - client.left;
  // The strip shares its row with the back and page buttons: it may take only what they leave,
  // or its last tabs and its show button lie past the window's edge.
  int beside = 0;
  // The parent is cast before its class is known, so the loop first confirms through GetInterface
  // that it is a container. Hidden neighbours take no room and are skipped.
  if (auto* row = m_pageTagBar ? static_cast<DuiLib::CContainerUI*>(m_pageTagBar->GetParent()) : nullptr) {
    for (int i = 0; row->GetInterface(L"Container") && i < row->GetCount(); ++i) {
      DuiLib::CControlUI* child = row->GetItemAt(i);
      if (child == m_pageTagBar || !child->IsVisible()) continue;
      const RECT padding = child->GetPadding();
      beside += child->GetFixedWidth() + padding.left + padding.right;
    }
  }
  // Ten pixels are kept free. With a width of 1000 and neighbours taking 200, the strip gets 790.
  // The limit of 11 guarantees at least one pixel, and in a narrower window the strip keeps its
  // previous width and is not given zero or a negative one.
  if (m_pageTagBar && width - beside >= 11) m_pageTagBar->SetAvailableWidth(width - beside - 10);
  FitCaption(width);
}

void MainPanel::OnTagDrag(int x, int y) {
  if (!m_pageTagBar) return;
  const RECT rc = m_pageTagBar->GetPos();
  // The left and top edges belong to the bar, the right and bottom ones do not. A drag outside the
  // bar moves nothing.
  if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) m_pageTagBar->DragItemTo(x, y);
}

// Switches the message button between its pictures with and without the dot. Each file is used as
// a strip of three 25 by 25 images, for normal, hot and pushed, so both files must share this
// arrangement.
void MainPanel::SetMsgPoint(bool pending) {
  DuiLib::CControlUI* button = m_pManager ? m_pManager->FindControl(L"xiaoxi_btn") : nullptr;
  if (!button) return;
  const std::wstring file = pending ? L"util/qa_msg_point.png" : L"util/qa_msg.png";
  button->SetAttribute(L"normalimage", (L"file='" + file + L"' source='0,0,25,25'").c_str());
  button->SetAttribute(L"hotimage", (L"file='" + file + L"' source='25,0,50,25'").c_str());
  button->SetAttribute(L"pushedimage", (L"file='" + file + L"' source='50,0,75,25'").c_str());
}

void MainPanel::ShowMessageCentre() {
  if (!m_pManager) return;
  // The same message 1130 is posted before the risk assessment pop-up is shown. Being posted, it
  // is handled after NavigateTo has already been called.
  PostMessageW(HostWindow(), 1130, 0, 0);
  NavigateTo(44);
}

void MainPanel::ShowOnlineServiceWnd() {
  if (m_services.showOnlineService) m_services.showOnlineService();
}

// --- global::IPageTagHandler.

void MainPanel::Open(const global::PageRequest& r) {
  using global::PageKind;
  // Turns a page request into the controller call for its kind. The set code is narrowed to 16
  // bits for the kinds that use this variable, while kStockByCategory and kStockIfSingle pass the
  // request's own value. After the controller has been let go, a request may still write its log
  // line or send its message but opens no page.
  const int16_t setcode = static_cast<int16_t>(r.setcode);
  switch (r.kind) {
    case PageKind::kSingleStock:
      LogInfo(L"MainPanel::ShowSingleStock setcode[%d], code[%s].", setcode, r.code);
      if (m_controller)
        m_controller->AsyncShowSingleStock(setcode, r.code, r.name, r.enterCommandId, m_ownerPump,
                                           static_cast<uint16_t>(r.option), r.configs);
      // Remembers which sort of detail was opened last: 1 for a single stock, 256 for a block and
      // 16 for an index. The variants for the mini window leave this value as it is.
      m_detailKind = 1;
      return;
    case PageKind::kBlockStock:
      LogInfo(L"MainPanel::ShowBlockStock code[%s].", r.code);
      if (m_controller) m_controller->AsyncShowBlockStock(8, r.code, r.name, r.enterCommandId, m_ownerPump, r.configs);
      m_detailKind = 256;
      return;
    case PageKind::kIndexStock:
      LogInfo(L"MainPanel::ShowIndexStock code[%s].", r.code);
      if (m_controller) m_controller->ShowIndexStock(setcode, r.code, r.name, r.enterCommandId, m_ownerPump, r.configs);
      m_detailKind = 16;
      return;
    case PageKind::kSingleStockForMini:
      LogInfo(L"MainPanel::ShowSingleStockForMiniFrame setcode[%d], code[%s].", setcode, r.code);
      // Sent and not posted, so the main window has finished with 1129 before the page is
      // requested. These variants differ from the plain ones in this message and in passing no
      // indicator configuration.
      SendMessageW(HostWindow(), 1129, 0, 0);
      if (m_controller)
        m_controller->AsyncShowSingleStock(setcode, r.code, r.name, r.enterCommandId, m_ownerPump, 0, {});
      return;
    case PageKind::kBlockStockForMini:
      LogInfo(L"MainPanel::ShowBlockStockForMiniFrame code[%s].", r.code);
      SendMessageW(HostWindow(), 1129, 0, 0);
      if (m_controller) m_controller->AsyncShowBlockStock(8, r.code, r.name, r.enterCommandId, m_ownerPump, {});
      return;
    case PageKind::kIndexStockForMini:
      LogInfo(L"MainPanel::ShowIndexStockForMiniFrame code[%s].", r.code);
      SendMessageW(HostWindow(), 1129, 0, 0);
      if (m_controller) m_controller->ShowIndexStock(setcode, r.code, r.name, r.enterCommandId, m_ownerPump, {});
      return;
    case PageKind::kStockByCategory:
      if (m_controller) m_controller->AsyncOpenStockByCategory(r.setcode, r.code, r.name, r.enterCommandId);
      return;
    case PageKind::kStockIfSingle:
      if (m_controller) m_controller->AsyncOpenStockIfSingle(r.setcode, r.code, r.name, r.enterCommandId);
      return;
    case PageKind::kWebTag:
      LogInfo(L"[MainPanel] MainPanel::ShowWebTagPanel, webtype[%d], title[%s]，url[%s].", r.webPageKind, r.title,
              r.url);
      if (m_controller)
        m_controller->AsyncShowWebTagPanel(r.webLayoutKind, static_cast<int16_t>(r.webPageKind), r.title, r.url,
                                           m_ownerPump, true);
      return;
    case PageKind::kPageType:
      // Goes to the controller's ShowPageTag and not through NavigateTo, which would call
      // SwitchToPage.
      if (m_controller) m_controller->ShowPageTag(static_cast<uint16_t>(r.value), 0);
      return;
    case PageKind::kZixuan:
      LogInfo(L"[MainPanel] MainPanel::ShowZixuanPanel");
      if (m_controller) m_controller->AsyncShowZixuanPage(m_ownerPump);
      return;
    case PageKind::kHushenQuote:
      LogInfo(L"[MainPanel] MainPanel::ShowAgrdPanel");
      if (m_controller) m_controller->ShowHushenQuote(r.value, m_ownerPump);
      return;
    case PageKind::kGlobalFund:
      LogInfo(L"[MainPanel] MainPanel::ShowAgrdPanel");
      if (m_controller) m_controller->AsyncShowGlobalJijin(static_cast<global::GlobalJijinType>(r.value), m_ownerPump);
      return;
    case PageKind::kBlockBoard:
      LogInfo(L"[MainPanel] MainPanel::ShowBlockPanel");
      if (m_controller) m_controller->ShowHushenBlock(r.value, m_ownerPump);
      return;
    case PageKind::kStockWatching:
      NavigateTo(45);
      return;
    case PageKind::kFundTrack:
      LogInfo(L"[MainPanel] MainPanel::ShowFundTrackPanel");
      if (m_controller) m_controller->AsyncShowZLZZPage(m_ownerPump);
      return;
    case PageKind::kGeneResult:
      if (m_controller)
        m_controller->AsyncShowGeneResult(static_cast<uint16_t>(r.value), r.name, r.code, r.start, r.end, m_ownerPump);
      return;
    case PageKind::kWatchList:
      LogInfo(L"[MainPanel] MainPanel::ShowOptionalStockPanel");
      if (m_controller) m_controller->AsyncShowZixuanPage(m_ownerPump);
      return;
    case PageKind::kVisualPick:
      LogInfo(L"[MainPanel] MainPanel::ShowOptionalStockPanel");
      // The stock list comes as a pointer and is passed on by dereferencing it, so a request
      // without a list is ignored.
      if (m_controller && r.stocks) m_controller->AsyncShowVisualStockPick(*r.stocks, r.text, m_ownerPump);
      return;
    case PageKind::kShareholders:
      LogInfo(L"[MainPanel] MainPanel::ShowShareholdersMonitoringPanel");
      if (m_controller) m_controller->AsyncShowShareholdersAttention(m_ownerPump);
      return;
    case PageKind::kExecLiked:
      if (m_controller) m_controller->AsyncShowExecLikedList(m_ownerPump);
      return;
    case PageKind::kSmHeroList:
      if (m_controller) m_controller->AsyncShowSmHeroList(r.value, m_ownerPump);
      return;
    case PageKind::kForeignFollowed:
      if (m_controller) m_controller->AsyncShowForeignFollowed(m_ownerPump);
      return;
  }
}

// Hands a paging command to the detail layout, which becomes its owner, and returns the id under
// which a following page request can refer to it. It returns 0 when there is no controller or no
// such layout, and the command is then destroyed on return.
int32_t MainPanel::UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) {
  LogInfo(L"[MainPanel] MainPanel::UpdateShowSingleDetailEnterInfo");
  if (!m_controller || !m_pManager) return 0;
  auto* layout = static_cast<CSingleDetailTabLayoutUI*>(m_pManager->FindControl(L"singledetail_tablayout"));
  // The interface test confirms the class assumed by the cast above before a method of that class
  // is called.
  if (!layout || !layout->GetInterface(L"SingleDetailTabLayout")) return 0;
  return layout->AddSingleDetailEnterCommand(std::move(command));
}

void MainPanel::CloseAllPageTags() {
  if (m_controller) m_controller->CloseAllPageTags();
}

void MainPanel::HideStockWatching() {
  // Hiding means selecting page 0 of the tab. The pointer is null in a layout without the strip,
  // and the call then has no effect.
  if (m_stockWatchingTab) m_stockWatchingTab->SelectItem(0);
}

void MainPanel::SaveDetailIndicatorLists() {
  if (!m_controller) return;
  // Saves the lists of all three detail kinds in turn, whereas the method below saves the single
  // stock's list alone.
  for (int32_t kind : {kDetailSingleStock, kDetailBlock, kDetailIndex}) m_controller->SaveDetailIndicatorList(kind);
}

void MainPanel::SaveSingleStockIndicatorList() {
  if (m_controller) m_controller->SaveDetailIndicatorList(kDetailSingleStock);
}

// --- Shortcuts and linked stocks.

void MainPanel::ShowIndexDetail(int16_t setcode, const wchar_t* code, const std::wstring& name) {
  // The command must be handed over first, since its id is part of the request. OnShortCut uses
  // this for the two indices opened by ids 5 and 6.
  const int32_t id = UpdateShowSingleDetailEnterInfo(NewPagingCommand());
  ShowIndexStock(setcode, code, name, id, 0, 18, {});
}

// Receives the shortcuts registered in Create. Ids 3, 5, 6 and 8 act when the keys are released
// and id 19 when they are pressed, so each acts once per stroke, while id 30 does not look at
// released. The result is true for every id, known or not.
bool MainPanel::OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination&) {
  switch (id) {
    case 3:
      if (released && m_controller) m_controller->GetPageTabMgr().SelectNextTag();
      break;
    case 5:
      if (released) ShowIndexDetail(1, L"000001", L"上证指数");
      break;
    case 6:
      if (released) ShowIndexDetail(0, L"399001", L"深证成指");
      break;
    case 8:
      if (released && m_controller) m_controller->SwitchToPage(2, m_ownerPump, nullptr, 0);
      break;
    case 19:
      if (!released && m_controller) m_controller->GoBack();
      break;
    case 30:
      NavigateTo(67);
      break;
    default:
      break;
  }
  return true;
}

void MainPanel::OnCommand(int32_t, const multi_screen::MultiScreenCommand* command) {
  if (!command) return;
  // The start command tells the panel its place among several screens, and the layout and group
  // buttons are shown from then on. Any kind other than the start and the linked stock is ignored.
  if (command->kind == multi_screen::kCmdStart) {
    m_wndInfo = command->start;
    for (const wchar_t* name : {L"layoutsetbtn", L"groupbtn"}) {
      if (DuiLib::CControlUI* button = m_pManager ? m_pManager->FindControl(name) : nullptr) button->SetVisible(true);
    }
    if (m_layoutMenu) MainPanelLayoutMenu::ApplyGroupImages(m_pManager->FindControl(L"groupbtn"), m_layoutMenu->group());
  } else if (command->kind == multi_screen::kCmdLinkedStock) {
    ShowLinkedStock(static_cast<int16_t>(command->stock.set_code), command->stock.code);
  }
}

// Group 0 is also the answer while there is no layout menu to hold one, and SetGroupNumber drops
// its value in that case.
int32_t MainPanel::GetGroup() const { return m_layoutMenu ? m_layoutMenu->group() : 0; }

void MainPanel::SetGroupNumber(int32_t group) {
  if (m_layoutMenu) m_layoutMenu->set_group(group);
}

void MainPanel::ShowLinkedStock(int16_t setcode, const std::wstring& code) {
  // A linked stock is followed only while the current tag shows a detail page, so a choice made in
  // another window does not pull the user away from a list or a web page.
  if (!m_controller || !m_controller->GetPageTabMgr().IsCurrentTagDetail()) return;
  // The index test comes first, then the block test, and whatever is neither is shown as a single
  // stock. The name is left empty because the link brings just the set code and the code.
  if (stockcategory::IsZhiShu(setcode, code)) return ShowIndexStock(setcode, code, L"", 0, 0, 18, {});
  if (stockcategory::IsBlock(setcode, code)) return ShowBlockStock(code, L"", 0, 0, 18, {});
  ShowSingleStock(setcode, code, L"", 0, 0, 18, {});
}
