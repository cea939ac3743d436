#pragma once
// Process-wide libcurl set-up: initialises libcurl once, owns the share handle through which
// every transfer of the process shares one DNS cache, and names the certificate bundle that
// HTTPS peers are checked against.
//
// Thread safety: Instance() is safe from any thread (one-time creation, atomic counter). The
// share handle's locks are taken by libcurl itself. SetCaBundlePathForTesting must run before
// transfers start.

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace netfw::http {

class CurlGlobal {
 public:
  // Creates the object on first call; every call counts one request.
  static CurlGlobal& Instance();

  CURLSH* share() const { return share_; }
  // Current value of the request counter (the sequence number of the last Instance call).
  int32_t request_counter() const { return counter_.load(); }
  // Path of "cacert.pem" beside the executable (UTF-8).
  std::string ca_bundle_path() const;
  // Points every new transfer at a certificate bundle; empty restores the default.
  static void SetCaBundlePathForTesting(const std::string& path);

  // Sets the certificate options on a transfer: the bundle beside the executable when that
  // file exists, else the system's bundle. Peers are always checked.
  void ApplyCertificateOptions(CURL* curl) const;
  // Sets the share handle and the DNS cache lifetime.
  void ApplyShareOptions(CURL* curl) const;

  CurlGlobal(const CurlGlobal&) = delete;
  CurlGlobal& operator=(const CurlGlobal&) = delete;

 private:
  CurlGlobal();
  ~CurlGlobal();

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
  static void Unlock(CURL*, curl_lock_data data, void* self);

  CURLSH* share_ = nullptr;
  std::mutex locks_[6];
  std::atomic<int32_t> counter_{0};
  std::string default_ca_path_;
};

}  // namespace netfw::http
