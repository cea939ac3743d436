#include "push/push_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/netfw_adapter/netfw_adapter_hooks.h"
#include "shell/ui_signals.h"
#include <zlib.h>

#include "base/crypto/base64.h"
#include "base/sys/system_identity.h"
#include "base/task/app_loops.h"
#include "base/task/task.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "push/msg_center.h"
#include "push/sio/tests/sio_test_support.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/http_server/scripted_tcp_server.h"
#include "testing/push_server/push_server.h"

namespace {

using qrvl_testing::PushServer;

constexpr const char* kNsp = "/client";
constexpr const char* kMac = "001a2b3c4d5e";
const std::wstring kToken42 = L"tok\u4EE4\u724C42";  // GBK C1EE C5C6 in the middle
const std::wstring kToken43 = L"tok43";

std::string Base64Of(const std::string& text) {
  std::string out;
  Base64Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &out);
  return out;
}

std::string TextOfBase64(const std::string& text) {
  std::vector<uint8_t> buffer(text.size() + 1);
  size_t capacity = text.size();
  Base64DecodeToBuffer(text.data(), text.size(), buffer.data(), &capacity);
  return std::string(reinterpret_cast<const char*>(buffer.data()), capacity);
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `png` with a private ancillary chunk of `size` bytes before its end chunk: still a valid
// picture, and large enough that a download arrives in many writes.
std::string LargePicture(const std::string& png, char fill, size_t size) {
  std::string data(size, fill);
  std::string chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>((size >> shift) & 0xFF));
  const std::string typed = "prVt" + data;
  chunk += typed;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>((crc >> shift) & 0xFF));
  const size_t end = png.size() - 12;  // the IEND chunk
  return png.substr(0, end) + chunk + png.substr(end);
}

// Hears the message centre; every call not made on the UI thread is noted as such.
class CentreLog final : public IPushMsgData, public IPushMsgUI, public IPushRemoteLoginUI {
 public:
  explicit CentreLog(std::thread::id ui) : ui_(ui) {}
  void OnPushMsg(const CStringA& text) override { Note("push:" + std::string(text.GetString())); }
  void OnUnReadMsg(bool has_unread, const std::string& text) override {
    Note(std::string("unread:") + (has_unread ? "1:" : "0:") + text);
  }
  void OnRemoteLogin() override { Note("remote"); }
  std::vector<std::string> calls;

 private:
  void Note(const std::string& what) {
    calls.push_back(std::this_thread::get_id() == ui_ ? what : "off-ui-thread " + what);
  }
  std::thread::id ui_;
};

class PushServiceTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    sys_identity::SetMacSourceForTesting(
        [] { return std::vector<std::string>{std::string("\x00\x1A\x2B\x3C\x4D\x5E", 6)}; });
    sys_identity::ResetCachesForTesting();
    AppFixture::SetUp();
    if (HasFatalFailure()) return;
    push_ = std::make_unique<PushServer>();
    ASSERT_TRUE(push_->Start());
    const std::filesystem::path config = std::filesystem::path(TempDir()) / "home" / "config";
    std::filesystem::create_directories(config);
    std::ofstream(config / "push.ini") << "[push]\npush_url=" << push_->BaseUrl() << "\n";
    LogIn(42, kToken42);
    centre_ = std::make_unique<CentreLog>(ui_thread());
    MsgCenter::GetInstance()->RegisterPushMsgHandler(1, centre_.get());
    MsgCenter::GetInstance()->AddPushMsgUI(centre_.get());
    MsgCenter::GetInstance()->AddRemoteLoginUI(centre_.get());
    service_ = velk_push::PushService::GetInstance();
    ASSERT_TRUE(service_->Init());
    ASSERT_EQ(push_->BaseUrl(), service_->push_url());
    GetUserLoginSignal().emit(5);
    ASSERT_TRUE(push_->WaitForClients(1));
    ASSERT_TRUE(push_->WaitForNamespace(push_->Clients()[0].id, kNsp));

    const std::string dir = "/push/";
    for (const char* name : {"icon_warning.png", "icon_error.png"})
      pictures_.push_back(LargePicture(ReadBytes(std::filesystem::path(SourceDir()) / "res/skin/msgbox" / name),
                                       name[5], 512 * 1024));
    web_service().web().Route(dir + "one.png", qrvl_testing::HttpReply::File(pictures_[0]));
    web_service().web().Route(dir + "two.png", qrvl_testing::HttpReply::File(pictures_[1]));
    web_service().web().Route(dir + "missing.png", qrvl_testing::HttpReply::Text("gone", 404));
    qrvl_testing::HttpReply cut = qrvl_testing::HttpReply::File(pictures_[1]);
    cut.cut_body_at = pictures_[1].size() / 2;
    web_service().web().Route(dir + "cut.png", cut);
    web_service().web().Route(dir + "text.png", qrvl_testing::HttpReply::File(std::string(300, 'x')));
  }

  void TearDown() override {
    service_ = nullptr;
    velk_push::PushService::ReleaseInstance();
    if (centre_) {
      MsgCenter::GetInstance()->UnregisterPushMsgHandler(centre_.get());
      MsgCenter::GetInstance()->RemovePushMsgUI(centre_.get());
      MsgCenter::GetInstance()->RemoveRemoteLoginUI(centre_.get());
    }
    if (push_) push_->Stop();
    AppFixture::TearDown();
    sys_identity::SetMacSourceForTesting(nullptr);
    sys_identity::ResetCachesForTesting();
  }

  static void LogIn(int32_t id, const std::wstring& token) {
    LoginUserRecord user;
    user.userId = id;
    user.centralToken = token;
    UserDataMgr::GetInstance().SetLoginUser(user, 1, true, L"", L"", false);
  }

  std::string PictureUrl(const std::string& name) { return web_service().web().Url("/push/" + name); }

  int PushText(const std::string& json) { return push_->Push(kNsp, "push_event", Base64Of(json)); }

  // Pushes `payload` (already encoded) and then an alert for the current user that takes the
  // same road (client thread, logic thread, UI thread); once the alert arrived, whatever the
  // payload caused has arrived too. Returns the calls before the alert.
  std::vector<std::string> CallsOf(const std::string& payload, int32_t user = 42) {
    const std::string marker = "{\"messageId\":\"end" + std::to_string(++markers_) +
                               "\",\"sendType\":1,\"body\":{\"msgType\":\"1\",\"alertType\":0,\"userId\":" +
                               std::to_string(user) + "}}";
    centre_->calls.clear();
    EXPECT_GE(push_->Push(kNsp, "push_event", payload), 1);
    EXPECT_GE(PushText(marker), 1);
    const std::string end = "push:" + marker;
    const bool arrived = RunUntil([&] { return !centre_->calls.empty() && centre_->calls.back() == end; });
    EXPECT_TRUE(arrived) << "the closing alert did not arrive";
    std::vector<std::string> calls = centre_->calls;
    if (arrived) calls.pop_back();
    return calls;
  }

  std::filesystem::path Picture() const { return std::filesystem::path(WideToUtf8(velk_push::PushService::PicturePath())); }
  // The picture's folder holds the picture and whatever a download left there.
  size_t FilesBesideThePicture() const {
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Picture().parent_path())) {
      (void)entry;
      ++files;
    }
    return files;
  }

  std::unique_ptr<PushServer> push_;
  std::unique_ptr<CentreLog> centre_;
  async_task::scoped_refptr<velk_push::PushService> service_;
  std::vector<std::string> pictures_;
  int markers_ = 0;
};

TEST_F(PushServiceTest, TheSessionStartsOnTheLogicThreadWithTheUsersQueryAndSubscribesOnce) {
  sio_test::SioLogCapture log;
  // The logic thread's id, asked of the thread itself.
  std::promise<std::thread::id> logic;
  async_task::AppLoops::logic_proxy()->PostTask(
      std::make_unique<async_task::FunctionTask>([&] { logic.set_value(std::this_thread::get_id()); }));
  EXPECT_EQ(logic.get_future().get(), service_->StartThreadForTesting());
  EXPECT_NE(ui_thread(), service_->StartThreadForTesting());

  const qrvl_testing::PushClientRecord client = push_->Clients()[0];
  const std::pair<const char*, std::string> expected[] = {
      {"accessKeyID", ""},          {"accessKeySecret", ""},      {"userId", "42"},
      {"userToken", "tok\xC1\xEE\xC5\xC6" "42"}, {"clientId", kMac}, {"clientType", "3"},
      {"clientChildType", "3"},     {"clientVersion", "3,5,5,0"},
  };
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(client.query.count(key)) << key;
    EXPECT_EQ(value, TextOfBase64(client.query.at(key))) << key;
  }
  EXPECT_EQ((std::vector<std::string>{"/", kNsp}), client.namespaces);
  // Two sockets opened and each subscribed, yet a message arrives once.
  const std::string json = "{\"messageId\":1,\"sendType\":1,\"body\":{\"msgType\":\"2\",\"userId\":42}}";
  EXPECT_EQ((std::vector<std::string>{"unread:1:" + json}), CallsOf(Base64Of(json)));
}

