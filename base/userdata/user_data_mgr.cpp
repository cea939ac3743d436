/*
 * Keeps the list of saved accounts together with a record of the user now logged in, and stores
 * the list in work/custom.xml. Init must come first: it sets the folder and loads the file, and
 * the options of the current account are copied into the current-user record. A login fills that
 * record, SaveUserItem moves it into the list and writes the file, and Shutdown writes once more
 * and releases the guest lock. Most option setters change memory only. If an unreadable file
 * cannot be moved away, Save refuses to run, so the file is not overwritten.
 */
#include "base/userdata/user_data_mgr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>

#include "base/crypto/saved_string_cipher.h"
#include "base/files/app_paths.h"
#include "base/logging/log.h"
#include "base/text/encoding.h"
#include "base/userdata/user_item_fields.h"
#include "base/xml/xml_doc.h"
#include "base/xml/xml_file.h"

namespace {

constexpr wchar_t kUserFile[] = L"custom.xml";
constexpr wchar_t kSetAsideSuffix[] = L".bad";
constexpr wchar_t kSaveDecl[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Turns a wide path that may use backslashes into a UTF-8 path for the system calls, so a\b
// becomes a/b.
std::string NativePath(const std::wstring& path) {
  std::wstring p = path;
  for (auto& c : p) {
    if (c == L'\\') c = L'/';
  }
  return WideToUtf8(p);
}

// Any failure of stat counts as absent, including a folder that may not be searched.
bool PathExists(const std::wstring& path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0;
}

}  // namespace

UserDataMgr::UserDataMgr() = default;

UserDataMgr::~UserDataMgr() = default;

// Since the object is never destroyed, nothing is saved at the end of the process unless
// Shutdown() is called.
UserDataMgr& UserDataMgr::GetInstance() {
  static UserDataMgr* instance = new UserDataMgr;  // never destroyed: Shutdown() does the work
  return *instance;
}

void UserDataMgr::Init() { Init(GetAppDataDir()); }

// The order matters: Load() builds its path from the work_dir_ that InitWorkDir() sets.
void UserDataMgr::Init(const std::wstring& app_data_dir) {
  InitWorkDir(app_data_dir);
  Load();
}

void UserDataMgr::InitWorkDir(const std::wstring& app_data_dir) {
  std::wstring dir = app_data_dir;
  if (!dir.empty() && dir.back() != L'/' && dir.back() != L'\\') dir += L'/';
  // Errors are not reported here; if a folder cannot be created, the later Save() logs that the
  // file was not written.
  std::error_code ec;
  std::filesystem::create_directories(NativePath(dir), ec);
  dir += L"work/";
  std::filesystem::create_directories(NativePath(dir), ec);
  // Ends in a slash, which UserFilePath() relies on when it simply appends the file name.
  work_dir_ = dir;
}

std::wstring UserDataMgr::UserFilePath() const { return work_dir_ + kUserFile; }

// Copies an account's view options into the current-user record. Load() includes the K-line
// settings, while SetLoginUser() leaves them as they are.
void UserDataMgr::CopyViewSettingsFrom(const UserItem& item, bool with_kline_settings) {
  stock_zb_name_ = item.stockzbname;
  block_zb_name_ = item.blockzbname;
  index_zb_name_ = item.indexzbname;
  for (int i = 0; i < 7; ++i) kline_marks[i] = item.kline_marks[i];
  if (with_kline_settings) {
    kline_setting_qjtj = item.kline_setting_qjtj;
    kline_setting_kxdq = item.kline_setting_kxdq;
    kline_setting_gpdb = item.kline_setting_gpdb;
  }
  thmr_setting_h_trade_time = item.thmr_setting_h_trade_time;
  thmr_setting_v_hot_index = item.thmr_setting_v_hot_index;
  thmr_setting_size_ratio = item.thmr_setting_size_ratio;
}

// Appends the accounts of the file to items_ without clearing it first, so it expects a list that
// is still empty. A missing file is normal and means no accounts.
void UserDataMgr::Load() {
  const std::wstring path = UserFilePath();
  if (!PathExists(path)) return;
  std::wstring text, status;
  XmlDoc doc;
  bool ok = ReadTextFileUtf8(path, &text, &status);
  if (ok) {
    doc.SetDocText(std::move(text));
    doc.SetResult(status);
    ok = doc.ParseDocument();
  }
  if (!ok) {
    // Keep the unreadable file out of the way of the next save instead of overwriting it.
    const std::wstring aside = path + kSetAsideSuffix;
    // The rename replaces an older custom.xml.bad, so only the latest unreadable file is kept.
    if (std::rename(NativePath(path).c_str(), NativePath(aside).c_str()) == 0) {
      base::logging::LogError(L"UserDataMgr::Load | unreadable custom.xml kept as %s (%s)",
                        aside.c_str(), doc.GetResult().c_str());
    } else {
      // The file still stands at its path, and a save would destroy it, so this store refuses to
      // save from here on.
      saves_allowed_ = false;
      base::logging::LogError(L"UserDataMgr::Load | unreadable custom.xml could not be kept aside; "
                        L"saves refused (%s)", doc.GetResult().c_str());
    }
    return;
  }
  // A well-formed file without this root gives no accounts and is not set aside, so the next save
  // replaces it.
  if (!doc.FindElement(L"userdata")) return;
  current_account_id = doc.GetAttrib(L"crt_user");
  doc.EnterElement();
  while (doc.FindElement(L"useritem")) {
    UserItem item;
    doc.EnterElement();
    // The search only moves forward, so the elements must stand in table order. A field that is
    // not found keeps its default and does not stop the search for the next one.
    for (size_t i = 0; i < kUserItemFieldCount; ++i) {
      if (doc.FindElement(kUserItemFields[i].name)) {
        kUserItemFields[i].load(&item, doc.GetData());
      }
    }
    if (item.id == current_account_id) CopyViewSettingsFrom(item, true);
    doc.LeaveElement();
    // Done after the loop because pwd is read before remember. Without remember the text is kept
    // as the file has it, since only remembered passwords are stored encrypted.
    if (item.remember && !item.pwd.empty()) item.pwd = BlowfishDecryptString(item.pwd);
    items_.push_back(std::move(item));
  }
  doc.LeaveElement();
}

// Writes the whole list anew, in list order and with the fields in table order, as Load() needs
// them. Failures are only logged, so a caller does not learn of them.
void UserDataMgr::Save() {
  if (!saves_allowed_) {
    base::logging::LogError(L"UserDataMgr::Save | refused: the unreadable custom.xml is still in place");
    return;
  }
  XmlDoc doc;
  // Parsing the bare declaration first makes it the start of the document, so the root element is
  // added behind it.
  doc.SetDocText(kSaveDecl);
  doc.ParseDocument();
  doc.AddElement(L"userdata");
  // The count is written for the file's sake; Load() does not read it and goes by the useritem
  // elements.
  doc.SetAttribute(doc.CurrentPos(), L"count", std::to_wstring(items_.size()));
  doc.SetAttribute(doc.CurrentPos(), L"crt_user", current_account_id);
  doc.EnterElement();
  for (const UserItem& item : items_) {
    doc.AddElement(L"useritem");
    doc.EnterElement();
    for (size_t i = 0; i < kUserItemFieldCount; ++i) {
      const UserItemField& field = kUserItemFields[i];
      std::wstring value = field.save(item);
      // The password is the one field that is not written as the table gives it: it is encrypted
      // if remembered and otherwise left empty, although it stays in memory.
      if (std::wcscmp(field.name, L"pwd") == 0) {
        value = item.remember ? BlowfishEncryptString(item.pwd) : std::wstring();
      }
      doc.AddElement(field.name);
      doc.SetData(doc.CurrentPos(), value);
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  std::wstring status;
  // Mode 0600 keeps the file, which holds account data, readable by its owner alone.
  if (!WriteTextFileUtf8(UserFilePath(), doc.GetDocText(), &status, nullptr, 0600)) {
    base::logging::LogError(L"UserDataMgr::Save | custom.xml not written: %s", status.c_str());
  }
}

void UserDataMgr::DeleteUserFile() {
  const std::wstring path = UserFilePath();
  // The flag is set only if the file was there and was really removed. Shutdown() respects it, but
  // a direct Save() does not look at it and writes the file again.
  if (PathExists(path)) file_deleted = ::unlink(NativePath(path).c_str()) == 0;
}

// The guest's session is not saved, nor is a file that was deleted on purpose brought back. The
// lock is released in each case.
void UserDataMgr::Shutdown() {
  if (current_account_id != kGuestId && !file_deleted) Save();
  ReleaseGuestLock();
}

// Takes over a login into the current-user record without touching the list or the file. With
// set_id false the current account stays as it was, which lets a guest login set the id itself.
void UserDataMgr::SetLoginUser(const LoginUserRecord& info, int login_kind_value, bool set_id,
                               const std::wstring& user_name, const std::wstring& password,
                               bool set_password) {
  if (set_id) current_account_id = std::to_wstring(info.userId);
  token_ = info.centralToken;
  phone_ = info.phone;
  phone_mask_ = info.phoneMask;
  user_id = info.userId;
  display_name_ = info.nickName;
  avatar_url_ = info.avatarUrl;
  vip_flag_ = info.vipFlag;
  level2_flag_ = info.level2Flag;
  // A product below 1 counts as not given, so the earlier one stays.
  if (info.productId >= 1) product_id = info.productId;
  login_kind = login_kind_value;
  user_name_ = user_name;
  // Without the flag the password of an earlier login stays in memory, and SaveUserItem() will
  // store that one.
  if (set_password) password_ = password;
  // Comes after the id is set, so the options are those of the account just logged in. A new
  // account has no item yet and changes nothing here.
  if (const UserItem* item = CurrentItem()) CopyViewSettingsFrom(*item, false);
}

void UserDataMgr::SaveUserItem(int remember, int auto_login_value) {
  // Automatic login cannot work without a password, so a request for it is dropped when none is
  // held.
  const bool effective = auto_login_value != 0 && !password_.empty();
  const int32_t type = level2_state_ ? level2_state_() : 0;
  AddOrUpdateUserItem(type, remember, effective ? 1 : 0, user_name_, password_, phone_mask_,
                      current_account_id, phone_);
  auto_login = effective;
  Save();
}

// Updates the account with this id in place, or adds a new one at the front. An update leaves the
// options alone: a closeapptype of 0 survives a second login. Nothing is written to disk.
void UserDataMgr::AddOrUpdateUserItem(int type, int remember, int auto_login_value,
                                      const std::wstring& name, const std::wstring& pwd,
                                      const std::wstring& phone_mask, const std::wstring& id,
                                      const std::wstring& phone) {
  auto_login = auto_login_value != 0;
  // An empty id is never found, so it always leads to a new item.
  if (UserItem* item = FindUserItemById(id)) {
    item->name = name;
    item->encryptedname = phone;
    item->remember = remember != 0;
    item->auto_login = auto_login_value != 0;
    item->pwd = pwd;
    item->type = type != 0;
    item->ephone = phone_mask;
    return;
  }
  UserItem item;
  item.type = type != 0;
  item.remember = remember != 0;
  item.auto_login = auto_login_value != 0;
  item.pwd = pwd;
  item.name = name;
  item.encryptedname = phone;
  item.id = id;
  item.ephone = phone_mask;
  item.closeapptype = 1;
  item.closetypenotip = true;
  items_.push_front(item);
  // A new item also resets the current-user view options to the defaults, whichever account is
  // current. The K-line settings are left out and keep their values.
  stock_zb_name_ = item.stockzbname;
  block_zb_name_ = item.blockzbname;
  index_zb_name_ = item.indexzbname;
  for (bool& mark : kline_marks) mark = false;
  thmr_setting_h_trade_time = false;
  thmr_setting_v_hot_index = true;
  thmr_setting_size_ratio = false;
}

// For a guest it gives the first other account in the list, which is the newest one added. If the
// guest is alone in the list, the plain search by id returns the guest's own item.
UserItem* UserDataMgr::GetLastUserItem() {
  if (current_account_id == kGuestId && items_.size() > 1) {
    for (UserItem& item : items_) {
      if (item.id != kGuestId) return &item;
    }
    return nullptr;
  }
  return FindUserItemById(current_account_id);
}

// Names need not be unique; the item nearest the front wins.
UserItem* UserDataMgr::FindUserItemByName(const std::wstring& name) {
  for (UserItem& item : items_) {
    if (item.name == name) return &item;
  }
  return nullptr;
}

UserItem* UserDataMgr::FindUserItemById(const std::wstring& id) {
  if (id.empty()) return nullptr;
  for (UserItem& item : items_) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

// The lock name contains user_name_, so SetLoginUser() must run first. If the lock is already held
// elsewhere, guest_lock_existed() reports it, but the account is still marked as guest.
void UserDataMgr::LockGuestAccount() {
  is_guest = true;
  bool existed = false;
  if (!guest_lock_.Create(L"ovgp_" + user_name_, &existed)) {
    base::logging::LogError(L"UserDataMgr::LockGuestAccount | guest lock not available");
  }
  guest_lock_existed_ = existed;
  if (existed) base::logging::LogInfo(L"游客账号已经登录！！！");
}

void UserDataMgr::ReleaseGuestLock() { guest_lock_.Release(); }

void UserDataMgr::SetForgetPwdPanel(int value) {
  if (UserItem* item = CurrentItem()) item->isforgetpwdpanel = value != 0;
  // Saves even if there is no current item; the other option setters leave writing to a later
  // save.
  Save();
}

void UserDataMgr::SetCloseAppType(int value) {
  if (UserItem* item = CurrentItem()) item->closeapptype = value;
}

void UserDataMgr::SetCloseTypeNoTip(int value) {
  if (UserItem* item = CurrentItem()) item->closetypenotip = value != 0;
}

void UserDataMgr::SetStockZbName(const std::wstring& value) {
  if (UserItem* item = CurrentItem()) item->stockzbname = value;
}

void UserDataMgr::SetBlockZbName(const std::wstring& value) {
  if (UserItem* item = CurrentItem()) item->blockzbname = value;
}

void UserDataMgr::SetIndexZbName(const std::wstring& value) {
  if (UserItem* item = CurrentItem()) item->indexzbname = value;
}

void UserDataMgr::SetKLineMarks(bool m1, bool m2, bool m3, bool m4, bool m5, bool m6, bool m7) {
  if (UserItem* item = CurrentItem()) {
    const bool marks[7] = {m1, m2, m3, m4, m5, m6, m7};
    for (int i = 0; i < 7; ++i) item->kline_marks[i] = marks[i];
  }
}

// Changes the item and the current-user copy together, and neither if there is no item. The first
// two values are reduced to true or false, while gpdb is kept as a number, negative ones included.
void UserDataMgr::SetKLineSettings(int qjtj, int kxdq, int gpdb) {
  if (UserItem* item = CurrentItem()) {
    item->kline_setting_qjtj = kline_setting_qjtj = qjtj != 0;
    item->kline_setting_kxdq = kline_setting_kxdq = kxdq != 0;
    item->kline_setting_gpdb = kline_setting_gpdb = gpdb;
  }
}

// Unlike SetKLineSettings(), the current-user copy changes even without an item.
void UserDataMgr::SetThmrSettings(bool h_trade_time, bool v_hot_index, bool size_ratio) {
  thmr_setting_h_trade_time = h_trade_time;
  thmr_setting_v_hot_index = v_hot_index;
  thmr_setting_size_ratio = size_ratio;
  if (UserItem* item = CurrentItem()) {
    item->thmr_setting_h_trade_time = h_trade_time;
    item->thmr_setting_v_hot_index = v_hot_index;
    item->thmr_setting_size_ratio = size_ratio;
  }
}

int UserDataMgr::GetCloseAppType() {
  const UserItem* item = CurrentItem();
  // Without an item the answer is 1, the same value a new item starts with.
  return item ? item->closeapptype : 1;
}

int UserDataMgr::GetCloseTypeNoTip() {
  const UserItem* item = CurrentItem();
  return item ? item->closetypenotip : 1;
}

void UserDataMgr::SetAllZbList(std::vector<ZbListEntry> list) {
  // Declared before the lock, so it is destroyed after the lock is released: the old entries are
  // freed without holding up other threads.
  std::vector<ZbListEntry> old;
  std::lock_guard<std::mutex> lock(zb_list_lock_);
  old.swap(zb_list_);
  zb_list_ = std::move(list);
}

std::vector<ZbListEntry> UserDataMgr::GetAllZbList() const {
  std::lock_guard<std::mutex> lock(zb_list_lock_);
  // Returns a copy made under the lock, so the caller can use it while another thread replaces the
  // list.
  return zb_list_;
}
