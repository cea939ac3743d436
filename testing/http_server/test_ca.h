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

TestCa MakeTestCa();

}  // namespace qrvl_testing
