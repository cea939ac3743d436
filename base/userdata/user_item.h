#pragma once
// One saved account of custom.xml. The defaults are those of an item built by the loader
// before it reads the file's elements.
#include <cstdint>
#include <string>

struct UserItem {
  std::wstring id;  // the key of the account list
  std::wstring name;
  std::wstring encryptedname;  // the account's phone text; stored as is
  std::wstring pwd;            // clear text in memory; the saved-string form on disk
  std::wstring ephone;         // masked phone
  bool remember = false;
  bool auto_login = true;
  bool type = false;  // level-2 quote right valid when last saved
  int32_t closeapptype = 0;
  bool closetypenotip = false;
  bool isforgetpwdpanel = false;
  int32_t skin = 0;
  std::wstring stockzbname = L"MA,VOL";
  std::wstring blockzbname = L"MA,VOL";
  std::wstring indexzbname = L"MA,VOL";
  bool kline_marks[7] = {};
  bool kline_setting_qjtj = false;
  bool kline_setting_kxdq = false;
  int32_t kline_setting_gpdb = 0;
  bool thmr_setting_h_trade_time = false;
  bool thmr_setting_v_hot_index = true;
  bool thmr_setting_size_ratio = false;
  bool smlj_is_first_open = true;
};
