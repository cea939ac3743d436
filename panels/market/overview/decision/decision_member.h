// The decision stock-pool pages are one page class driven by one row of values each: the hot-spot
// page, the financial-report page, the chart-pattern page and the value-strategy page. A row
// holds everything in which the four differ (names, texts, controls, the message they read,
// their search, the page size and how a row carries its stock); the page reads nothing else to
// tell them apart.
//
// Thread safety: the table is immutable after first use.
#pragma once

#include <cstdint>
#include <vector>

#include "web/cef_bridge.h"

namespace decision_pool {

// What a member's stock-pool message and search look like.
enum class PoolKind {
  kHotSpot,  // one hot-spot block for the whole list, searched by article type
  kColumn,   // a column of the stock-pool service (column id and product column id)
  kValue,    // the value strategy: the product column id only, a pool id per stock
};

struct DecisionMember {
  uint16_t type;
  PoolKind kind;
  const char* name;               // the class name
  const wchar_t* container;       // the page control's name
  const wchar_t* layout;
  const wchar_t* failure_text;    // the ERROR line of a build that fails
  const char* tag;                // the log tag of the web view's registration lines
  const wchar_t* web_control;
  std::vector<cefrel::JSONCMD_TYPE> commands;
  const wchar_t* url_key;
  uint8_t url_params;             // webpages::UrlParam bits
  const char* type_text;          // UTF-8: the "type" a message must carry
  const wchar_t* list_ready;      // the notification that shows a new list
  const wchar_t* search_key;
  const wchar_t* outer_tab;       // null: none (page 1 until a list arrives, then 0)
  const wchar_t* list_tab;        // 0 the list, 1 waiting, 2 empty
  bool paging_layout;             // "page_info_layout" shows only while the list has items
  const wchar_t* row_layout;
  std::vector<const wchar_t*> row_labels;
  int page_size;
  bool security_id_rows;          // a row's user data is the security id, its tag the pool id
  bool charts_follow_row;         // else the chart shows the page's hot-spot block
  bool f1_opens;
  const char* usage_module;
  const char* usage_event;
};

const std::vector<DecisionMember>& DecisionMembers();
// The member of |type|, or null.
const DecisionMember* FindDecisionMember(uint16_t type);

}  // namespace decision_pool
