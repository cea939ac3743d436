#include "push/push_service.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

#include "shell/netfw_adapter/netfw_adapter_hooks.h"
#include "shell/ui_signals.h"
#include "base/crypto/base64.h"
#include "base/files/app_paths.h"
#include "base/sys/system_identity.h"
#include "base/task/app_loops.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/hq_settings.h"
#include "platform/image.h"
#include "platform/respack/endpoints.h"
#include "platform/singletons/singleton_resets.h"
#include "push/msg_center.h"
#include "push/push_rules.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http/http_request.h"
#include "src/netfw/http_sync_helpers.h"
#include "win32/profile.h"

using fw::log::LogInfo;
using fw::log::RedactUrl;

namespace velk_push {

namespace {

constexpr const char* kNamespace = "client";
constexpr const char* kTopic = "push_event";
constexpr const char* kClientType = "3";
constexpr const char* kClientVersion = "3,5,5,0";
// A notice picture larger than this is not a notice picture. The request's reply cap enforces
// it during the transfer.
constexpr uintmax_t kMaxPictureBytes = 16u << 20;
static_assert(kMaxPictureBytes == static_cast<uintmax_t>(netfw::http::kDefaultMaxReplyBytes),
              "the picture limit is the request's reply cap");

std::mutex g_holder_lock;
PushService* g_holder = nullptr;  // one reference, guarded by g_holder_lock

std::string Base64Text(const std::string& text) {
  std::string out;
  Base64Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &out);
  return out;
}

std::string ToLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::filesystem::path FsPath(const std::wstring& path) { return std::filesystem::path(WideToUtf8(path)); }

}  // namespace

sioclient::SioSettings MakeSioSettings(int32_t user_id, const std::string& token_ansi,
                                       const std::string& mac_address) {
  sioclient::SioSettings s;
  s.nsp = kNamespace;
  s.access_key_id = Base64Text("");
  s.access_key_secret = Base64Text("");
  s.user_id = Base64Text(std::to_string(user_id));
  s.user_token = Base64Text(token_ansi);
  s.client_id = Base64Text(mac_address);
  s.client_type = Base64Text(kClientType);
  s.client_child_type = Base64Text(std::to_string(kPushClientChildType));
  s.client_version = Base64Text(kClientVersion);
  s.topics = {kTopic};
  return s;
}

bool IsWebUrl(const std::string& url) {
  const std::string head = ToLower(url.substr(0, 8));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// --- the service ------------------------------------------------------------------------

PushService::PushService() : factory_(this) {
  // Made on the UI thread at start-up; the logic thread binds its checker on its first step.
  logic_checker_.DetachFromThread();
  mac_address_ = ToLower(GetMacAddress());
  GetUserLoginSignal().connect(this, &PushService::OnUserLoginStatusChanged);
}

PushService::~PushService() {
  disconnect_all();
  Shutdown();
}

async_task::scoped_refptr<PushService> PushService::GetInstance() {
  std::lock_guard<std::mutex> lock(g_holder_lock);
  if (!g_holder) {
    g_holder = new PushService();
    g_holder->AddRef();
  }
  return async_task::scoped_refptr<PushService>(g_holder);
}

void PushService::ReleaseInstance() {
  PushService* service = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_holder_lock);
    std::swap(service, g_holder);
  }
  if (!service) return;
  service->disconnect_all();
  service->Shutdown();
  service->Release();
}

QRVL_SINGLETON_RESET("PushService", platform::ResetLayer::kApplication, &PushService::ReleaseInstance);

void PushService::Shutdown() {
  {
    std::lock_guard<std::recursive_mutex> lock(post_lock_);
    stopped_ = true;
  }
  std::map<std::string, std::unique_ptr<sioclient::SioSession>> sessions;
  {
    std::lock_guard<std::mutex> lock(sessions_lock_);
    sessions.swap(sessions_);
    session_user_id_.store(-1, std::memory_order_release);
  }
  // Joins each client's thread: no callback runs, and so nothing is posted, after this.
  sessions.clear();
  std::lock_guard<std::recursive_mutex> lock(post_lock_);
  factory_.RevokeAll();
}

