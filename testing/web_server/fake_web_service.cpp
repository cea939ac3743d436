/*
 * Serves the client's web replies and files locally: Start loads the URL keys, brings the
 * listeners up, publishes the date, statistics and ranking files, fills the reply contexts and
 * last adds a route per served key. Each key's route ends in Answer, which prefers a scripted
 * reply, then a simulator page, then the canned reply. Script and ClearScripts change the scripted
 * replies from test threads while listener threads read them, so that map is guarded by the mutex;
 * the keys and contexts are written by Start alone.
 */
#include "testing/web_server/fake_web_service.h"

#include <optional>
#include <utility>

#include "base/util/md5.h"
#include "testing/web_server/chip_files.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/market_replies.h"
#include "testing/web_server/limit_up_files.h"
#include "testing/web_server/ranking_files.h"
#include "testing/web_server/rotation_files.h"
#include "testing/web_server/sim_pages.h"
#include "testing/web_server/star_chart_files.h"
#include "testing/web_server/stat_publish.h"

namespace qrvl_testing::web {

namespace {

// Hosts that the web listener stands for besides "web".
bool ServedOnWeb(const std::string& token) {
  // Keys with another token get no route here, and Script refuses them by the same test.
  return token == "web" || token == "update";
}

}  // namespace

FakeWebService::FakeWebService(FakeWebServiceOptions options) : options_(std::move(options)) {}

FakeWebService::~FakeWebService() { Stop(); }

bool FakeWebService::Start(std::string* error) {
  std::string why;
  if (!LoadUrlKeys(options_.bundle_path, &keys_, &why)) {
    if (error != nullptr) *error = why;
    return false;
  }
  // The chain stops at the first listener that fails, and Stop then closes whichever did start.
  // With HTTPS off the secure listener is not started, though it still receives its routes below.
  const bool started = web_.Start() && (!options_.https || secure_.Start()) && files_.Start();
  if (!started) {
    if (error != nullptr) *error = "cannot listen on 127.0.0.1";
    Stop();
    return false;
  }
  // Held in a variable because the MD5 announced below must be that of the compressed bytes as
  // published, not of the XML inside.
  const std::string dates =
      GzipForTest(options_.market ? TopTraderDatesXml(*options_.market) : SampleTopTraderDates());
  files_.Publish(kTopTraderDatesPath, dates);
  const std::string exec_dates = GzipForTest(options_.market ? ExecDatesXml(*options_.market) : SampleExecDates());
  files_.Publish(kExecDatesPath, exec_dates);
  // The market pointer may be null here, unlike in the branch below that dereferences it.
  for (const auto& [path, bytes] : StatFilesToPublish(options_.market.get())) files_.Publish(path, bytes);
  if (options_.market) {
    PublishChipFiles(files_, SeededMarketChipYears(options_.market));
    PublishExecStatFiles(files_, options_.market);
    for (auto& [path, text] : FundRankingFilesToPublish(*options_.market)) files_.Publish(path, std::move(text));
    for (auto& [path, text] : LimitUpFilesToPublish(*options_.market)) files_.Publish(path, std::move(text));
    for (auto& [path, text] : StarChartFilesToPublish(*options_.market)) files_.Publish(path, std::move(text));
    files_.Publish(kTodayRatioPath, RatioFileBytes(TodayRatioRecords(*options_.market)));
  } else {
    for (auto& [path, text] : EmptyLiveLimitUpFiles()) files_.Publish(path, std::move(text));
    for (auto& [path, text] : EmptyLiveStarChartFiles()) files_.Publish(path, std::move(text));
  }
  context_.web_base = web_.BaseUrl();
  context_.update_base = web_.BaseUrl();
  context_.secrets = options_.secrets;
  context_.top_trader_md5 = Md5Hex(dates);
  context_.exec_md5 = Md5Hex(exec_dates);
  context_.market = options_.market;
  // Copied once every field is set, so the two contexts differ in web_base alone; update_base
  // stays the HTTP listener in both.
  secure_context_ = context_;
  secure_context_.web_base = options_.https ? secure_.BaseUrl() : web_.BaseUrl();

  for (HttpTestServer* server : {&web_, &secure_}) {
    const bool https = server == &secure_;
    for (const UrlKey& k : keys_) {
      if (!ServedOnWeb(k.token) || k.path.empty()) continue;
      const std::string key = k.key;
      // The handler owns a copy of the key but points back to this service, so the service must
      // outlive its listeners' handlers; the destructor stops them first.
      server->Route(k.path, [this, key, https](const RecordedRequest& r) {
        return Answer(key, r, https);
      });
    }
    HttpReply image;
    image.body = FakeImageBytes();
    image.headers.emplace_back("Content-Type", "image/jpeg");
    server->Route(kLoginBannerImagePath, image);
    server->Route(kExitBannerImagePath, image);
    server->Route(kSecondExitBannerImagePath, image);
    for (auto& [path, page] : SimPageRoutes()) server->Route(path, page);
  }
  return true;
}

void FakeWebService::Stop() {
  web_.Stop();
  secure_.Stop();
  files_.Stop();
}

std::map<std::string, std::string> FakeWebService::Endpoints() const {
  std::map<std::string, std::string> out = {{"web", web_.BaseUrl()},
                                            {"update", web_.BaseUrl()},
                                            {"cdn", files_.BaseUrl(FileHost::kCdn)},
                                            {"source", files_.BaseUrl(FileHost::kSource)}};
  if (!options_.push_url.empty()) out["push"] = options_.push_url;
  return out;
}

std::string FakeWebService::EndpointsIni() const {
  std::string text =
      "; Written for the local simulators; the %{name} tokens of the URL bundle.\n[endpoints]\n";
  // The map sorts by name, so with a push server the lines run cdn, push, source, update, web.
  for (const auto& [name, value] : Endpoints()) text += name + "=" + value + "\n";
  return text;
}

// The pointer leads into keys_ and holds until Start loads them again. The first of several equal
// keys wins.
const UrlKey* FakeWebService::FindKey(const std::string& key) const {
  for (const UrlKey& k : keys_)
    if (k.key == key) return &k;
  return nullptr;
}

bool FakeWebService::Script(const std::string& key, HttpReply reply) {
  const UrlKey* k = FindKey(key);
  if (k == nullptr || !ServedOnWeb(k->token) || k->path.empty()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[key] = std::move(reply);
  return true;
}

void FakeWebService::ClearScripts() {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.clear();
}

// Matched by path, so keys that share a path also share their requests.
std::vector<RecordedRequest> FakeWebService::RequestsFor(const std::string& key, bool https) const {
  const UrlKey* k = FindKey(key);
  if (k == nullptr || k->path.empty()) return {};
  return (https ? secure_ : web_).RequestsTo(k->path);
}

HttpReply FakeWebService::Answer(const std::string& key, const RecordedRequest& request,
                                 bool https) {
  {
    // The scripted reply is copied under the lock; the block ends before the other replies are
    // made, so building those does not hold up Script or other requests.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = scripts_.find(key);
    if (it != scripts_.end()) return it->second;
  }
  if (std::optional<HttpReply> page = SimPageFor(key, request)) return *page;
  return CannedReply(key, request, https ? secure_context_ : context_);
}

}  // namespace qrvl_testing::web
