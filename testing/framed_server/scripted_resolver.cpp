/*
 * Stands in for name lookup by queueing each request until a test answers or fails it by index.
 * The factory, the resolvers it makes and the test object share one State, so requests from
 * several connections land in a single list in the order asked. Answering posts the stored handler
 * to the I/O context of the resolver that took the request. Entries are never removed, which keeps
 * indices stable.
 */
#include "testing/framed_server/scripted_resolver.h"

#include <boost/asio/post.hpp>

namespace qrvl_testing {

using netfw::connection::HostResolver;

struct ScriptedResolver::State {
  struct Pending {
    Lookup lookup;
    HostResolver::Handler handler;
    // Not owned: the context must still exist when the lookup is answered.
    boost::asio::io_context* io = nullptr;
  };
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<Pending> lookups;
  size_t cancels = 0;
};

class ScriptedResolver::Resolver : public HostResolver {
 public:
  Resolver(boost::asio::io_context& io, std::shared_ptr<State> state) : io_(io), state_(std::move(state)) {}

  void AsyncResolve(const std::string& host, uint16_t port, bool ipv4_only, Handler handler) override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->lookups.push_back({{host, port, ipv4_only}, std::move(handler), &io_});
    state_->changed.notify_all();
  }

  void Cancel() override {
    // The pending handler is left in place, so a cancelled lookup can still be answered later.
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->cancels;
    state_->changed.notify_all();
  }

 private:
  boost::asio::io_context& io_;
  std::shared_ptr<State> state_;
};

ScriptedResolver::ScriptedResolver() : state_(std::make_shared<State>()) {}

netfw::connection::ResolverFactory ScriptedResolver::Factory() {
  // Captures the shared state and not this, so the factory and its resolvers may outlive the
  // ScriptedResolver.
  std::shared_ptr<State> state = state_;
  return [state](boost::asio::io_context& io) -> std::unique_ptr<HostResolver> {
    return std::make_unique<Resolver>(io, state);
  };
}

bool ScriptedResolver::WaitForLookups(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] { return state_->lookups.size() >= count; });
}

// Includes lookups already answered, so positions here match the index that Answer and Fail take.
std::vector<ScriptedResolver::Lookup> ScriptedResolver::Lookups() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  std::vector<Lookup> out;
  for (const auto& pending : state_->lookups) out.push_back(pending.lookup);
  return out;
}

size_t ScriptedResolver::Cancels() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->cancels;
}

void ScriptedResolver::Answer(size_t index, const HostResolver::Endpoints& endpoints) {
  Deliver(index, boost::system::error_code(), endpoints);
}

void ScriptedResolver::Fail(size_t index, const boost::system::error_code& error) {
  Deliver(index, error, {});
}

void ScriptedResolver::Deliver(size_t index, const boost::system::error_code& error,
                               const HostResolver::Endpoints& endpoints) {
  HostResolver::Handler handler;
  boost::asio::io_context* io = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // An unknown index or a lookup that was already answered is ignored, so a handler runs at most
    // once.
    if (index >= state_->lookups.size() || !state_->lookups[index].handler) return;
    handler = std::move(state_->lookups[index].handler);
    // A moved-from std::function has an unspecified value; clearing it makes the check above
    // reliable for a second answer.
    state_->lookups[index].handler = nullptr;
    io = state_->lookups[index].io;
  }
  // Posted outside the lock and never called inline, so the handler runs on the I/O context's
  // thread and may start another lookup without deadlocking on the state's mutex.
  boost::asio::post(*io, [handler = std::move(handler), error, endpoints] { handler(error, endpoints); });
}

HostResolver::Endpoints ScriptedResolver::Loopback(uint16_t port) {
  return {boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), port)};
}

}  // namespace qrvl_testing