// A step whose thread is not running is dropped rather than run on the calling thread: the
// message centre and the sessions belong to their threads, and the network thread must not
// touch them.
template <class Method, class... Args>
void PushService::Post(StepThread thread, Method method, Args&&... args) {
  std::lock_guard<std::recursive_mutex> lock(post_lock_);
  if (stopped_) return;
  const bool ui = thread == StepThread::kUI;
  if (!(ui ? async_task::AppLoops::ui_proxy() : async_task::AppLoops::logic_proxy())) {
    LogInfo("velk_push::PushService|%s thread not running, step dropped", ui ? "UI" : "logic");
    return;
  }
  if (ui) {
    PostToUIThread(&factory_, method, std::forward<Args>(args)...);
  } else {
    PostToLogicThread(&factory_, method, std::forward<Args>(args)...);
  }
}

bool PushService::Init() {
  std::map<std::wstring, std::wstring> endpoints;
  platform::respack::LoadEndpoints(platform::respack::EndpointsPath(), &endpoints);
  return Init(data_center::InstallRoot() + L"config/push.ini", endpoints[L"push"]);
}

bool PushService::Init(const std::wstring& push_ini_path, const std::wstring& default_url) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_checker_);
  MsgCenter* center = MsgCenter::GetInstance();
  GetUserLoginSignal().disconnect(center);  // once, however often Init runs
  GetUserLoginSignal().connect(center, &MsgCenter::OnUserLoginStatusChanged);
  netfw::NetfwAdapterHooks hooks = netfw::GetNetfwAdapterHooks();
  hooks.notify_user_changed = [] { MsgCenter::GetInstance()->OnUserChanged(); };
  netfw::SetNetfwAdapterHooks(std::move(hooks));

  wchar_t buffer[261] = {0};
  GetPrivateProfileStringW(L"push", L"push_url", default_url.c_str(), buffer, 261, push_ini_path.c_str());
  std::lock_guard<std::mutex> lock(sessions_lock_);
  push_url_ = WideToAnsi(buffer);
  return true;
}

void PushService::DisconnectLoginSignal() {
  GetUserLoginSignal().disconnect(MsgCenter::GetInstance());
}

void PushService::OnUserLoginStatusChanged(int /*login_status*/) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_checker_);
  // The user as the UI thread holds it now; the logic thread compares it with the session's.
  UserDataMgr& users = UserDataMgr::GetInstance();
  Post(StepThread::kLogic, &PushService::Start, users.user_id, WideToAnsi(users.GetToken()));
}

void PushService::Start(int32_t user_id, std::string token_ansi) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(logic_checker_);
  LogInfo("velk_push::PushService::Startstart....");
  const bool logged_in = user_id > 0 && !token_ansi.empty();
  std::string url;
  std::unique_ptr<sioclient::SioSession> old;
  {
    std::lock_guard<std::mutex> lock(sessions_lock_);
    start_thread_ = std::this_thread::get_id();
    url = push_url_;
    auto it = sessions_.find(url);
    if (it != sessions_.end()) {
      if (logged_in && session_user_id_.load(std::memory_order_acquire) == user_id &&
          session_token_ == token_ansi)
        return;  // the same user with the same token keeps the link
      old = std::move(it->second);
      sessions_.erase(it);
      session_user_id_.store(-1, std::memory_order_release);
      session_token_.clear();
    }
  }
  if (old) {
    LogInfo("velk_push::PushService::Start|user changed, session closed");
    old.reset();  // joins its client's thread
  }
  if (!logged_in) return;
  StartSession(url, MakeSioSettings(user_id, token_ansi, mac_address_));
  std::lock_guard<std::mutex> lock(sessions_lock_);
  if (sessions_.count(url)) {
    session_user_id_.store(user_id, std::memory_order_release);
    session_token_ = token_ansi;
  }
}

void PushService::StartSession(const std::string& url, const sioclient::SioSettings& settings) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(logic_checker_);
  std::lock_guard<std::mutex> lock(sessions_lock_);
  {
    std::lock_guard<std::recursive_mutex> post(post_lock_);
    if (stopped_) return;
  }
  if (sessions_.count(url)) return;
  auto session = std::make_unique<sioclient::SioSession>(client_options_);
  sioclient::SioSession* raw = session.get();
  sessions_.emplace(url, std::move(session));
  raw->Start(url, settings, &PushService::PushCallback);
}

void PushService::PushCallback(const std::string& text) {
  async_task::scoped_refptr<PushService> service;
  {
    std::lock_guard<std::mutex> lock(g_holder_lock);
    service = async_task::scoped_refptr<PushService>(g_holder);
  }
  if (!service) return;
  const PushVerdict verdict =
      JudgePushMessage(text, service->session_user_id_.load(std::memory_order_acquire));
  switch (verdict.action) {
    case PushVerdict::kPopup:
      service->Post(StepThread::kLogic, &PushService::OnPopWindowMsgAsync, verdict.picture_url, text, verdict.is_alert);
      break;
    case PushVerdict::kUnread:
      service->Post(StepThread::kUI, &PushService::OnUnreadMsgCountAsync, verdict.user_id, 1, text);
      break;
    case PushVerdict::kOtherDevice:
      service->Post(StepThread::kUI, &PushService::OnOtherDeviceLoginAsync, verdict.user_id, verdict.device_id);
      break;
    case PushVerdict::kNone:
      break;
  }
}

