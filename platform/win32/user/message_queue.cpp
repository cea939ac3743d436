// Per-thread message queues: posting, sending across threads, retrieval order, status, waits
// and the death of a queue with its thread.
#include <algorithm>
#include <cstdio>
#include <thread>
#include <unordered_map>

#include "platform/log_sink.h"
#include "platform/win32/user/user_state.h"

namespace platform::user {
namespace {

// Lets other threads find a queue by thread id. Entries are weak, so the map does not keep a queue
// alive; the owner's QueueHolder and the windows' references do. `mu` guards only the map, since
// each queue has its own lock.
struct QueueRegistry {
  std::mutex mu;
  std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

QueueRegistry& Queues() {
  // Never deleted, because ThreadDied can run from a thread_local destructor late in process exit
  // and still uses the registry.
  static QueueRegistry* registry = new QueueRegistry;
  return *registry;
}

void ThreadDied(const std::shared_ptr<ThreadQueue>& q);

// Owns the thread's queue; its destruction at thread exit ends the queue and the thread's
// windows.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    // Null when the thread never needed a queue, as CurrentQueuePtr creates it on first use.
    if (queue) ThreadDied(queue);
  }
};

thread_local QueueHolder t_queue;

DWORD InputBits(UINT message) {
  // Must be tested before the range below, which starts at WM_MOUSEMOVE; otherwise moves would be
  // reported as button input.
  if (message == WM_MOUSEMOVE) return QS_MOUSEMOVE;
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return QS_MOUSEBUTTON;
  if (message == WM_HOTKEY) return QS_HOTKEY;
  return QS_KEY;
}

struct Filter {
  HWND hwnd;
  UINT min;
  UINT max;
  std::vector<HWND> subtree;  // hwnd and its descendants, when hwnd is a real window

