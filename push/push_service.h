// PushService: the program's one socket.io session to the push server and the rules that turn
// a pushed message into a call of the message centre.
//
// Road of a message: the session decodes the payload on the client's network thread and calls
// PushCallback there; the rules judge the JSON and post the next step, the picture download to
// the logic thread and every call into the message centre to the UI thread.
//
// The session follows the user: each emission of the user-login signal posts the current user
// to the logic thread, where Start keeps the session when its user and token are unchanged and
// otherwise closes it and, for a logged-in user, opens one with the new query.
//
// Lifetime: a process-wide counted singleton. GetInstance makes it on first use and a global
// holder keeps one reference; ReleaseInstance (shut-down, after the UI loop ended) lets the
// holder go, closes the session (joining the client's thread) and revokes every posted step,
// so none runs afterwards.
//
// Thread safety: GetInstance, ReleaseInstance and PushCallback may be called from any thread.
// OnUserLoginStatusChanged and the UI steps run on the UI thread, Start and the picture step
// on the logic thread (debug builds check both).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/task/ref_counted.h"
#include "base/task/runnable_method_factory.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "push/sio/sio_client.h"
#include "push/push_rules.h"
#include "push/sio_session.h"

namespace velk_push {

// The session's record for one user: every query value Base64 encoded.
sioclient::SioSettings MakeSioSettings(int32_t user_id, const std::string& token_ansi,
                                       const std::string& mac_address);

// True for "http://" and "https://" addresses (any letter case of the scheme).
bool IsWebUrl(const std::string& url);

class PushService : public async_task::RefCountedThreadSafe<PushService>,
                    public sigslot::has_slots<> {
 public:
  static async_task::scoped_refptr<PushService> GetInstance();
  static void ReleaseInstance();

  // Connects the message centre to the user-login signal, installs its user-changed notice as
  // the network adapter's hook and reads the push address: [push] push_url of
  // config/push.ini under the installation root, or the endpoints file's "push".
  bool Init();
  bool Init(const std::wstring& push_ini_path, const std::wstring& default_url);
  // Shut-down: the message centre off the user-login signal.
  void DisconnectLoginSignal();

  void OnUserLoginStatusChanged(int login_status);
  // Logic thread: keeps, replaces or closes the session for this user (id <= 0 or an empty
  // token: nobody is logged in).
  void Start(int32_t user_id, std::string token_ansi);
  void StartSession(const std::string& url, const sioclient::SioSettings& settings);

  static void PushCallback(const std::string& text);

  void OnPopWindowMsgAsync(std::string picture_url, std::string text, bool is_alert);
  void OnPushMsgAsync(std::string text);
  bool OnUnreadMsgCountAsync(int32_t user_id, int flag, std::string text);
  bool OnOtherDeviceLoginAsync(int32_t user_id, std::string device_id);

  std::string push_url();
  // The last complete notice picture: data/push/push.jpg in the per-user data folder.
  static std::wstring PicturePath();

  // Client options of the sessions opened from now on.
  void SetClientOptionsForTesting(sio::Client::Options options);
  // Sessions open now (0 or 1).
  size_t SessionCountForTesting();
  // The thread the last Start ran on.
  std::thread::id StartThreadForTesting();

 private:
  friend struct async_task::destruct::RefCountedThreadPtrDestruct;
  PushService();
  ~PushService();

  void Shutdown();
  bool DownloadPicture(const std::string& url);
  enum class StepThread { kUI, kLogic };
  template <class Method, class... Args>
  void Post(StepThread thread, Method method, Args&&... args);

  std::string mac_address_;  // lower case
  sio::Client::Options client_options_;

  // Touched by the logic thread and by Shutdown; the session is deleted outside the lock.
  std::mutex sessions_lock_;
  std::string push_url_;  // written by Init
  std::map<std::string, std::unique_ptr<sioclient::SioSession>> sessions_;
  std::string session_token_;                   // logic thread
  std::atomic<int32_t> session_user_id_{-1};    // read by the client's thread
  std::thread::id start_thread_;                // guarded by sessions_lock_

  // Held while a step is posted and while the service stops, so no step is made after the
  // factory was revoked for good.
  std::recursive_mutex post_lock_;
  bool stopped_ = false;  // guarded by post_lock_

  platform::ThreadChecker ui_checker_;
  platform::ThreadChecker logic_checker_;
  async_task::ScopedRunnableMethodFactory<PushService> factory_;
};

}  // namespace velk_push