std::wstring PushService::PicturePath() { return GetAppDataDir() + L"data/push/push.jpg"; }

bool PushService::DownloadPicture(const std::string& url) {
  static std::atomic<uint32_t> serial{0};
  // Fetched into memory under the request's reply cap, which stops the transfer itself at the
  // picture limit: a larger body is refused by its announced length or cut off where it passes
  // the cap, and nothing of it is kept.
  std::vector<uint8_t> bytes;
  int length = 0;
  int status = 0;
  if (!AUtil::Net::HttpRequestMethod(AnsiToWide(url), L"", false, &status, {}, bytes, length)) {
    LogInfo("velk_push::PushService::OnPopWindowMsgAsync|picture not fetched: status %d, missing or over %d bytes",
            status, static_cast<int64_t>(kMaxPictureBytes));
    return false;
  }
  platform::image::Image image;
  std::string error;
  if (bytes.empty() || bytes.size() > kMaxPictureBytes ||
      !platform::image::Decode(bytes.data(), bytes.size(), &image, &error)) {
    LogInfo("velk_push::PushService::OnPopWindowMsgAsync|picture is not a whole image: %s", error);
    return false;
  }
  const std::wstring target = PicturePath();
  // Written beside the picture and renamed over it, so a reader never sees half a picture and
  // a failed write keeps the last good one.
  const std::wstring part = target + L"." + std::to_wstring(++serial) + L".part";
  std::error_code ec;
  std::filesystem::create_directories(FsPath(target).parent_path(), ec);
  bool ok = false;
  {
    std::ofstream out(FsPath(part), std::ios::binary | std::ios::trunc);
    ok = static_cast<bool>(out.write(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<std::streamsize>(bytes.size())));
  }
  if (ok) {
    std::filesystem::rename(FsPath(part), FsPath(target), ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(FsPath(part), ec);
  return ok;
}

void PushService::OnPopWindowMsgAsync(std::string picture_url, std::string text, bool is_alert) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(logic_checker_);
  if (!is_alert) {
    if (!IsWebUrl(picture_url)) {
      LogInfo("velk_push::PushService::OnPopWindowMsgAsync|not a web link, not fetched: %s",
              RedactUrl(picture_url));
      return;
    }
    LogInfo("velk_push::PushService::OnPopWindowMsgAsync|begin download pic, url:%s, data:%s",
            RedactUrl(picture_url), fw::log::RedactBody(text));
    if (!DownloadPicture(picture_url)) {
      LogInfo("velk_push::PushService::OnPopWindowMsgAsync|DownloadFile failed");
      return;
    }
    LogInfo("velk_push::PushService::OnPopWindowMsgAsync|DownloadFile ok");
  }
  Post(StepThread::kUI, &PushService::OnPushMsgAsync, text);
}

void PushService::OnPushMsgAsync(std::string text) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_checker_);
  MsgCenter::GetInstance()->DispatchPushMsg(text);
}

bool PushService::OnUnreadMsgCountAsync(int32_t user_id, int flag, std::string text) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_checker_);
  if (user_id != UserDataMgr::GetInstance().user_id) return false;
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(flag, text);
  return true;
}

bool PushService::OnOtherDeviceLoginAsync(int32_t user_id, std::string device_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(ui_checker_);
  if (user_id != UserDataMgr::GetInstance().user_id) return false;
  if (ToLower(device_id) == mac_address_) return false;
  MsgCenter::GetInstance()->NotifyOtherDeviceLogin();
  return true;
}

void PushService::SetClientOptionsForTesting(sio::Client::Options options) {
  client_options_ = std::move(options);
}

size_t PushService::SessionCountForTesting() {
  std::lock_guard<std::mutex> lock(sessions_lock_);
  return sessions_.size();
}

std::thread::id PushService::StartThreadForTesting() {
  std::lock_guard<std::mutex> lock(sessions_lock_);
  return start_thread_;
}

std::string PushService::push_url() {
  std::lock_guard<std::mutex> lock(sessions_lock_);
  return push_url_;
}

}  // namespace velk_push
