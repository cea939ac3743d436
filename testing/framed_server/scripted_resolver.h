#pragma once
// A name resolver for tests: every lookup stays open until the test answers it, and Cancel
// only counts (like a system lookup stuck in the name server, which cannot be interrupted), so
// a test can hold a lookup forever or answer it after its link was replaced. Test-only code.
//
// Thread safety: every method may be called from any thread; answers run as steps of the I/O
// context the resolver was made on.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/netfw/socket/connection_types.h"
#include "src/netfw/socket/host_resolver.h"

namespace qrvl_testing {

class ScriptedResolver {
 public:
  struct Lookup {
    std::string host;
    uint16_t port = 0;
    bool ipv4_only = false;
  };

  ScriptedResolver();

  // For ConnectionSettings::resolver: every connection's lookups are recorded here.
  netfw::connection::ResolverFactory Factory();

  bool WaitForLookups(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<Lookup> Lookups() const;
  size_t Cancels() const;
  // Answers lookup `index` (in the order asked) with `endpoints`, or fails it with `error`.
  void Answer(size_t index, const netfw::connection::HostResolver::Endpoints& endpoints);
  void Fail(size_t index, const boost::system::error_code& error);

  static netfw::connection::HostResolver::Endpoints Loopback(uint16_t port);

 private:
  struct State;
  class Resolver;
  void Deliver(size_t index, const boost::system::error_code& error,
               const netfw::connection::HostResolver::Endpoints& endpoints);

  std::shared_ptr<State> state_;
};

}  // namespace qrvl_testing