  bool RangeMatches(UINT message) const {
    if (min == 0 && max == 0) return true;
    if (min <= max) return message >= min && message <= max;
    // For example, min 0x200 and max 0x100 accept 0x100 and below or 0x200 and above, and reject
    // 0x150.
    return message >= min || message <= max;  // Windows' inverted range
  }
  // A null filter window accepts every target, and -1 accepts only messages without a window, such
  // as those from PostThreadMessageW. Otherwise the target must be in the subtree that MakeFilter
  // collected.
  bool WindowMatches(HWND target) const {
    if (hwnd == nullptr) return true;
    if (hwnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return target == nullptr;
    return std::find(subtree.begin(), subtree.end(), target) != subtree.end();
  }
  bool Matches(const MSG& msg) const { return RangeMatches(msg.message) && WindowMatches(msg.hwnd); }
};

// REQUIRES: UserLock held. An unknown window adds nothing, so an empty result tells MakeFilter
// that the handle is invalid.
void CollectSubtreeLocked(HWND hwnd, std::vector<HWND>* out) {
  Window* w = FindWindowLocked(hwnd);
  if (!w) return;
  out->push_back(hwnd);
  for (HWND child : w->children) CollectSubtreeLocked(child, out);
}

// REQUIRES: q.mu held. PeekInternal calls this only when it removes an input message, so
// GetKeyState reflects the input the thread has retrieved so far, not what is still waiting.
void UpdateKeyState(ThreadQueue& q, const MSG& msg) {
  auto press = [&q](int vk, bool down) {
    BYTE& state = q.keys[vk & 0xFF];
    if (down) {
      // The toggle bit flips only when the key was up, so auto-repeat leaves it alone. From 0x00,
      // a press gives 0x81, a repeat keeps 0x81, the release gives 0x01 and the next press 0x80.
      if (!(state & 0x80)) state ^= 0x01;
      state |= 0x80;
    } else {
      state &= static_cast<BYTE>(~0x80);
    }
  };
  auto press_with_generic = [&](int vk, bool down) {
    press(vk, down);
    // TranslateMessage asks for the generic codes, so a side-specific press has to set the generic
    // entry as well.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) press(VK_SHIFT, down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) press(VK_CONTROL, down);
    if (vk == VK_LMENU || vk == VK_RMENU) press(VK_MENU, down);
  };
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      press_with_generic(static_cast<int>(msg.wParam), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      press_with_generic(static_cast<int>(msg.wParam), false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      press(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      press(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      press(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      press(VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      press(VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP:
      press(VK_MBUTTON, false);
      break;
    default:
      break;
  }
}

// Present QS_ bits. REQUIRES: q.mu held. Marks newly due timers as new.
DWORD PresentBitsLocked(ThreadQueue& q, uint64_t now) {
  DWORD bits = 0;
  if (!q.sent.empty()) bits |= QS_SENDMESSAGE;
  // A pending quit is only a flag and not an entry in `posted`, so it has to be reported as a
  // posted message here or waits would sleep through it.
  if (!q.posted.empty() || q.quit) bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  for (const QueuedMessage& m : q.input) bits |= InputBits(m.msg.message);
  if (q.paint_windows.load() > 0) bits |= QS_PAINT;
  for (Timer& t : q.timers) {
    if (t.due <= now) {
      bits |= QS_TIMER;
      // A due timer is present until it is retrieved, but counts as new once per period.
      // PeekInternal and SetTimer clear `noticed` when they set the next due time.
      if (!t.noticed) {
        t.noticed = true;
        q.new_bits |= QS_TIMER;
      }
    }
  }
  return bits;
}

// UINT64_MAX means there is no timer, and callers pass it on as a wait without a deadline. A due
// time may already be in the past.
uint64_t NextTimerDue(ThreadQueue& q) {
  std::lock_guard<std::mutex> lock(q.mu);
  uint64_t next = UINT64_MAX;
  for (const Timer& t : q.timers) next = std::min(next, t.due);
  return next;
}

// Gives the reply once: a later completion (after ReplyMessage) or an abandoned send is ignored.
void CompleteRecord(const std::shared_ptr<SentRecord>& record, LRESULT result) {
  // A record goes from kPending to kRunning, kCompleting and kDone, or leaves for kAbandoned from
  // one of the first two. Only the caller that moves it out of kRunning may write the result.
  int expected = SentRecord::kRunning;
  if (!record->state.compare_exchange_strong(expected, SentRecord::kCompleting)) return;
  record->result = result;
  // Stored after the result, because the sender reads `result` without a lock as soon as it sees
  // kDone.
  record->state.store(SentRecord::kDone);
  // Null for SendNotifyMessageW, where nobody waits for the reply.
  if (record->sender) record->sender->Notify();
}

// Finds a window of this thread that needs painting and matches the filter, parents first.
HWND FindPaintWindow(ThreadQueue& q, const Filter& filter) {
  // The count avoids taking UserLock and walking the window tree on each peek when nothing needs
  // painting.
  if (q.paint_windows.load() <= 0 || !filter.RangeMatches(WM_PAINT)) return nullptr;
  std::lock_guard<std::mutex> lock(UserLock());
  std::vector<HWND> stack;
  const std::vector<HWND>& tops = DesktopLocked()->children;
  const std::vector<HWND>& message_windows = MessageWindowsLocked();
  // Pushed in reverse because the stack pops from the back. Message windows go in first and so are
  // visited after all the top-level windows.
  for (auto it = message_windows.rbegin(); it != message_windows.rend(); ++it) stack.push_back(*it);
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    HWND hwnd = stack.back();
    stack.pop_back();
    Window* w = FindWindowLocked(hwnd);
    // Skips the whole subtree, since the children are pushed only further down: a visible child of
    // a hidden window gets no WM_PAINT.
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (w->parent == nullptr && (w->style & WS_MINIMIZE)) continue;  // minimised: not painted
    // A window that fails this test is still descended into, because its children may belong to
    // this thread even when it does not.
    if (w->thread_id == q.thread_id && w->needs_paint.load() && filter.WindowMatches(hwnd) &&
        !w->destroying) {
      return hwnd;
    }
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

// Takes the first match in a fixed order: sent messages are served first and never returned, then
// posted messages, quit, input, paint and timers. Returns false if nothing matches, without
// waiting. Messages that the filter rejects stay where they are.
bool PeekInternal(LPMSG out, const Filter& filter, bool remove) {
  ThreadQueue& q = CurrentQueue();
  ServeSentMessages(q);
  uint64_t now = platform::clock::NowMs();
  {
    std::lock_guard<std::mutex> lock(q.mu);
    // Called for its side effect: timers already due are marked as noticed before new_bits is
    // reset below, so a later wait does not take them for new arrivals.
    PresentBitsLocked(q, now);
    // A send that came in after the serving above is still news: the next wait must wake for it,
    // or it sleeps while the sender waits for its reply.
    q.new_bits = q.sent.empty() ? 0 : static_cast<DWORD>(QS_SENDMESSAGE);
    // 2. posted messages
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      if (filter.Matches(it->msg)) {
        *out = it->msg;
        // A peek without removal leaves the entry and the last_ values alone, so GetMessageTime
        // and its like describe the last message actually taken.
        if (remove) {
          q.last_extra = it->extra_info;
          q.last_time = it->msg.time;
          q.last_pt = it->msg.pt;
          q.posted.erase(it);
        }
        return true;
      }
    }
    // 3. WM_QUIT, whatever the filters say (as GetMessage documents)
    if (q.quit) {
      *out = MSG{};
      out->message = WM_QUIT;
      out->wParam = static_cast<WPARAM>(q.quit_code);
      out->time = static_cast<DWORD>(now);
      // Cleared on removal, so one PostQuitMessage gives one WM_QUIT.
      if (remove) q.quit = false;
      return true;
    }
    // 4. input
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
      if (filter.Matches(it->msg)) {
        *out = it->msg;
        if (remove) {
          // The key state changes before the caller sees the message, so a handler of a Shift
          // press already finds Shift down.
          UpdateKeyState(q, it->msg);
          q.last_extra = it->extra_info;
          q.last_time = it->msg.time;
          q.last_pt = it->msg.pt;
          // Kept with a copy of the message so that TranslateMessage can tell whether the text
          // belongs to the key it is given.
          q.last_key_text = it->text;
          q.last_key_msg = it->msg;
          q.input.erase(it);
        }
        return true;
      }
    }
  }
  // 5. generated WM_PAINT
  if (HWND paint = FindPaintWindow(q, filter)) {
    *out = MSG{};
    // Nothing is removed, whatever `remove` says: WM_PAINT is made anew on each call for as long
    // as the window's needs_paint stays set.
    out->hwnd = paint;
    out->message = WM_PAINT;
    out->time = static_cast<DWORD>(now);
    return true;
  }
  // 6. generated WM_TIMER, earliest due first
  std::lock_guard<std::mutex> lock(q.mu);
  Timer* best = nullptr;
  for (Timer& t : q.timers) {
    // Timers come last, so a steady flow of posted messages, input or painting delays them.
    if (t.due > now || !filter.RangeMatches(WM_TIMER) || !filter.WindowMatches(t.hwnd)) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  *out = MSG{};
  out->hwnd = best->hwnd;
  out->message = WM_TIMER;
  out->wParam = best->id;
  out->lParam = reinterpret_cast<LPARAM>(best->proc);
  out->time = static_cast<DWORD>(now);
  if (remove) {
    // With a period of 10, a due time of 100 and a retrieval at 135, the caller gets one WM_TIMER
    // and the next is due at 145.
    best->due = now + best->period;  // missed ticks coalesce
    best->noticed = false;
    q.last_extra = 0;
  }
  return true;
}

bool MakeFilter(HWND hwnd, UINT min, UINT max, Filter* filter) {
  filter->hwnd = hwnd;
  filter->min = min;
  filter->max = max;
  // Null and -1 stand for no particular window and need no subtree. For a real window the subtree
  // is a snapshot, so the matching itself needs no UserLock; windows created later are not in it.
  if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
    std::lock_guard<std::mutex> lock(UserLock());
    CollectSubtreeLocked(hwnd, &filter->subtree);
    if (filter->subtree.empty()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
  }
  return true;
}

bool PostToQueue(const std::shared_ptr<ThreadQueue>& q, QueuedMessage&& m, bool input) {
  {
    std::lock_guard<std::mutex> lock(q->mu);
    if (!q->alive) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return false;
    }
    std::deque<QueuedMessage>& fifo = input ? q->input : q->posted;
    // Posted messages and input are capped separately, so a flood of posts cannot crowd out input.
    // The failure count is shared by both.
    if (fifo.size() >= kPostedCap) {
      uint64_t failed = ++q->failed_posts;
      // Logs drops 1, 1000, 2000 and so on, so that a stuck thread does not flood the log.
      if (failed == 1 || failed % 1000 == 0) {
        char line[160];
        std::snprintf(line, sizeof(line),
                      "message queue of thread %u is full; post of message 0x%04X dropped "
                      "(%llu dropped so far)",
                      static_cast<unsigned>(q->thread_id), m.msg.message,
                      static_cast<unsigned long long>(failed));
        platform::Log(platform::LogLevel::kWarn, line);
      }
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return false;
    }
    q->new_bits |= input ? InputBits(m.msg.message) : (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    fifo.push_back(std::move(m));
  }
  // After the lock is released, so that the woken thread does not run straight into it.
  NotifyQueue(*q);
  return true;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD thread_id) {
  QueueRegistry& registry = Queues();
  std::lock_guard<std::mutex> lock(registry.mu);
  auto it = registry.queues.find(thread_id);
  // lock() gives null when the queue is already gone but its entry is not yet erased, so callers
  // need only the null test.
  return it == registry.queues.end() ? nullptr : it->second.lock();
}

bool PostWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                       ULONG_PTR extra, bool input, std::wstring text = {}, DWORD time = 0,
                       const POINT* pt = nullptr) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    // The copied reference keeps the queue alive once UserLock is released. If the thread ends in
    // between, PostToQueue finds `alive` false and refuses the message.
    q = w->queue;
  }
  QueuedMessage m{};
  m.msg.hwnd = hwnd;
  m.msg.message = message;
  m.msg.wParam = wParam;
  m.msg.lParam = lParam;
  // A time of 0 means the caller gave none, so the message is stamped with the current tick count.
  m.msg.time = time ? time : GetTickCount();
  // Input keeps the pointer position it happened at; other messages take the cursor's now.
  if (pt) m.msg.pt = *pt;
  else GetCursorPos(&m.msg.pt);
  m.extra_info = extra;
  m.text = std::move(text);
  return PostToQueue(q, std::move(m), input);
}

// Runs on the dying thread. It closes the queue, releases waiting senders, destroys the thread's
// windows and then unregisters the queue. The queue lock and UserLock are taken one after the
// other, never together.
void ThreadDied(const std::shared_ptr<ThreadQueue>& q) {
  std::deque<std::shared_ptr<SentRecord>> orphans;
  {
    std::lock_guard<std::mutex> lock(q->mu);
    // Cleared under the same lock that senders and posters hold while they test it, so nothing can
    // be queued after the lists are emptied.
    q->alive = false;
    orphans.swap(q->sent);
    q->posted.clear();
    q->input.clear();
    q->timers.clear();
  }
  for (auto& record : orphans) {
    // Only sends that nobody has started are completed, with result 0, so that their senders stop
    // waiting. One already abandoned by a timeout fails the exchange and is skipped.
    int expected = SentRecord::kPending;
    if (record->state.compare_exchange_strong(expected, SentRecord::kRunning)) {
      CompleteRecord(record, 0);
    }
  }
  // The thread's windows die silently: its code is gone, so no message can be delivered.
  std::vector<HWND> doomed;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    std::vector<HWND> stack = DesktopLocked()->children;
    stack.insert(stack.end(), MessageWindowsLocked().begin(), MessageWindowsLocked().end());
    while (!stack.empty()) {
      HWND hwnd = stack.back();
      stack.pop_back();
      Window* w = FindWindowLocked(hwnd);
      if (!w) continue;
      for (HWND child : w->children) stack.push_back(child);
      // The walk covers windows of all threads, because a window of this thread can sit below one
      // owned by another. A parent is always added before its descendants.
      if (w->thread_id == q->thread_id) doomed.push_back(hwnd);
    }
  }
  // Children before parents, so that observers never see a child outlive its parent.
  std::reverse(doomed.begin(), doomed.end());
  // Observers run without UserLock and before the removal below, so they can still look the
  // windows up.
  for (HWND hwnd : doomed) RunDestroyedObservers(hwnd);
  {
    std::lock_guard<std::mutex> lock(UserLock());
    for (HWND hwnd : doomed) RemoveWindowLocked(hwnd);
  }
  QueueRegistry& registry = Queues();
  std::lock_guard<std::mutex> lock(registry.mu);
  auto it = registry.queues.find(q->thread_id);
  // The system can reuse a thread id, so the entry is erased only if it still refers to this queue
  // and not to a newer one under the same id.
  if (it != registry.queues.end() && it->second.lock() == q) registry.queues.erase(it);
}

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueuePtr() {
  // Only the thread itself creates its queue, so the test needs no lock. Others can find the queue
  // once it is in the registry.
  if (!t_queue.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->thread_id = GetCurrentThreadId();
    q->waiter = platform::kernel::CurrentThreadWaiter();
    QueueRegistry& registry = Queues();
    std::lock_guard<std::mutex> lock(registry.mu);
    registry.queues[q->thread_id] = q;
    t_queue.queue = q;
  }
  return t_queue.queue;
}

ThreadQueue& CurrentQueue() {
  // The thread's own reference keeps the queue alive; no need to copy it per call.
  if (!t_queue.queue) CurrentQueuePtr();
  return *t_queue.queue;
}

void NotifyQueue(ThreadQueue& q) { q.waiter->Notify(); }

// Also drops the window's timers, so none can fire for a dead handle. Sends already queued stay,
// because their senders still need an answer from ServeSentMessages.
void DropWindowMessages(HWND hwnd, DWORD thread_id) {
  std::shared_ptr<ThreadQueue> q = QueueOfThread(thread_id);
  if (!q) return;
  std::lock_guard<std::mutex> lock(q->mu);
  auto drop = [hwnd](std::deque<QueuedMessage>& fifo) {
    fifo.erase(std::remove_if(fifo.begin(), fifo.end(),
                              [hwnd](const QueuedMessage& m) { return m.msg.hwnd == hwnd; }),
               fifo.end());
  };
  drop(q->posted);
  drop(q->input);
  q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(),
                                 [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                  q->timers.end());
}

void ServeSentMessages(ThreadQueue& q) {
  for (;;) {
    std::shared_ptr<SentRecord> record;
    {
      std::lock_guard<std::mutex> lock(q.mu);
      if (q.sent.empty()) return;
      // Taken off the queue before the procedure runs, so a nested call to this function continues
      // with the next record instead of serving this one twice.
      record = std::move(q.sent.front());
      q.sent.pop_front();
      // The notice of a new send goes with the last send served, wherever it was served (a
      // nested SendMessage serves them too), so that no later wait wakes for an answered send.
      if (q.sent.empty()) q.new_bits &= ~static_cast<DWORD>(QS_SENDMESSAGE);
    }
    int expected = SentRecord::kPending;
    // Fails when the sender timed out before the send was started; the message is then dropped
    // without a call.
    if (!record->state.compare_exchange_strong(expected, SentRecord::kRunning)) continue;
    // A stack, because the procedure can send and thereby serve further messages. InSendMessage
    // and ReplyMessage look at it, the latter at the innermost record.
    q.serving.push_back(record);
    LRESULT result = CallProc(record->hwnd, record->message, record->wparam, record->lparam);
    q.serving.pop_back();
    CompleteRecord(record, result);
  }
}

// Sends to another thread's window and waits, serving messages sent to this thread meanwhile.
// Returns false on timeout or when the receiver is gone (result 0).
bool SendAcrossThreads(const std::shared_ptr<ThreadQueue>& target, HWND hwnd, UINT message,
                       WPARAM wParam, LPARAM lParam, DWORD timeout_ms, LRESULT* result,
                       bool wait_for_reply) {
  ThreadQueue& self = CurrentQueue();
  // Shared by both sides, so a sender that times out can return while the receiver still works
  // with the record.
  auto record = std::make_shared<SentRecord>();
  record->hwnd = hwnd;
  record->message = message;
  record->wparam = wParam;
  record->lparam = lParam;
  // Left null for a notification, so that CompleteRecord wakes nobody.
  if (wait_for_reply) record->sender = self.waiter;
  {
    std::lock_guard<std::mutex> lock(target->mu);
    if (!target->alive) {
      *result = 0;
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    target->sent.push_back(record);
    target->new_bits |= QS_SENDMESSAGE;
  }
  NotifyQueue(*target);
  if (!wait_for_reply) return true;

  const uint64_t deadline =
      timeout_ms == INFINITE ? UINT64_MAX : platform::clock::NowMs() + timeout_ms;
  for (;;) {
    // Reset comes before the tests: a wake-up that arrives earlier is covered by them, and one
    // that arrives later ends the Wait below. The other way round, a reply could be lost and the
    // thread would sleep on.
    self.waiter->Reset();
    if (record->state.load() == SentRecord::kDone) break;
    bool has_sent;
    {
      std::lock_guard<std::mutex> lock(self.mu);
      has_sent = !self.sent.empty();
    }
    // Without this, two threads that send to each other at the same time would wait for each other
    // forever.
    if (has_sent) {
      ServeSentMessages(self);
      continue;
    }
    if (platform::clock::NowMs() >= deadline) {
      // A send not yet started is abandoned and later skipped; one already running goes on, but
      // CompleteRecord drops its result. If neither exchange succeeds the reply is being written
      // or is ready, and it is used in spite of the deadline.
      int expected = SentRecord::kPending;
      if (!record->state.compare_exchange_strong(expected, SentRecord::kAbandoned)) {
        expected = SentRecord::kRunning;
        if (!record->state.compare_exchange_strong(expected, SentRecord::kAbandoned)) {
          // Completed just now: the reply is being written.
          while (record->state.load() != SentRecord::kDone) std::this_thread::yield();
          break;
        }
      }
      *result = 0;
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    self.waiter->Wait(deadline);
  }
  *result = record->result;
  return true;
}

bool PostInputMessage(const MSG& msg, ULONG_PTR extra_info) {
  return PostWindowMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam, extra_info, true, {}, msg.time, &msg.pt);
}

bool PostInputKeyMessage(const MSG& msg, ULONG_PTR extra_info, const std::wstring& text) {
  return PostWindowMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam, extra_info, true, text, msg.time, &msg.pt);
}

BOOL PostMessageWithExtraInfo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                              ULONG_PTR extra_info) {
  // Without a window the message goes to the calling thread's own queue, as PostThreadMessageW
  // would do with the current thread id.
  if (!hwnd) {
    QueuedMessage m{};
    m.msg.message = message;
    m.msg.wParam = wParam;
    m.msg.lParam = lParam;
    m.msg.time = GetTickCount();
    m.extra_info = extra_info;
    return PostToQueue(CurrentQueuePtr(), std::move(m), false);
  }
  return PostWindowMessage(hwnd, message, wParam, lParam, extra_info, false);
}

// Wakes the owner of `hwnd` when its paint state changes.
void SetPaintWindowsDelta(Window* w, bool needs) {
  if (!w->queue) return;
  // Call this once for each real change of the window's paint state. paint_windows is a plain
  // count, and a repeated call would leave it wrong for PresentBitsLocked and FindPaintWindow.
  if (needs) {
    w->queue->paint_windows.fetch_add(1);
    {
      std::lock_guard<std::mutex> lock(w->queue->mu);
      // Set after the count goes up, so a thread woken by the new bit finds the window counted.
      w->queue->new_bits |= QS_PAINT;
    }
    NotifyQueue(*w->queue);
  } else {
    w->queue->paint_windows.fetch_sub(1);
  }
}

DWORD WaitForQueueOrObjects(DWORD count, const HANDLE* handles, DWORD timeout_ms,
                            DWORD wake_mask, DWORD flags) {
  ThreadQueue& q = CurrentQueue();
  auto ready = [&q, wake_mask, flags]() {
    std::lock_guard<std::mutex> lock(q.mu);
    DWORD present = PresentBitsLocked(q, platform::clock::NowMs());
    // By default only arrivals since the last check end the wait, so a message that was peeked at
    // and left in the queue does not. MWMO_INPUTAVAILABLE makes anything still present count.
    DWORD bits = (flags & MWMO_INPUTAVAILABLE) ? present : q.new_bits;
    if (bits & wake_mask) {
      // Clears all the new bits and not just those in the mask, so the same arrival does not end a
      // second wait.
      q.new_bits = 0;
      return true;
    }
    return false;
  };
  auto next_due = [&q]() { return NextTimerDue(q); };
  DWORD result = platform::kernel::WaitForObjects(count, handles, (flags & MWMO_WAITALL) != 0,
                                                  timeout_ms, ready, next_due);
  return result;
}

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI PeekMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (!msg) return FALSE;
  Filter filter;
  if (!MakeFilter(hwnd, filter_min, filter_max, &filter)) return FALSE;
  return PeekInternal(msg, filter, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageW(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg) return -1;
  Filter filter;
  if (!MakeFilter(hwnd, filter_min, filter_max, &filter)) return -1;
  ThreadQueue& q = CurrentQueue();
  for (;;) {
    // WM_QUIT gives FALSE, which ends the usual message loop. Errors return -1, so a caller that
    // tests only for non-zero takes them for a message.
    if (PeekInternal(msg, filter, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    // Nothing yet: forget old wake-ups, look once more, then sleep.
    q.waiter->Reset();
    // This second look catches a message that came between the first look and the Reset, whose
    // wake-up the Reset has just wiped out.
    if (PeekInternal(msg, filter, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    q.waiter->Wait(NextTimerDue(q));
  }
}

BOOL WINAPI WaitMessage() {
  ThreadQueue& q = CurrentQueue();
  for (;;) {
    q.waiter->Reset();
    // Sends are served here and do not end the wait: serving the last one clears QS_SENDMESSAGE
    // again.
    ServeSentMessages(q);
    {
      std::lock_guard<std::mutex> lock(q.mu);
      PresentBitsLocked(q, platform::clock::NowMs());
      if (q.new_bits & QS_ALLINPUT) {
        // The arrival is used up, so calling again without retrieving anything waits for something
        // newer.
        q.new_bits = 0;
        return TRUE;
      }
    }
    q.waiter->Wait(NextTimerDue(q));
  }
}

// The low word holds what is new since the last check, the high word what is present. After one
// post, asking for QS_POSTMESSAGE (8) gives 0x00080008 and asking again gives 0x00080000.
DWORD WINAPI GetQueueStatus(UINT flags) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.mu);
  DWORD present = PresentBitsLocked(q, platform::clock::NowMs());
  // Read after PresentBitsLocked, which may add QS_TIMER for timers that have just come due.
  DWORD arrived = q.new_bits;
  q.new_bits = 0;
  return static_cast<DWORD>(MAKELONG(arrived & flags, present & flags));
}

BOOL WINAPI GetInputState() {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.mu);
  // Uses the bits present, so input already seen by a peek still counts, and new_bits is not
  // cleared.
  return (PresentBitsLocked(q, platform::clock::NowMs()) & (QS_INPUT | QS_HOTKEY)) ? TRUE : FALSE;
}

DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeout_ms,
                                         DWORD wake_mask, DWORD flags) {
  return WaitForQueueOrObjects(count, handles, timeout_ms, wake_mask, flags);
}

DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                                       DWORD timeout_ms, DWORD wake_mask) {
  return WaitForQueueOrObjects(count, handles, timeout_ms, wake_mask,
                               wait_all ? MWMO_WAITALL : 0);
}

BOOL WINAPI PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageWithExtraInfo(hwnd, message, wParam, lParam, 0);
}

BOOL WINAPI PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wParam, LPARAM lParam) {
  // Another thread must have a queue already (it made a USER call); our own gets one now.
  std::shared_ptr<ThreadQueue> q =
      thread_id == GetCurrentThreadId() ? CurrentQueuePtr() : QueueOfThread(thread_id);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  // The window stays null, so a filter on a real window does not return this message; a null
  // filter or -1 does.
  QueuedMessage m{};
  m.msg.message = message;
  m.msg.wParam = wParam;
  m.msg.lParam = lParam;
  m.msg.time = GetTickCount();
  return PostToQueue(q, std::move(m), false) ? TRUE : FALSE;
}