TEST_F(PushServiceTest, ThePushAddressComesFromPushIniElseFromTheEndpoint) {
  const std::filesystem::path ini = std::filesystem::path(TempDir()) / "other_push.ini";
  struct Case {
    const char* file;  // null: no file
    const char* url;
  };
  const Case cases[] = {
      {nullptr, "http://127.0.0.1:1"},
      {"[push]\nother=1\n", "http://127.0.0.1:1"},
      {"[push]\npush_url=https://push.example:8443\n", "https://push.example:8443"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(ini);
    if (c.file) std::ofstream(ini) << c.file;
    ASSERT_TRUE(service_->Init(Utf8ToWide(ini.string()), L"http://127.0.0.1:1"));
    EXPECT_EQ(c.url, service_->push_url()) << (c.file ? c.file : "no file");
  }
}

TEST_F(PushServiceTest, InitJoinsTheMessageCentreToTheLoginSignalAndTheNetworkAdapter) {
  struct UserWitness : IUserChanged {
    void OnUserChanged() override { ++heard; }
    int heard = 0;
  } witness;
  MsgCenter::GetInstance()->AddUserChanged(&witness);
  GetUserLoginSignal().emit(7);
  EXPECT_EQ(1, witness.heard);
  GetUserLoginSignal().emit(2);
  EXPECT_EQ(1, witness.heard);
  const netfw::NetfwAdapterHooks hooks = netfw::GetNetfwAdapterHooks();
  ASSERT_TRUE(hooks.notify_user_changed);
  hooks.notify_user_changed();
  EXPECT_EQ(2, witness.heard);
  service_->DisconnectLoginSignal();
  GetUserLoginSignal().emit(5);
  EXPECT_EQ(2, witness.heard);
  MsgCenter::GetInstance()->RemoveUserChanged(&witness);
}

TEST_F(PushServiceTest, MessagesByTable) {
  const std::string one = PictureUrl("one.png");
  auto msg = [](const std::string& body) {
    return "{\"messageId\":\"m\",\"sendType\":1,\"body\":" + body + "}";
  };
  struct Case {
    std::string payload;  // as pushed (Base64 unless said)
    const char* line;     // a log line it leaves, or null
    std::vector<std::string> calls;
  };
  auto b = [](const std::string& json) { return Base64Of(json); };
  const std::string picture = msg("{\"msgType\":\"1\",\"imgUrl\":[\"" + one + "\"],\"msgTitle\":\"t\"}");
  const std::string alert = msg("{\"msgType\":\"1\",\"alertType\":3,\"clientChildTypeList\":[1,3],\"userId\":42}");
  const std::string unread = msg("{\"msgType\":\"2\",\"userId\":42}");
  const Case cases[] = {
      {"abc", "base64 string less than 4, too short: abc", {}},
      {"YWJj", "velk_push::PushService::PushCallback|reader parse error.", {}},
      {b(msg("{\"msgType\":1,\"imgUrl\":[\"" + one + "\"]}")), "PushCallback|parse exception:", {}},
      {b(picture), "OnPopWindowMsgAsync|DownloadFile ok", {"push:" + picture}},
      {b(msg("{\"msgType\":\"1\",\"imgUrl\":\"" + one + "\"}")), "PushCallback|imgUrl is empty.", {}},
      {b(alert), "PushCallback|before download pic.", {"push:" + alert}},
      {b(msg("{\"msgType\":\"1\",\"alertType\":3,\"clientChildTypeList\":[1,2],\"userId\":42}")), nullptr, {}},
      {b(msg("{\"msgType\":\"1\",\"alertType\":3,\"userId\":42}")), nullptr, {}},
      {b(msg("{\"msgType\":\"1\",\"alertType\":6,\"clientChildTypeList\":[3],\"userId\":42}")), nullptr, {}},
      {b(msg("{\"msgType\":\"1\",\"alertType\":1}")), nullptr, {}},
      {b(unread), nullptr, {"unread:1:" + unread}},
      {b(msg("{\"msgType\":\"2\",\"userId\":43}")), nullptr, {}},
      {b(msg("{\"msgType\":\"3\",\"userId\":42}")), nullptr, {"remote"}},
      {b(msg("{\"msgType\":\"3\",\"userId\":42,\"clientDeviceId\":\"" + std::string(kMac) + "\"}")), nullptr, {}},
      {b("{\"messageId\":1,\"sendType\":1}"), "no body or no messageId or no sendType", {}},
      {b("{\"sendType\":1,\"body\":{\"msgType\":\"2\",\"userId\":42}}"), "no body or no messageId or no sendType", {}},
      {b("{\"messageId\":1,\"body\":{\"msgType\":\"2\",\"userId\":42}}"), "no body or no messageId or no sendType", {}},
      {b(msg("{\"msgType\":\"9\",\"userId\":42}")), nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload + " = " + TextOfBase64(c.payload));
    sio_test::SioLogCapture log;
    EXPECT_EQ(c.calls, CallsOf(c.payload));
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    }
    // The decoded text is logged, the handshake's token never is.
    if (c.payload.size() > 3) {
      EXPECT_TRUE(log.Contains("push base64 decode:" + TextOfBase64(c.payload))) << log.Joined();
    }
    EXPECT_FALSE(log.Contains(WideToAnsi(kToken42))) << log.Joined();
  }
}

