/*
 * Holds one row of names, layouts and codes per pool page in a constant table and finds a row by
 * linear search, by kind or by container sub-page type.
 */
#include "panels/market/private_equity/pool/pool_kinds.h"

namespace private_equity {

// Ends in a slash because a layout file name is appended to it directly.
const wchar_t kPoolLayoutDir[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/";

namespace {

// The initializers are positional, so each row must keep the field order of PoolNames. Every kind
// and every sub-page type stands in one row only, since both lookups stop at the first match.
const PoolNames kPools[] = {
    {PoolKind::kBuilding, 5, 1, L"MarketPrivateEquityBuildingPoolPanel", L"market_hs_pe_smlj_buildingpool_container",
     L"market_hushen_tool_pe_building_pool_panel.xml", L"pe_building_pool_panel_Item.xml", L"smlj", L"nsmzcc",
     L"pe_building_pool_header", L"layout_zc_filter", L"list_building_sm_stock", L"com_pe_building_period",
     L"com_pe_building_block", L"lbl_pe_building_period",
     {L"op_building_hide_kcb", L"op_building_hide_cyb", L"op_building_hide_st"}, {L"sm_name", L"zdnsmname"},
     L"MarketPrivateEquityBuildingPoolPanel::Create| 创建“私募论剑”窗格失败！！！"},
    {PoolKind::kLocked, 6, 2, L"MarketPrivateEquityLockedPoolPanel", L"market_hs_pe_smlj_locked_container",
     L"market_hushen_tool_pe_locked_pool_panel.xml", L"pe_locked_pool_panel_Item.xml", L"smlj", L"nsmbtc",
     L"pe_pool_header", L"layout_bt_filter", L"list_locked_sm_stock", L"com_pe_locked_period",
     L"com_pe_locked_block", L"lbl_pe_locked_period",
     {L"op_locked_hide_kcb", L"op_locked_hide_cyb", L"op_locked_hide_st"}, {L"sm_name", L"zdbtnsmmc"},
     L"MarketPrivateEquityLockedPoolPanel::Create| 创建“私募论剑”窗格失败！！！"},
    {PoolKind::kBidding, 7, 0, L"MarketPrivateEquityBidingPoolPanel", L"market_hs_pe_smlj_bidingpool_container",
     L"market_hushen_tool_pe_biding_pool_panel.xml", L"pe_biding_pool_panel_Item.xml", L"smlj", L"nsmqcc",
     L"tab_pe_pool_header", L"layout_qc_filter", L"list_biding_sm_stock", L"com_pe_period", L"com_pe_block",
     L"lbl_pe_period", {L"op_hide_kcb", L"op_hide_cyb", L"op_hide_st"}, {L"sm_name", L"zdnsmname"},
     L"MarketPrivateEquityBidingPoolPanel::Create| 创建“私募论剑”窗格失败！！！"},
};

}  // namespace

const PoolNames& PoolNamesOf(PoolKind kind) {
  for (const PoolNames& pool : kPools)
    if (pool.kind == kind) return pool;
  // A kind without a row gets the building pool, so the reference is valid for any argument.
  return kPools[0];
}

// Type 6 gives the locked pool's row; type 8 matches no row and gives null, which the caller must
// check.
const PoolNames* PoolNamesOfSubPage(int32_t type) {
  for (const PoolNames& pool : kPools)
    if (pool.sub_page_type == type) return &pool;
  return nullptr;
}

}  // namespace private_equity
