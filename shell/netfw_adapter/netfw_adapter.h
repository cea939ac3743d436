#pragma once
// Connects the application to the network framework: at start it gives the framework's
// configuration the application's identity (folders, version, build, channel numbers) and
// initialises the root; at the end it shuts the root down and deletes it. While the program
// runs it listens to the user-login signal and tells the message centre when the user changes.
//
// Thread safety: Init and UnInit run on the main thread at start and end; the login slot runs
// on the thread that emits the signal (the UI thread). Reference counted across threads.

#include <functional>
#include <string>

#include "shell/netfw_adapter/app_identity.h"
#include "base/task/ref_counted.h"

namespace netfw {

class NetfwAdapter : public async_task::RefCountedThreadSafe<NetfwAdapter> {
 public:
  NetfwAdapter();
  // Folders and the product GUID; the defaults are the program's real ones.
  explicit NetfwAdapter(AppIdentitySources sources, std::wstring app_data_base);

  // The process-wide instance (may be empty).
  static NetfwAdapter* GetInstance();
  // Holds a reference to `adapter` and drops the one held before.
  static void SetInstance(NetfwAdapter* adapter);

  // False when the root offers no configuration facade.
  bool Init();
  bool UnInit();
  void OnUserLoginStatusChanged(int& login_state);

 private:
  friend struct async_task::destruct::RefCountedThreadPtrDestruct;
  ~NetfwAdapter();

  bool InitNetfwFactory();

  AppIdentitySources sources_;
  std::wstring app_data_base_;  // the user's application-data folder itself
  std::function<void()> disconnect_login_;
};

}  // namespace netfw