TEST_F(PushServiceTest, ABrokenOrForeignPictureKeepsTheLastOneAndShowsNothing) {
  const std::string good = "{\"messageId\":1,\"sendType\":1,\"body\":{\"msgType\":\"1\",\"imgUrl\":[\"" +
                           PictureUrl("one.png") + "\"]}}";
  ASSERT_EQ((std::vector<std::string>{"push:" + good}), CallsOf(Base64Of(good)));
  ASSERT_EQ(pictures_[0], ReadBytes(Picture()));
  struct Case {
    std::string url;
    const char* line;
    bool fetched;
  };
  const Case cases[] = {
      {PictureUrl("missing.png"), "DownloadFile failed", true},
      {PictureUrl("cut.png"), "DownloadFile failed", true},
      {PictureUrl("text.png"), "DownloadFile failed", true},
      {"file:///etc/passwd", "not a web link, not fetched", false},
      {"ftp://127.0.0.1/push/one.png", "not a web link, not fetched", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    sio_test::SioLogCapture log;
    const size_t requests = web_service().web().RequestCount();
    const std::string json = "{\"messageId\":1,\"sendType\":1,\"body\":{\"msgType\":\"1\",\"imgUrl\":[\"" + c.url + "\"]}}";
    EXPECT_TRUE(CallsOf(Base64Of(json)).empty());
    EXPECT_TRUE(log.Contains(c.line)) << log.Joined();
    EXPECT_EQ(c.fetched, web_service().web().RequestCount() > requests);
    EXPECT_EQ(pictures_[0], ReadBytes(Picture()));
  }
  EXPECT_EQ(1u, FilesBesideThePicture());  // nothing half-written is left beside it
}

// A picture past the 16 MiB limit is stopped during the transfer, not fetched whole and then
// thrown away: a body that never ends is cut off near the limit, one announced at 900 MiB is
// refused before its body. Nothing of either is kept and the last picture stays.
TEST_F(PushServiceTest, APictureOverTheLimitIsStoppedInTheTransferAndNothingIsKept) {
  const std::string good = "{\"messageId\":1,\"sendType\":1,\"body\":{\"msgType\":\"1\",\"imgUrl\":[\"" +
                           PictureUrl("one.png") + "\"]}}";
  ASSERT_EQ((std::vector<std::string>{"push:" + good}), CallsOf(Base64Of(good)));
  constexpr size_t kLimit = size_t{16} << 20;
  struct Case {
    const char* what;
    const char* head;
    size_t most_sent;  // what the server may have written before the client let go
  };
  const Case cases[] = {
      // The socket buffers on both ends hold a few MiB past what the client took.
      {"no length, endless", "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n",
       kLimit + (size_t{8} << 20)},
      {"900 MiB announced", "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 943718400\r\n\r\n",
       size_t{8} << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<size_t> sent{0};
    const std::string head = c.head;
    qrvl_testing::ScriptedTcpServer server([&sent, head](qrvl_testing::ScriptedTcpServer::Peer& peer) {
      peer.ReadRequestHead();
      if (!peer.Write(head)) return;
      const std::string chunk(64 * 1024, 'p');
      while (peer.Write(chunk)) sent.fetch_add(chunk.size());
    });
    ASSERT_TRUE(server.Start());
    sio_test::SioLogCapture log;
    const std::string json = "{\"messageId\":1,\"sendType\":1,\"body\":{\"msgType\":\"1\",\"imgUrl\":[\"" +
                             server.Url("/push/huge.png") + "\"]}}";
    EXPECT_TRUE(CallsOf(Base64Of(json)).empty());
    EXPECT_TRUE(log.Contains("picture not fetched")) << log.Joined();
    server.Stop();
    EXPECT_EQ(1u, server.ConnectionCount());
    EXPECT_LT(sent.load(), c.most_sent);
    EXPECT_EQ(pictures_[0], ReadBytes(Picture()));
    EXPECT_EQ(1u, FilesBesideThePicture());
  }
}

TEST_F(PushServiceTest, AReaderOfThePictureAlwaysSeesOneWholePicture) {
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const std::string bytes = ReadBytes(Picture());
      if (bytes.empty()) continue;  // not written yet
      ++reads;
      if (bytes != pictures_[0] && bytes != pictures_[1]) ++torn;
    }
  });
  const int kPictures = 8;
  std::vector<std::string> sent;
  for (int i = 0; i < kPictures; ++i) {
    sent.push_back("{\"messageId\":" + std::to_string(i) + ",\"sendType\":1,\"body\":{\"msgType\":\"1\",\"imgUrl\":[\"" +
                   PictureUrl(i % 2 ? "two.png" : "one.png") + "\"]}}");
    EXPECT_GE(PushText(sent.back()), 1);
  }
  EXPECT_TRUE(RunUntil([&] { return centre_->calls.size() >= static_cast<size_t>(kPictures); }));
  stop = true;
  reader.join();
  EXPECT_EQ(0, torn.load()) << "of " << reads.load() << " reads";
  EXPECT_EQ(pictures_[1], ReadBytes(Picture()));
}

