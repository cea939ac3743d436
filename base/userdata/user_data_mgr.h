#pragma once
// The process-wide store of who is logged in and of the accounts remembered on this computer
// (custom.xml in the per-user work folder), plus a few values of the running program (guest
// login, the last two banner replies).
//
// Lifecycle: GetInstance() only builds the defaults. Start-up calls Init(),
// which makes the work folder and loads custom.xml; the end of the program calls Shutdown(),
// which saves (unless the guest is current or the file was deleted) and releases the guest
// lock. Tests build their own objects.
//
// A custom.xml that exists but cannot be read or parsed is moved aside to "custom.xml.bad"
// before anything is written, so that a later save never silently drops saved accounts; when
// it cannot be moved aside, saves are refused (and logged) for the rest of the run.
//
// Thread safety: none, except for the indicator list (locked). The store is written on the UI
// thread only; the push thread reads user_id, a single 32-bit value.
#include <any>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "base/userdata/guest_lock.h"
#include "base/userdata/login_user_record.h"
#include "base/userdata/user_item.h"
#include "base/userdata/zb_list_entry.h"

class UserDataMgr {
 public:
  // The account id and user name of the guest login.
  static constexpr const wchar_t* kGuestId = L"vuvod2019";

  UserDataMgr();
  ~UserDataMgr();
  UserDataMgr(const UserDataMgr&) = delete;
  UserDataMgr& operator=(const UserDataMgr&) = delete;

  static UserDataMgr& GetInstance();

  // InitWorkDir + Load. |app_data_dir| is the per-user application data folder; without it,
  // GetAppDataDir().
  void Init();
  void Init(const std::wstring& app_data_dir);
  void InitWorkDir(const std::wstring& app_data_dir);
  void Load();
  void Save();
  void DeleteUserFile();
  // What the end of the program does: save unless the guest is current or the file was
  // deleted, then release the guest lock.
  void Shutdown();

  // The level-2 state of the login object (1 while the account's level-2 right is valid),
  // installed by the login layer; without a hook the state is 0.
  void SetLevel2StateHook(std::function<int32_t()> hook) { level2_state_ = std::move(hook); }

  void SetLoginUser(const LoginUserRecord& info, int login_kind, bool set_id,
                    const std::wstring& user_name, const std::wstring& password, bool set_password);
  void SaveUserItem(int remember, int auto_login);
  void AddOrUpdateUserItem(int type, int remember, int auto_login, const std::wstring& name,
                           const std::wstring& pwd, const std::wstring& phone_mask,
                           const std::wstring& id, const std::wstring& phone);
  UserItem* GetLastUserItem();
  UserItem* FindUserItemByName(const std::wstring& name);
  UserItem* FindUserItemById(const std::wstring& id);
  void LockGuestAccount();
  // Releases and closes the guest lock when held (guest re-login, main window closing).
  void ReleaseGuestLock();

  // Per-account options of the current account (item whose id is the current account id).
  void SetForgetPwdPanel(int value);  // also saves the file
  void SetCloseAppType(int value);
  void SetCloseTypeNoTip(int value);
  void SetStockZbName(const std::wstring& value);
  void SetBlockZbName(const std::wstring& value);
  void SetIndexZbName(const std::wstring& value);
  void SetKLineMarks(bool m1, bool m2, bool m3, bool m4, bool m5, bool m6, bool m7);
  void SetKLineSettings(int qjtj, int kxdq, int gpdb);
  void SetThmrSettings(bool h_trade_time, bool v_hot_index, bool size_ratio);
  int GetCloseAppType();    // 1 when the current account has no item
  int GetCloseTypeNoTip();  // 1 when the current account has no item

  std::wstring GetUserName() const { return user_name_; }
  std::wstring GetPhone() const { return phone_; }
  std::wstring GetPhoneMask() const { return phone_mask_; }
  std::wstring GetToken() const { return token_; }
  std::wstring GetDisplayName() const { return display_name_; }
  std::wstring GetAvatarUrl() const { return avatar_url_; }
  uint8_t GetVipFlag() const { return vip_flag_; }
  uint8_t GetLevel2Flag() const { return level2_flag_; }
  std::wstring GetStockZbName() const { return stock_zb_name_; }
  std::wstring GetBlockZbName() const { return block_zb_name_; }
  std::wstring GetIndexZbName() const { return index_zb_name_; }
  std::wstring GetWorkDir() const { return work_dir_; }
  const std::list<UserItem>& Items() const { return items_; }

  // The list of all indicators, replaced whole by the web client's worker thread and read by
  // any thread (the one part of the store that is locked).
  void SetAllZbList(std::vector<ZbListEntry> list);
  std::vector<ZbListEntry> GetAllZbList() const;

  // A copy of data_web_signal::GetBannerRsp; the store reads no field of it.
  void SetHomeBanner(std::any reply) { home_banner = std::move(reply); }

  // Read directly by other subsystems.
  int32_t login_kind = 0;
  int32_t user_id = -1;
  int32_t product_id = -1;
  std::wstring current_account_id;
  bool kline_marks[7] = {};
  bool kline_setting_qjtj = false;
  bool kline_setting_kxdq = false;
  int32_t kline_setting_gpdb = 0;
  bool thmr_setting_h_trade_time = false;
  bool thmr_setting_v_hot_index = true;
  bool thmr_setting_size_ratio = false;
  bool auto_login = true;
  bool is_guest = false;
  bool file_deleted = false;
  std::any home_banner;  // data_web_signal::GetBannerRsp
  std::any exit_banner;  // data_web_signal::GetBannerRsp

  // True when the last LockGuestAccount found the guest lock held elsewhere.
  bool guest_lock_existed() const { return guest_lock_existed_; }
  // False after an unreadable custom.xml could not be moved aside.
  bool saves_allowed() const { return saves_allowed_; }

 private:
  std::wstring UserFilePath() const;
  UserItem* CurrentItem() { return FindUserItemById(current_account_id); }
  void CopyViewSettingsFrom(const UserItem& item, bool with_kline_settings);

  std::wstring work_dir_;
  std::wstring token_;
  std::wstring phone_;
  std::wstring phone_mask_;
  std::wstring display_name_;
  std::wstring avatar_url_;
  uint8_t vip_flag_ = 0;
  uint8_t level2_flag_ = 0;
  std::wstring user_name_;
  std::wstring password_;
  std::wstring stock_zb_name_;
  std::wstring block_zb_name_;
  std::wstring index_zb_name_;
  std::list<UserItem> items_;  // most recent first; items keep their address
  GuestLock guest_lock_;
  bool guest_lock_existed_ = false;
  bool saves_allowed_ = true;
  std::function<int32_t()> level2_state_;
  mutable std::mutex zb_list_lock_;  // guards zb_list_
  std::vector<ZbListEntry> zb_list_;
};