// Sets a flag instead of posting, so posted messages that match the filter come out before
// WM_QUIT. Calls repeated before it is retrieved give a single WM_QUIT with the last exit code.
void WINAPI PostQuitMessage(int exit_code) {
  ThreadQueue& q = CurrentQueue();
  {
    std::lock_guard<std::mutex> lock(q.mu);
    q.quit = true;
    q.quit_code = exit_code;
    q.new_bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
  }
  NotifyQueue(q);
}

namespace {

// Resolves the target of a send: same thread (direct call), other thread, or invalid.
bool ResolveSendTarget(HWND hwnd, std::shared_ptr<ThreadQueue>* target) {
  std::lock_guard<std::mutex> lock(UserLock());
  Window* w = FindWindowLocked(hwnd);
  if (!w || w->dead) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *target = w->queue;
  return true;
}

}  // namespace

LRESULT WINAPI SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A send to a window of this thread (the input router sends two per mouse move) finds the
  // procedure in the same look-up that finds the owner, and takes no queue reference.
  std::shared_ptr<ThreadQueue> target;
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (!w->queue || w->is_desktop) return 0;
    // `target` stays null for a window of this thread, and that is what selects the direct call
    // below.
    if (w->queue->thread_id != GetCurrentThreadId()) {
      target = w->queue;
    } else {
      proc = w->proc;
    }
  }
  // Runs after UserLock is released, since the procedure may call functions that take it.
  if (!target) return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  // Waits without a time limit, but goes on serving sends to this thread. On failure `result` is
  // 0.
  SendAcrossThreads(target, hwnd, message, wParam, lParam, INFINITE, &result, true);
  return result;
}

