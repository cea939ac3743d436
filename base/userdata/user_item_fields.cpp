/*
 * Describes how each child element of a saved account is turned into a UserItem member and back.
 * The table pairs an element name with a load function and a save function, so code that reads or
 * writes accounts can walk the rows instead of naming members. Three macros build the usual rows
 * for text, flags and integers, and closeapptype has its own row because it is an integer read by
 * the flag rule.
 */
#include "base/userdata/user_item_fields.h"

#include <cwchar>

namespace {

// Leading digits count and the rest is ignored: "12abc" gives 12, while "abc" and an empty text
// give 0.
int32_t ToInt(const std::wstring& text) {
  return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace

// The member argument is pasted in as an expression, so an array element such as kline_marks[0]
// works too. The lambdas capture nothing, which is what lets them convert to the plain function
// pointers of UserItemField.
#define QRVL_TEXT_FIELD(tag, member)                                                  \
  {L## #tag, [](UserItem* i, const std::wstring& t) { i->member = t; },               \
   [](const UserItem& i) { return i.member; }}
// Only the exact text "1" sets the flag; "true" or " 1" clears it.
#define QRVL_FLAG_FIELD(tag, member)                                                  \
  {L## #tag, [](UserItem* i, const std::wstring& t) { i->member = t == L"1"; },       \
   [](const UserItem& i) { return std::wstring(i.member ? L"1" : L"0"); }}
#define QRVL_INT_FIELD(tag, member)                                                   \
  {L## #tag, [](UserItem* i, const std::wstring& t) { i->member = ToInt(t); },        \
   [](const UserItem& i) { return std::to_wstring(i.member); }}

// Because the first and seventh marks share an element name, only their positions tell them apart,
// so moving either row changes which mark gets which text.
const UserItemField kUserItemFields[] = {
    QRVL_TEXT_FIELD(id, id),
    QRVL_TEXT_FIELD(name, name),
    QRVL_TEXT_FIELD(encryptedname, encryptedname),
    QRVL_TEXT_FIELD(pwd, pwd),
    QRVL_TEXT_FIELD(ephone, ephone),
    QRVL_FLAG_FIELD(remember, remember),
    QRVL_FLAG_FIELD(auto_login, auto_login),
    QRVL_FLAG_FIELD(type, type),
    // 0 or 1 in the file; read like a flag.
    {L"closeapptype", [](UserItem* i, const std::wstring& t) { i->closeapptype = t == L"1"; },
     [](const UserItem& i) { return std::to_wstring(i.closeapptype); }},
    QRVL_FLAG_FIELD(closetypenotip, closetypenotip),
    QRVL_FLAG_FIELD(isforgetpwdpanel, isforgetpwdpanel),
    QRVL_INT_FIELD(skin, skin),
    QRVL_TEXT_FIELD(stockzbname, stockzbname),
    QRVL_TEXT_FIELD(blockzbname, blockzbname),
    QRVL_TEXT_FIELD(indexzbname, indexzbname),
    QRVL_FLAG_FIELD(stock_kmark_lhxw, kline_marks[0]),
    QRVL_FLAG_FIELD(stock_kmark_lhxj, kline_marks[1]),
    QRVL_FLAG_FIELD(stock_kmark_smbd, kline_marks[2]),
    QRVL_FLAG_FIELD(stock_kmark_nsmbd, kline_marks[3]),
    QRVL_FLAG_FIELD(stock_kmark_gmbd, kline_marks[4]),
    QRVL_FLAG_FIELD(stock_kmark_ggdb, kline_marks[5]),
    // The seventh mark is stored in a second element of the first mark's name.
    QRVL_FLAG_FIELD(stock_kmark_lhxw, kline_marks[6]),
    QRVL_FLAG_FIELD(kline_setting_qjtj, kline_setting_qjtj),
    QRVL_FLAG_FIELD(kline_setting_kxdq, kline_setting_kxdq),
    QRVL_INT_FIELD(kline_setting_gpdb, kline_setting_gpdb),
    QRVL_FLAG_FIELD(thmr_setting_h_trade_time, thmr_setting_h_trade_time),
    QRVL_FLAG_FIELD(thmr_setting_v_hot_index, thmr_setting_v_hot_index),
    QRVL_FLAG_FIELD(thmr_setting_size_ratio, thmr_setting_size_ratio),
    QRVL_FLAG_FIELD(smlj_is_first_open, smlj_is_first_open),
};

// Counted here because the header declares the array without its size.
const size_t kUserItemFieldCount = sizeof(kUserItemFields) / sizeof(kUserItemFields[0]);
