// MsgCenter: the process-wide switchboard between the push service and the windows and pages
// that react to pushed messages. It keeps four observer lists (popup message handlers, unread
// state, change of user, login of the same account elsewhere) and calls every observer of a
// list in registration order. It holds no messages of its own; observers are not owned, and
// each registrant removes itself before it goes away.
//
// A walk goes by index and reads the size again at every step, so an observer added during a
// walk is called in the same walk. An observer must not remove itself or others while called.
//
// Thread safety: UI thread only (the thread that first uses it); the lists have no lock and a
// call from another thread fails a debug check. The push service posts its calls to the UI
// thread and the login signal is emitted there.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "atlstr.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"

class IPushMsgData {
 public:
  virtual void OnPushMsg(const CStringA& text) = 0;

 protected:
  ~IPushMsgData() = default;
};

class IPushMsgUI {
 public:
  virtual void OnUnReadMsg(bool has_unread, const std::string& text) = 0;

 protected:
  ~IPushMsgUI() = default;
};

class IUserChanged {
 public:
  virtual void OnUserChanged() = 0;

 protected:
  ~IUserChanged() = default;
};

class IPushRemoteLoginUI {
 public:
  virtual void OnRemoteLogin() = 0;

 protected:
  ~IPushRemoteLoginUI() = default;
};

class MsgCenter : public sigslot::has_slots<> {
 public:
  static MsgCenter* GetInstance();

  // Adds (type, handler) unless the handler is already registered, whatever its type. The
  // type is kept but does not select anything when dispatching.
  void RegisterPushMsgHandler(int type, IPushMsgData* handler);
  void UnregisterPushMsgHandler(IPushMsgData* handler);
  void AddPushMsgUI(IPushMsgUI* observer);
  void RemovePushMsgUI(IPushMsgUI* observer);
  void AddUserChanged(IUserChanged* observer);
  void RemoveUserChanged(IUserChanged* observer);
  void AddRemoteLoginUI(IPushRemoteLoginUI* observer);
  void RemoveRemoteLoginUI(IPushRemoteLoginUI* observer);

  // Observers hear (flag > 0, text): the push service reports 1 and the message, windows that
  // clear the state report 0 and "".
  virtual void OnUnReadMsgUpdated(int flag, const std::string& text);
  void OnUserChanged();
  void DispatchPushMsg(const std::string& text);
  void NotifyOtherDeviceLogin();
  // Slot of the user-login signal: 5 and 7 mean another user (or the same one again) is now
  // current; the other states only log.
  void OnUserLoginStatusChanged(int login_status);

  // Empty lists, no signal connections, the thread check unbound.
  static void ResetForTesting();

  virtual ~MsgCenter();

 private:
  MsgCenter();

  std::vector<std::pair<int, IPushMsgData*>> push_handlers_;
  std::vector<IPushMsgUI*> unread_observers_;
  std::vector<IUserChanged*> user_changed_observers_;
  std::vector<IPushRemoteLoginUI*> remote_login_observers_;
  platform::ThreadChecker thread_checker_;
};
