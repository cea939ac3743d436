// The three stock-pool pages of the private-fund container (building, locked, bidding) are one
// page that differs only in the names it finds its controls by, its layouts, the codes it reports
// its visible time under, its log text and the request that fills its stock list. This table
// holds those differences, so the page itself names no pool.
//
// Thread safety: constant data.
#pragma once

#include <cstdint>

namespace private_equity {

enum class PoolKind { kBuilding, kLocked, kBidding };

struct PoolNames {
  PoolKind kind;
  int32_t sub_page_type;  // in the private-fund container
  // The web request's service type of the building and locked pools; 0: the bidding pool's own
  // request, which takes none.
  int32_t service_type;
  const wchar_t* class_name;
  const wchar_t* container_name;
  const wchar_t* page_layout;
  const wchar_t* row_layout;
  const wchar_t* duration_module;
  const wchar_t* duration_page;
  const wchar_t* header;
  const wchar_t* filter_form;
  const wchar_t* stock_list;
  const wchar_t* period_combo;
  const wchar_t* industry_combo;
  const wchar_t* period_label;
  const wchar_t* hide_options[3];  // STAR, ChiNext, ST: the criteria keys 0, 1, 2
  const wchar_t* fund_names[2];    // labels whose click jumps to the hero list
  const wchar_t* create_failure;      // logged when the page layout does not load
};

// The folder of every pool page and row layout.
extern const wchar_t kPoolLayoutDir[];

const PoolNames& PoolNamesOf(PoolKind kind);
// The pool shown as container sub-page |type|; null for a type that is no pool.
const PoolNames* PoolNamesOfSubPage(int32_t type);

}  // namespace private_equity
