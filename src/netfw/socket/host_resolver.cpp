/*
 * Adapts Asio's TCP resolver to HostResolver, copying its result range into a plain endpoint
 * vector before the caller's handler runs.
 */
#include "src/netfw/socket/host_resolver.h"

#include <utility>

namespace netfw::connection {
namespace {

class SystemResolver : public HostResolver {
 public:
  explicit SystemResolver(boost::asio::io_context& io) : resolver_(io) {}

  void AsyncResolve(const std::string& host, uint16_t port, bool ipv4_only, Handler handler) override {
    // Captures the handler but not this, so a completion that runs after the resolver object is
    // gone touches none of its members.
    auto done = [h = std::move(handler)](const boost::system::error_code& error,
                                         boost::asio::ip::tcp::resolver::results_type results) {
      Endpoints endpoints;
      // On failure the vector stays empty, and the handler still runs with the error.
      if (!error) {
        for (const auto& entry : results) endpoints.push_back(entry.endpoint());
      }
      h(error, std::move(endpoints));
    };
    const std::string service = std::to_string(port);
    if (ipv4_only) {
      resolver_.async_resolve(boost::asio::ip::tcp::v4(), host, service, std::move(done));
    } else {
      resolver_.async_resolve(host, service, std::move(done));
    }
  }

  void Cancel() override { resolver_.cancel(); }

 private:
  boost::asio::ip::tcp::resolver resolver_;
};

}  // namespace

std::unique_ptr<HostResolver> CreateSystemResolver(boost::asio::io_context& io) {
  return std::make_unique<SystemResolver>(io);
}

}  // namespace netfw::connection