TEST_F(PushServiceTest, TheSessionFollowsTheUser) {
  sio_test::SioLogCapture log;
  auto starts = [&] {
    size_t n = 0;
    for (const std::string& line : log.Lines()) n += line.find("PushService::Startstart....") != std::string::npos;
    return n;
  };
  // The same user with the same token keeps the one connection.
  GetUserLoginSignal().emit(5);
  ASSERT_TRUE(RunUntil([&] { return starts() >= 1; }));
  EXPECT_EQ(1, push_->HandshakeCount());
  EXPECT_TRUE(push_->Clients()[0].connected);

  // Another user: the old link closes and one with the new query opens.
  LogIn(43, kToken43);
  GetUserLoginSignal().emit(5);
  const int first = push_->Clients()[0].id;
  ASSERT_TRUE(push_->WaitForDisconnect(first));
  ASSERT_TRUE(push_->WaitForClients(2));
  const qrvl_testing::PushClientRecord second = push_->Clients()[1];
  EXPECT_EQ("43", TextOfBase64(second.query.at("userId")));
  EXPECT_EQ("tok43", TextOfBase64(second.query.at("userToken")));
  ASSERT_TRUE(push_->WaitForNamespace(second.id, kNsp));
  const std::string for43 = "{\"messageId\":1,\"sendType\":1,\"body\":{\"msgType\":\"2\",\"userId\":43}}";
  const std::string for42 = "{\"messageId\":2,\"sendType\":1,\"body\":{\"msgType\":\"2\",\"userId\":42}}";
  EXPECT_EQ((std::vector<std::string>{"unread:1:" + for43}), CallsOf(Base64Of(for43), 43));
  EXPECT_TRUE(CallsOf(Base64Of(for42), 43).empty());

  // Logged out: the link closes and none opens.
  LogIn(-1, L"");
  GetUserLoginSignal().emit(5);
  ASSERT_TRUE(push_->WaitForDisconnect(second.id));
  ASSERT_TRUE(RunUntil([&] { return starts() >= 3 && service_->SessionCountForTesting() == 0; }));
  EXPECT_EQ(2, push_->HandshakeCount());
}

