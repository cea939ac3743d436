#pragma once
// A certificate authority made at test time, and a server certificate it signs for
// 127.0.0.1 and "localhost", so HTTPS tests check a real chain without any file in the repo.
//
// Thread safety: MakeTestCa may be called from any thread; the result is a plain value.

#include <string>

namespace qrvl_testing {

struct TestCa {
  std::string ca_cert_pem;
  std::string server_cert_pem;
  std::string server_key_pem;
  bool ok = false;
};

// The names the server certificate is made for.
constexpr char kTestServerNames[] = "IP:127.0.0.1,DNS:localhost";

TestCa MakeTestCa();
// The same with other subject alternative names ("DNS:other.test"), for tests of the host check.
TestCa MakeTestCa(const std::string& server_names);

}  // namespace qrvl_testing
