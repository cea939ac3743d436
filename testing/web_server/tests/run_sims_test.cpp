// testing/run-sims as a new user starts it: the simulators come up on free ports, the settings
// files point at them, and Ctrl-C stops them all.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testing/child_program.h"
#include "testing/framed_server/blocking_socket.h"

namespace qrvl_testing::web {
namespace {

// The script as a child in a process group of its own, its output on a pipe.
class Script : public ChildProgram {
 public:
  explicit Script(const std::string& home)
      : ChildProgram({std::string(QRVL_SOURCE_DIR) + "/testing/run-sims"}, ScriptOptions(home)) {}

 private:
  static Options ScriptOptions(const std::string& home) {
    Options options;
    // The whole market's files take the web simulator over a minute to write in a sanitizer build
    // on a loaded 2-core machine; the bound is for a server that hangs, not a slow one.
    options.env = {"QRVL_SIMS_HOME=" + home, "QRVL_SIMS_WAIT_S=200",
                   std::string("QRVL_FAKE_WEB_SERVER=") + QRVL_FAKE_WEB_SERVER,
                   std::string("QRVL_FAKE_QUOTE_SERVER=") + QRVL_FAKE_QUOTE_SERVER,
                   std::string("QRVL_FAKE_PUSH_SERVER=") + QRVL_FAKE_PUSH_SERVER};
    options.own_process_group = true;
    return options;
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Accepts(uint16_t port) {
  const int fd = ConnectTo("127.0.0.1", port);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

TEST(RunSimsTest, StartsTheSimulatorsWritesTheSettingsAndStopsOnCtrlC) {
  std::string home = ::testing::TempDir() + "run_sims_XXXXXX";
  ASSERT_NE(mkdtemp(&home[0]), nullptr);
  Script script(home);
  ASSERT_TRUE(script.started());
  std::map<std::string, std::string> said;
  std::vector<std::string> settings;
  for (std::string line = script.ReadLine(); !line.empty(); line = script.ReadLine()) {
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      if (line.compare(0, colon, "settings") == 0) settings.push_back(value);
      said[line.substr(0, colon)] = value;
    }
    if (line == "Ctrl-C stops them all.") break;
  }
  ASSERT_EQ(1u, said.count("web port")) << "the script did not come up";
  const uint16_t web_port = static_cast<uint16_t>(std::stoi(said["web port"]));
  const uint16_t quote_port = static_cast<uint16_t>(std::stoi(said["quote port"]));
  ASSERT_EQ(1u, said.count("push port"));
  const uint16_t push_port = static_cast<uint16_t>(std::stoi(said["push port"]));
  EXPECT_TRUE(Accepts(web_port));
  EXPECT_TRUE(Accepts(quote_port));
  EXPECT_TRUE(Accepts(push_port));
  // The updater's version query is served by the web listener that "update=" names.
  EXPECT_EQ(said["update"].rfind("http://127.0.0.1:" + std::to_string(web_port) +
                                     "/client/queryClientVersion.htm", 0),
            0u);
  EXPECT_EQ((std::vector<std::string>{home + "/config/endpoints.ini", home + "/config/server.ini"}),
            settings);
  const std::string endpoints = ReadAll(home + "/config/endpoints.ini");
  EXPECT_NE(std::string::npos,
            endpoints.find("web=http://127.0.0.1:" + std::to_string(web_port) + "\n"));
  // The push endpoint names the push server, no longer the web listener.
  EXPECT_NE(std::string::npos,
            endpoints.find("push=http://127.0.0.1:" + std::to_string(push_port) + "\n"));
  for (const char* name : {"cdn=http://127.0.0.1:", "source=http://127.0.0.1:", "update="})
    EXPECT_NE(std::string::npos, endpoints.find(name)) << name;
  const std::string server_ini = ReadAll(home + "/config/server.ini");
  EXPECT_NE(std::string::npos, server_ini.find("port1=" + std::to_string(quote_port) + "\n"));
  EXPECT_EQ(std::string::npos, server_ini.find("port1=8601"));
  EXPECT_TRUE(std::filesystem::exists(home + "/data/data_file_list.xml"));

  const pid_t group = script.pid();  // the script's own process group, its simulators in it
  script.Interrupt();
  EXPECT_EQ("simulators stopped", script.ReadLine());
  EXPECT_EQ(0, script.Wait());
  // The simulators are gone: nothing of the group is left. (Their ports are no witness: on a
  // busy machine another program may take a freed port at once.)
  errno = 0;
  EXPECT_EQ(-1, ::kill(-group, 0));
  EXPECT_EQ(ESRCH, errno);
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace qrvl_testing::web