LRESULT WINAPI SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT, UINT timeout_ms, PDWORD_PTR result) {
  std::shared_ptr<ThreadQueue> target;
  if (!ResolveSendTarget(hwnd, &target)) return 0;
  LRESULT value = 0;
  if (target->thread_id == GetCurrentThreadId()) {
    value = CallProc(hwnd, message, wParam, lParam);
  } else if (!SendAcrossThreads(target, hwnd, message, wParam, lParam, timeout_ms, &value, true)) {
    if (result) *result = 0;
    return 0;
  }
  // The message's own result goes through the pointer, because the return value only tells whether
  // the send succeeded.
  if (result) *result = static_cast<DWORD_PTR>(value);
  return 1;
}

BOOL WINAPI SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> target;
  if (!ResolveSendTarget(hwnd, &target)) return FALSE;
  // For a window of this thread the call is direct, so the message has been handled by the time
  // this returns. For another thread's window it is only queued.
  if (target->thread_id == GetCurrentThreadId()) {
    CallProc(hwnd, message, wParam, lParam);
    return TRUE;
  }
  LRESULT ignored = 0;
  // With no reply awaited, TRUE means queued; the timeout is not used.
  return SendAcrossThreads(target, hwnd, message, wParam, lParam, INFINITE, &ignored, false)
             ? TRUE
             : FALSE;
}

