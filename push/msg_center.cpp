/*
 * Relays push, login and user-change events to registered observers through one process-wide
 * object. Registration and removal edit four vectors of raw pointers, and each notifying method
 * goes over its own vector in place and calls the observers synchronously. Login states enter
 * through OnUserLoginStatusChanged, which passes some of them on to OnUserChanged. All four lists
 * share one thread checker, which binds to a thread at the first checked call.
 */
#include "push/msg_center.h"

#include <algorithm>

#include "platform/singletons/singleton_resets.h"
#include "src/logmgr/fw_log.h"

using fw::log::LogInfo;

namespace {

// Compares pointers, so adding an observer twice leaves one entry at its first position: it gets
// one call per event, and a single removal is enough.
template <class T>
void AddOnce(std::vector<T*>* list, T* observer) {
  if (std::find(list->begin(), list->end(), observer) == list->end()) list->push_back(observer);
}

template <class T>
void RemoveFirst(std::vector<T*>* list, T* observer) {
  // An unknown observer is ignored. Erasing shifts later entries left, which is why removal during
  // a walk is forbidden: with A, B, C, if A removes itself at index 0, B moves to 0 and the walk
  // goes on at 1 with C, missing B.
  auto it = std::find(list->begin(), list->end(), observer);
  if (it != list->end()) list->erase(it);
}

// By index, re-reading the size: an observer added while the walk runs is called too.
template <class T, class Call>
void Walk(const std::vector<T*>& list, Call call) {
  // An index stays valid when push_back reallocates the vector during a call; an iterator would
  // not. Null entries are skipped.
  for (size_t i = 0; i < list.size(); ++i)
    if (T* observer = list[i]) call(observer);
}

}  // namespace

MsgCenter* MsgCenter::GetInstance() {
  static MsgCenter instance;
  return &instance;
}

// Unbinds the checker from the constructing thread, so the first checked call decides which thread
// owns the lists.
MsgCenter::MsgCenter() { thread_checker_.DetachFromThread(); }

MsgCenter::~MsgCenter() { disconnect_all(); }

void MsgCenter::ResetForTesting() {
  MsgCenter* center = GetInstance();
  center->disconnect_all();
  center->push_handlers_.clear();
  center->unread_observers_.clear();
  center->user_changed_observers_.clear();
  center->remote_login_observers_.clear();
  center->thread_checker_.DetachFromThread();
}

QRVL_SINGLETON_RESET("MsgCenter", platform::ResetLayer::kApplication, &MsgCenter::ResetForTesting);

void MsgCenter::RegisterPushMsgHandler(int type, IPushMsgData* handler) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The first registration wins: a handler added with type 1 and again with type 2 keeps its type
  // 1 entry.
  for (const auto& entry : push_handlers_)
    if (entry.second == handler) return;
  push_handlers_.emplace_back(type, handler);
}

void MsgCenter::UnregisterPushMsgHandler(IPushMsgData* handler) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  auto it = std::find_if(push_handlers_.begin(), push_handlers_.end(),
                         [handler](const auto& entry) { return entry.second == handler; });
  if (it != push_handlers_.end()) push_handlers_.erase(it);
}

void MsgCenter::AddPushMsgUI(IPushMsgUI* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  AddOnce(&unread_observers_, observer);
}

void MsgCenter::RemovePushMsgUI(IPushMsgUI* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  RemoveFirst(&unread_observers_, observer);
}

void MsgCenter::AddUserChanged(IUserChanged* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  AddOnce(&user_changed_observers_, observer);
}

void MsgCenter::RemoveUserChanged(IUserChanged* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  RemoveFirst(&user_changed_observers_, observer);
}

void MsgCenter::AddRemoteLoginUI(IPushRemoteLoginUI* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  AddOnce(&remote_login_observers_, observer);
}

void MsgCenter::RemoveRemoteLoginUI(IPushRemoteLoginUI* observer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  RemoveFirst(&remote_login_observers_, observer);
}

void MsgCenter::OnUnReadMsgUpdated(int flag, const std::string& text) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LogInfo(L"[MsgCenter][OnUnReadMsgUpdated]Triggerd");
  const bool has_unread = flag > 0;
  Walk(unread_observers_, [&](IPushMsgUI* o) { o->OnUnReadMsg(has_unread, text); });
}

void MsgCenter::OnUserChanged() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LogInfo(L"[MsgCenter][OnUserChanged]Triggerd");
  Walk(user_changed_observers_, [](IUserChanged* o) { o->OnUserChanged(); });
}

void MsgCenter::DispatchPushMsg(const std::string& text) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Same index walk as Walk, written out because the entries are pairs. Each handler gets its own
  // temporary string.
  for (size_t i = 0; i < push_handlers_.size(); ++i) {
    if (IPushMsgData* handler = push_handlers_[i].second) handler->OnPushMsg(CStringA(text));
  }
}

void MsgCenter::NotifyOtherDeviceLogin() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  Walk(remote_login_observers_, [](IPushRemoteLoginUI* o) { o->OnRemoteLogin(); });
}

void MsgCenter::OnUserLoginStatusChanged(int login_status) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LogInfo(L"[MsgCenter][OnUserLoginStatusChanged]Triggerd, login_state:%d", login_status);
  if (login_status == 5 || login_status == 7) OnUserChanged();
}
