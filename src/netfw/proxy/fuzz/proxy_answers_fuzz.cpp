// libFuzzer entry for the proxy handshakes' answers (SOCKS4, SOCKS5 with and without a
// password, HTTP CONNECT). The first byte picks the kind, whether a user is set and whether the
// destination is a name; the rest is everything the proxy answers, served to the reads in
// order until it runs out (then the link ends). Every handshake must end in the tunnel or the
// failed stage, exactly once, whatever the proxy says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>

#include <boost/asio/error.hpp>

#include "src/netfw/proxy/proxy_base.h"
#include "src/netfw/proxy/proxy_transport.h"

namespace {

using netfw::proxy::ProxyTransport;
namespace stage = netfw::proxy::proxy_struct;

// Serves reads from the input; completions are queued and run one after another by the
// driver, as the I/O thread would, so a long answer read byte by byte does not nest calls.
class ScriptedTransport : public ProxyTransport {
 public:
  ScriptedTransport(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AsyncReadExactly(void* buf, std::size_t n, IoHandler handler) override {
    pending_.push_back([this, buf, n, handler] {
      const size_t take = n <= size_ - pos_ ? n : size_ - pos_;
      if (take) std::memcpy(buf, data_ + pos_, take);
      pos_ += take;
      handler(take == n ? boost::system::error_code() : boost::asio::error::eof, take);
    });
    return true;
  }
  bool AsyncWriteAll(const void*, std::size_t n, IoHandler handler) override {
    pending_.push_back([n, handler] { handler(boost::system::error_code(), n); });
    return true;
  }
  bool AsyncResolveIpv4(const std::string&, ResolveHandler handler) override {
    pending_.push_back([handler] { handler(boost::system::error_code(), Ipv4{10, 1, 2, 3}); });
    return true;
  }
  bool RunOne() {
    if (pending_.empty()) return false;
    auto next = std::move(pending_.front());
    pending_.pop_front();
    next();
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::deque<std::function<void()>> pending_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  static const netfw::enum_ProxyType kinds[] = {netfw::PROXY_TYPE_SOCKS4, netfw::PROXY_TYPE_SOCKS5,
                                                netfw::PROXY_TYPE_HTTP};
  auto proxy = netfw::proxy::CreateProxy(kinds[pick % 3]);
  if (!proxy) abort();
  auto transport = std::make_shared<ScriptedTransport>(data + 1, size - 1);
  proxy->SetConnection(transport);
  proxy->SetProxyInfo("127.0.0.1:1080", (pick & 4) ? "user" : "", (pick & 4) ? "secret" : "");
  proxy->SetDstAddr((pick & 8) ? "quotes.example:8601" : "10.0.0.7:8601");
  int ends = 0;
  proxy->SetStageCallback([&ends](stage::enum_ProxyStageType s) {
    if (s == stage::PROXY_STAGE_ESTABLISHED || s == stage::PROXY_STAGE_FAILED) ++ends;
  });
  proxy->ConnectProxy();
  // Each step reads or writes at least one byte or ends the handshake: the input bounds it.
  for (size_t steps = 0; transport->RunOne(); ++steps) {
    if (steps > 4 * size + 64) abort();
  }
  if (ends != 1) abort();
  return 0;
}