TEST_F(PushServiceTest, AfterADroppedLinkTheSessionReconnectsAndHearsEachMessageOnce) {
  sio_test::SioLogCapture log;
  ASSERT_GE(push_->DropAll(), 1);
  ASSERT_TRUE(push_->WaitForClients(2));
  ASSERT_TRUE(push_->WaitForNamespace(push_->Clients()[1].id, kNsp));
  EXPECT_TRUE(log.Contains("socket io close reason:close_reason_drop")) << log.Joined();
  const std::string json = "{\"messageId\":7,\"sendType\":1,\"body\":{\"msgType\":\"3\",\"userId\":42}}";
  EXPECT_EQ((std::vector<std::string>{"remote"}), CallsOf(Base64Of(json)));
  // The namespace socket opened again (before its first event) and subscribed again.
  EXPECT_TRUE(log.Contains("subscribe:namespace=client, topic=push_event")) << log.Joined();
}

TEST_F(PushServiceTest, ReleasingTheServiceEndsTheLinkAndRevokesQueuedSteps) {
  const int client = push_->Clients()[0].id;
  // Hold the logic thread so that a picture step waits in its queue across the release.
  std::promise<void> go;
  std::shared_future<void> gate = go.get_future().share();
  async_task::AppLoops::logic_proxy()->PostTask(std::make_unique<async_task::FunctionTask>([gate] { gate.wait(); }));
  const std::string alert = "{\"messageId\":1,\"sendType\":1,\"body\":{\"msgType\":\"1\",\"alertType\":0,\"userId\":42}}";
  velk_push::PushService::PushCallback(alert);
  service_ = nullptr;
  velk_push::PushService::ReleaseInstance();
  // The session is gone with its thread: the server saw the link end.
  EXPECT_TRUE(push_->WaitForDisconnect(client));
  go.set_value();
  // Drain the logic thread, then the UI loop: the queued step did nothing.
  std::promise<void> drained;
  async_task::AppLoops::logic_proxy()->PostTask(
      std::make_unique<async_task::FunctionTask>([&] { drained.set_value(); }));
  drained.get_future().wait();
  bool ui_drained = false;
  async_task::AppLoops::ui_proxy()->PostTask(std::make_unique<async_task::FunctionTask>([&] { ui_drained = true; }));
  ASSERT_TRUE(RunUntil([&] { return ui_drained; }));
  EXPECT_TRUE(centre_->calls.empty());
  // A message that arrives afterwards finds no service.
  velk_push::PushService::PushCallback(alert);
  ui_drained = false;
  async_task::AppLoops::ui_proxy()->PostTask(std::make_unique<async_task::FunctionTask>([&] { ui_drained = true; }));
  ASSERT_TRUE(RunUntil([&] { return ui_drained; }));
  EXPECT_TRUE(centre_->calls.empty());
}

TEST_F(PushServiceTest, AStepForAThreadThatEndedIsDroppedNotRunOnTheNetworkThread) {
  sio_test::SioLogCapture log;
  async_task::AppLoops::ClearLoops();
  const std::string unread = "{\"messageId\":1,\"sendType\":1,\"body\":{\"msgType\":\"2\",\"userId\":42}}";
  const std::string alert = "{\"messageId\":2,\"sendType\":1,\"body\":{\"msgType\":\"1\",\"alertType\":0,\"userId\":42}}";
  ASSERT_GE(PushText(unread), 1);
  ASSERT_GE(PushText(alert), 1);
  const auto dropped = [&] {
    return log.Contains("UI thread not running, step dropped") && log.Contains("logic thread not running, step dropped");
  };
  // No loop runs any more: wait on the log itself, bounded.
  for (int i = 0; i < 2000 && !dropped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(dropped()) << log.Joined();
  EXPECT_TRUE(centre_->calls.empty());
}

}  // namespace
