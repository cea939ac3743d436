#pragma once
// Typed signals and the slot holders that receive them. A signal keeps a list of (holder,
// member function) connections; emitting calls every connected slot synchronously on the
// emitting thread, in connection order. A holder (any class derived from has_slots<>) knows
// the signals it is connected to and disconnects itself from all of them when it is destroyed,
// so a signal never calls into a dead object.
//
// Use a signal where any number of listeners, unknown to the emitter, want the same event and
// may come and go at run time (the quote and web hubs). For one known receiver, a plain
// callback is simpler.
//
// Thread safety (multi_threaded_local, the only policy): every signal and every holder carries
// its own lock. connect, disconnect and emit may be called from any thread. No slot runs while
// a signal's or a holder's list lock is held: emit copies the connection list first. Each
// connection has a call lock (recursive, so a slot may disconnect or re-connect itself); a
// holder's destructor takes the call lock of each of its connections, so it waits for a slot
// of that holder that another thread is running, and after it returns no slot of the holder
// starts. A slot must therefore not wait on a thread that is destroying the same holder.
// Signals outlive their holders' disconnects (the hubs live for the process).
//
// Only connect and emit depend on a signal's argument types; the list keeping lives once in
// sigslot.cpp. The hubs declare hundreds of signal types, and instantiating the list code for
// each of them cost most of a hub file's compile time.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

namespace sigslot {

// Lock-per-object threading policy: the only one this program uses.
class multi_threaded_local {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

template <class mt_policy>
class has_slots;

namespace detail {

// One signal as a holder sees it: the holder tells the signal to drop it when it dies.
class signal_base_interface {
 public:
  virtual ~signal_base_interface() = default;
  virtual void slot_disconnect(has_slots<multi_threaded_local>* holder) = 0;
};

// One connection, shared between the signal's list and the emitters that copied it. The typed
// part (the call) lives in the signal's own connection type.
struct connection_base {
  virtual ~connection_base() = default;
  has_slots<multi_threaded_local>* holder = nullptr;
  std::recursive_mutex call;
  bool alive = true;  // guarded by call
};

// The connection list of one signal, whatever its argument types.
class signal_core : public signal_base_interface {
 public:
  signal_core() = default;
  signal_core(const signal_core&) = delete;
  signal_core& operator=(const signal_core&) = delete;
  ~signal_core() override;

  // Drops every connection of the holder; waits for a slot of it that another thread runs.
  void disconnect(has_slots<multi_threaded_local>* holder);
  void disconnect_all();
  bool empty() const;
  size_t size() const;
  void slot_disconnect(has_slots<multi_threaded_local>* holder) override;

 protected:
  void add(std::shared_ptr<connection_base> conn);
  std::vector<std::shared_ptr<connection_base>> snapshot() const;

 private:
  bool remove(has_slots<multi_threaded_local>* holder);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<connection_base>> connections_;
};

}  // namespace detail

template <class mt_policy = multi_threaded_local>
class has_slots {
  static_assert(std::is_same<mt_policy, multi_threaded_local>::value,
                "multi_threaded_local is the only threading policy");

 public:
  has_slots() = default;
  // A copy starts unconnected: connections belong to the object that made them.
  has_slots(const has_slots&) {}
  has_slots& operator=(const has_slots&) { return *this; }
  // Last resort: by now the derived part is gone, so a class whose slots may run on another
  // thread calls disconnect_all() at the start of its own destructor.
  virtual ~has_slots() { disconnect_all(); }

  void signal_connect(detail::signal_base_interface* sender) {
    std::lock_guard<std::mutex> lock(mutex_);
    senders_.insert(sender);
  }
  void signal_disconnect(detail::signal_base_interface* sender) {
    std::lock_guard<std::mutex> lock(mutex_);
    senders_.erase(sender);
  }
  // Disconnects from every signal; waits for slots of this holder that other threads run.
  void disconnect_all() {
    std::set<detail::signal_base_interface*> senders;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      senders.swap(senders_);
    }
    for (auto* sender : senders) sender->slot_disconnect(this);
  }

 private:
  std::mutex mutex_;
  std::set<detail::signal_base_interface*> senders_;
};

template <class mt_policy, class... Args>
class signal_n : public detail::signal_core {
  static_assert(std::is_same<mt_policy, multi_threaded_local>::value,
                "multi_threaded_local is the only threading policy");

 public:
  template <class Dest>
  void connect(Dest* holder, void (Dest::*method)(Args...)) {
    auto conn = std::make_shared<connection>();
    conn->holder = holder;
    conn->call_slot = [holder, method](Args... args) { (holder->*method)(args...); };
    add(std::move(conn));
  }

  void emit(Args... args) {
    for (auto& conn : snapshot()) {
      std::lock_guard<std::recursive_mutex> call(conn->call);
      if (conn->alive) static_cast<connection&>(*conn).call_slot(args...);
    }
  }
  void operator()(Args... args) { emit(args...); }

 private:
  struct connection : detail::connection_base {
    std::function<void(Args...)> call_slot;
  };
};

template <class mt_policy = multi_threaded_local>
using signal0 = signal_n<mt_policy>;
template <class A1, class mt_policy = multi_threaded_local>
using signal1 = signal_n<mt_policy, A1>;
template <class A1, class A2, class mt_policy = multi_threaded_local>
using signal2 = signal_n<mt_policy, A1, A2>;
template <class A1, class A2, class A3, class mt_policy = multi_threaded_local>
using signal3 = signal_n<mt_policy, A1, A2, A3>;

}  // namespace sigslot
