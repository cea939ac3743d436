/*
 * Brings the network framework's root up and down for the application and relays login changes to
 * the hooks. Init connects the login slot first, then loads folders, version and channels into the
 * framework's configuration before initialising the root. UnInit goes the other way: it
 * disconnects, shuts the root down and deletes it. The process-wide instance sits behind a mutex
 * that guards the pointer swap, not the work done through it.
 */
#include "shell/netfw_adapter/netfw_adapter.h"

#include <mutex>

#include "shell/netfw_adapter/netfw_adapter_hooks.h"
#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/common/config_manager.h"
#include "src/netfw/common/configuration.h"
#include "src/netfw/netfw_factory.h"
#include "win32/winuser.h"
#include "platform/singletons/singleton_resets.h"

namespace netfw {
namespace {

std::mutex g_instance_mutex;
// Callers hold g_instance_mutex. The holder is allocated once and not deleted, so no static
// destructor releases the adapter at process exit.
async_task::scoped_refptr<NetfwAdapter>& Instance() {
  static auto* instance = new async_task::scoped_refptr<NetfwAdapter>();
  return *instance;
}

AppIdentitySources DefaultSources() {
  return AppIdentitySources{GetHomeDir(), GetAppDataDir(), kProductGuid};
}

// The application-data folder without the product folder.
std::wstring ParentOf(std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
  // "a/b/" has become "a/b" by now; the cut at index 1 gives "a/", separator kept. Text without a
  // separator comes back whole.
  size_t cut = folder.find_last_of(L"/\\");
  return cut == std::wstring::npos ? folder : folder.substr(0, cut + 1);
}

}  // namespace

NetfwAdapter::NetfwAdapter() : NetfwAdapter(DefaultSources(), ParentOf(GetAppDataDir())) {}

NetfwAdapter::NetfwAdapter(AppIdentitySources sources, std::wstring app_data_base)
    : sources_(std::move(sources)), app_data_base_(std::move(app_data_base)) {}

// Covers an adapter released without UnInit: the connected slot captures a bare `this`, so it must
// not outlive the object.
NetfwAdapter::~NetfwAdapter() {
  if (disconnect_login_) disconnect_login_();
}

NetfwAdapter* NetfwAdapter::GetInstance() {
  std::lock_guard<std::mutex> lock(g_instance_mutex);
  return Instance().get();
}

QRVL_SINGLETON_RESET("NetfwAdapter", platform::ResetLayer::kApplication,
                     [] { NetfwAdapter::SetInstance(nullptr); });

void NetfwAdapter::SetInstance(NetfwAdapter* adapter) {
  async_task::scoped_refptr<NetfwAdapter> previous;
  {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    // Keeps the old adapter alive past the lock. Its destructor runs hook code, and a call from
    // there to GetInstance would deadlock on this non-recursive mutex.
    previous = Instance();
    Instance() = adapter;
  }
  // `previous` drops its reference here, outside the lock.
}

bool NetfwAdapter::Init() {
  fw::log::LogInfo("netfw::NetfwAdapter::Init|beg");
  NetfwAdapterHooks hooks = GetNetfwAdapterHooks();
  // A repeated Init keeps the first connection. The slot also stays connected when the factory
  // step below returns false.
  if (hooks.connect_login_signal && !disconnect_login_) {
    disconnect_login_ = hooks.connect_login_signal([this](int& state) {
      OnUserLoginStatusChanged(state);
    });
  }
  const bool ok = InitNetfwFactory();
  fw::log::LogInfo("netfw::NetfwAdapter::Init|end. init_netfw_factory_suc=%d", ok ? 1 : 0);
  return ok;
}

bool NetfwAdapter::InitNetfwFactory() {
  fw::log::LogInfo("netfw::NetfwAdapter::InitNetfwFactory|beg");
  NetfwFactory* root = GetNetfwFactory();
  common::ConfigManager* config = root ? root->GetConfigManager() : nullptr;
  if (!config) return false;
  // The framework has no windowing library of its own; the XUA reports the screen it is given.
  common::Configuration::SetScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  config->Init(WideToUtf8(app_data_base_).c_str(),
               WideToUtf8(sources_.home_dir + L"config/netfw.ini").c_str(), "QRVL-Search");
  const AppIdentity id = ReadAppIdentity(sources_);
  // Unsigned, so that the right shift fills with zeros. 4294967297 splits into low 1 and high 1;
  // 2000001 into 2000001 and 0.
  const uint64_t code = static_cast<uint64_t>(id.ver_code);
  config->SetAppVersion(static_cast<uint32_t>(code & 0xFFFFFFFFu), static_cast<uint32_t>(code >> 32),
                        id.ver_str.c_str(), static_cast<int>(static_cast<int32_t>(id.build_no)),
                        id.ver_type.c_str());
  // The original channel goes first, the reverse of the field order in AppIdentity.
  config->SetChannelNum(id.orig_channel, id.curr_channel);
  const bool ok = root->Init();
  fw::log::LogInfo(
      "netfw::NetfwAdapter::InitNetfwFactory|end. suc=%d, vercode=%d, verstr=%s, build_no=%d, "
      "vertype=%s, orig_channel_num=%d, curr_channel_num=%d",
      ok ? 1 : 0, id.ver_code, id.ver_str, id.build_no, id.ver_type, id.orig_channel,
      id.curr_channel);
  return ok;
}

bool NetfwAdapter::UnInit() {
  fw::log::LogInfo("netfw::NetfwAdapter::UnInit|beg");
  if (disconnect_login_) {
    disconnect_login_();
    // Cleared so that neither the destructor nor a second UnInit disconnects again, and a later
    // Init can reconnect.
    disconnect_login_ = nullptr;
  }
  const bool ok = GetNetfwFactory()->UnInit();
  DestoryFactory();
  fw::log::LogInfo("netfw::NetfwAdapter::UnInit|end. suc=%d", ok ? 1 : 0);
  return ok;
}

void NetfwAdapter::OnUserLoginStatusChanged(int& login_state) {
  UserDataMgr& users = UserDataMgr::GetInstance();
  NetfwAdapterHooks hooks = GetNetfwAdapterHooks();
  const std::wstring velk_id = hooks.velk_id ? hooks.velk_id() : std::wstring();
  {
    fw::log::LogMessage record("app/netfw_adapter/netfw_adapter", __LINE__,
                               "netfw::NetfwAdapter::OnUserLoginStatusChanged", 1);
    record << "login_state=" << login_state
           << ", user_name=" << WideToAnsi(users.GetUserName())
           << ", velk_id =" << WideToAnsi(velk_id)
           << ", is_guest=" << (users.current_account_id == UserDataMgr::kGuestId ? 1 : 0);
  }
  // Every state is logged above, but 1 or 4, for instance, sends no notice.
  if ((login_state == 2 || login_state == 3 || login_state == 5) && hooks.notify_user_changed)
    hooks.notify_user_changed();
}

}  // namespace netfw
