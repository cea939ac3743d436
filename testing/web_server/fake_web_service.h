#pragma once
// The local stand-in for the client's web services and file hosts: a web listener that answers
// every key of the URL bundle on the key's own path, the same routes on an HTTPS listener (its
// test CA in CaFile()), the updater's version query and releases on both (UpdateService), and
// the CDN and source file hosts (FileHosts). A key answers with its
// canned simulator reply until a test scripts another reply for it (status, body, delay, a close
// in mid-body, chunks...). Every request is recorded per listener.
//
// Thread safety: every method may be called from any thread between Start and Stop.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testing/http_server/http_test_server.h"
#include "testing/web_server/canned_replies.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/update_service.h"
#include "testing/web_server/url_keys.h"

namespace qrvl_testing::web {

struct FakeWebServiceOptions {
  std::string bundle_path;  // the URL bundle whose keys are served
  WebSecrets secrets;
  bool https = true;
  // The push server's base URL (testing/push_server), listed as "push" in the endpoints; empty
  // lists none. The web listener serves no push route of its own.
  std::string push_url;
  // The whole seeded market the replies that have a market form are made from; none: the canned
  // replies alone.
  std::shared_ptr<const market::MarketModel> market;
};

class FakeWebService {
 public:
  explicit FakeWebService(FakeWebServiceOptions options);
  ~FakeWebService();
  FakeWebService(const FakeWebService&) = delete;
  FakeWebService& operator=(const FakeWebService&) = delete;

  // Reads the bundle, routes its keys and starts the listeners; false with |error| on failure.
  bool Start(std::string* error);
  void Stop();

  // The endpoints file's values: "web" and "update" name the web listener, "cdn" and "source"
  // the file hosts, "push" the push server when the options name one.
  std::map<std::string, std::string> Endpoints() const;
  // "[endpoints]" followed by one "name=value" line per endpoint.
  std::string EndpointsIni() const;

  const std::vector<UrlKey>& keys() const { return keys_; }
  const UrlKey* FindKey(const std::string& key) const;

  // Replaces the canned reply of |key| until ClearScripts; false for a key that is not served.
  bool Script(const std::string& key, HttpReply reply);
  void ClearScripts();

  // Requests that reached |key|'s route on the HTTP (or HTTPS) listener.
  std::vector<RecordedRequest> RequestsFor(const std::string& key, bool https = false) const;

  HttpTestServer& web() { return web_; }
  HttpTestServer& secure() { return secure_; }
  FileHosts& files() { return files_; }
  // The updater's version query and releases, on the web listener (the "update" endpoint) and
  // on the HTTPS listener.
  UpdateService& updates() { return updates_; }
  UpdateService& secure_updates() { return secure_updates_; }
  const WebSecrets& secrets() const { return options_.secrets; }
  // Paths of the top-trader and executives' dates files on the file hosts. Their MD5 replies
  // announce the MD5 of what is published there; a test that publishes other bytes scripts
  // the MD5 reply too.
  static constexpr const char* kTopTraderDatesPath = "/hero/Hero_Stock_Dates.xml.gz";
  static constexpr const char* kExecDatesPath = "/manage/Manage_Stock_Dates.xml.gz";

 private:
  HttpReply Answer(const std::string& key, const RecordedRequest& request, bool https);

  const FakeWebServiceOptions options_;
  std::vector<UrlKey> keys_;
  HttpTestServer web_;
  HttpTestServer secure_{HttpTestServer::Scheme::kHttps};
  FileHosts files_;
  UpdateService updates_{&web_};
  UpdateService secure_updates_{&secure_};
  CannedContext context_;
  CannedContext secure_context_;
  mutable std::mutex mutex_;
  std::map<std::string, HttpReply> scripts_;
};

}  // namespace qrvl_testing::web