// Only sends from other threads are on the `serving` stack. SendMessageW within a thread calls the
// procedure directly and leaves it unchanged.
BOOL WINAPI InSendMessage() { return CurrentQueue().serving.empty() ? FALSE : TRUE; }

BOOL WINAPI ReplyMessage(LRESULT result) {
  ThreadQueue& q = CurrentQueue();
  if (q.serving.empty()) return FALSE;
  // The sender resumes now; the value the procedure later returns is ignored.
  CompleteRecord(q.serving.back(), result);
  return TRUE;
}

LPARAM WINAPI GetMessageExtraInfo() { return static_cast<LPARAM>(CurrentQueue().last_extra); }

LPARAM WINAPI SetMessageExtraInfo(LPARAM extra_info) {
  ThreadQueue& q = CurrentQueue();
  LPARAM old = static_cast<LPARAM>(q.last_extra);
  // Lasts until PeekInternal removes the next message and overwrites it.
  q.last_extra = static_cast<ULONG_PTR>(extra_info);
  return old;
}

DWORD WINAPI GetMessageTime() { return CurrentQueue().last_time; }

DWORD WINAPI GetMessagePos() {
  POINT pt = CurrentQueue().last_pt;
  // Each coordinate is cut to 16 bits, x in the low word. An x of -1 becomes 0xFFFF, so callers
  // must read the halves as signed values.
  return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

SHORT WINAPI GetKeyState(int virtual_key) {
  BYTE state = CurrentQueue().keys[virtual_key & 0xFF];
  // A key that is down sets the high byte too, which makes the SHORT negative, as callers test
  // for. State 0x81 gives 0xFF81, or -127; 0x01, toggled but up, gives 1.
  uint16_t value = static_cast<uint16_t>((state & 0x80) ? 0xFF80 : 0) | (state & 0x01);
  return static_cast<SHORT>(value);
}

BOOL WINAPI AttachThreadInput(DWORD, DWORD, BOOL) { return TRUE; }

UINT WINAPI MapVirtualKeyW(UINT code, UINT map_type) {
  if (map_type != MAPVK_VK_TO_CHAR) return 0;
  // Gives the unshifted character but leaves letters in upper case, unlike UsLayoutChar. The
  // punctuation below matches that function's unshifted column, so change the two together.
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
  if (code >= VK_NUMPAD0 && code <= VK_NUMPAD0 + 9) return '0' + (code - VK_NUMPAD0);
  switch (code) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_TAB: return '\t';
    case VK_BACK: return '\b';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Timers.

UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Only the owning thread may set a window's timer, since the timer is kept in that thread's
    // queue and retrieved there.
    if (w->thread_id != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    q = w->queue;
  } else {
    q = CurrentQueuePtr();
  }
  // Both ends are clamped, so an elapse of 0 becomes USER_TIMER_MINIMUM (10 ms) and a timer can
  // never be due again at once.
  UINT period = std::max<UINT>(elapse_ms, USER_TIMER_MINIMUM);
  if (period > USER_TIMER_MAXIMUM) period = USER_TIMER_MAXIMUM;
  uint64_t due = platform::clock::NowMs() + period;
  UINT_PTR result;
  {
    std::lock_guard<std::mutex> lock(q->mu);
    if (!hwnd) {
      // Thread timers get their id from us unless an existing one is being reset.
      bool exists = std::any_of(q->timers.begin(), q->timers.end(), [id](const Timer& t) {
        return t.hwnd == nullptr && t.id == id;
      });
      if (!exists || id == 0) {
        // Shared by all threads while each holds only its own queue's lock, so the counter has to
        // be atomic.
        static std::atomic<UINT_PTR> next_thread_timer{0x7F00};
        id = next_thread_timer.fetch_add(1);
      }
    }
    // Window and id together identify a timer, so the same id can be in use for several windows.
    // Setting an existing pair changes that timer and does not add a second.
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [hwnd, id](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it != q->timers.end()) {
      it->period = period;
      it->proc = proc;
      it->due = due;  // setting again restarts the period
      it->noticed = false;
    } else {
      q->timers.push_back(Timer{hwnd, id, period, proc, due, false});
    }
    result = hwnd ? (id ? id : 1) : id;
  }
  NotifyQueue(*q);  // a waiting GetMessage must learn the new deadline
  return result;
}

BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    std::lock_guard<std::mutex> lock(UserLock());
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    q = w->queue;
  } else {
    q = CurrentQueuePtr();
  }
  std::lock_guard<std::mutex> lock(q->mu);
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [hwnd, id](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // WM_TIMER is made on retrieval and not stored, so removing the timer leaves no generated
  // message behind in the queue.
  q->timers.erase(it);
  return TRUE;
}
