/*
 * Keeps a signal's connections and ends them from either side. disconnect and disconnect_all also
 * tell the holder, while slot_disconnect only removes. mutex_ covers the list alone and is
 * released before a connection is killed or a holder is called.
 */
#include "platform/sigslot/sigslot.h"

#include <algorithm>
#include <utility>

namespace sigslot {
namespace detail {
namespace {

// Waits for any other thread that holds the connection's call lock; a thread already holding it
// passes.
void kill(connection_base& conn) {
  std::lock_guard<std::recursive_mutex> call(conn.call);
  conn.alive = false;
}

}  // namespace

signal_core::~signal_core() { disconnect_all(); }

void signal_core::add(std::shared_ptr<connection_base> conn) {
  // Read first, because conn is moved from below.
  auto* holder = conn->holder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.push_back(std::move(conn));
  }
  holder->signal_connect(this);
}

// The copied pointers keep connections in existence after removal from the list.
std::vector<std::shared_ptr<connection_base>> signal_core::snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

void signal_core::disconnect(has_slots<multi_threaded_local>* holder) {
  if (remove(holder)) holder->signal_disconnect(this);
}

void signal_core::disconnect_all() {
  std::vector<std::shared_ptr<connection_base>> all;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    all.swap(connections_);
  }
  // A set, so a holder with several connections is told once.
  std::set<has_slots<multi_threaded_local>*> holders;
  for (auto& conn : all) {
    kill(*conn);
    holders.insert(conn->holder);
  }
  for (auto* holder : holders) holder->signal_disconnect(this);
}

bool signal_core::empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_.empty();
}

size_t signal_core::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_.size();
}

void signal_core::slot_disconnect(has_slots<multi_threaded_local>* holder) { remove(holder); }

bool signal_core::remove(has_slots<multi_threaded_local>* holder) {
  std::vector<std::shared_ptr<connection_base>> removed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Moves this holder's connections to the end and keeps the others in order.
    auto it = std::stable_partition(connections_.begin(), connections_.end(),
                                    [holder](const auto& c) { return c->holder != holder; });
    removed.assign(it, connections_.end());
    connections_.erase(it, connections_.end());
  }
  for (auto& conn : removed) kill(*conn);
  return !removed.empty();
}

}  // namespace detail
}  // namespace sigslot
