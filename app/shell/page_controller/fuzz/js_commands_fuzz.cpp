// libFuzzer entry for the pages' JavaScript commands: the input's first line is the command
// name, the rest its JSON. The controller has no page area (so no window opens) and its page
// calls from a control of an allowed host, over a scratch database, so "db.operation" runs the
// fuzzed statement behind its fences. Nothing may throw out, read out of bounds or meet
// undefined behaviour.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/page_controller/main_panel_controller.h"
#include "platform/formulacore/sqlite3/sqlite3_db.h"
#include "web/own_web_hosts.h"

namespace {

class FuzzWebControl : public CCefWebUI {
 public:
  void ExecuteJavaScript(const std::string& script) override { last_ = script; }
  std::string GetPageUrl() const override { return "http://127.0.0.1:18080/fuzz"; }

 private:
  std::string last_;
};

struct Harness {
  Harness() {
    char pattern[] = "/tmp/qrvl_fuzz_pagectl_XXXXXX";
    dir = mkdtemp(pattern) ? pattern : "/tmp";
    std::filesystem::create_directories(dir + "/userinfo");
    fc::SQLite3DB db;
    if (db.open(dir + "/userinfo/u.dat")) db.execDML("create table if not exists notes(a text);");
    WebDbSettings settings;
    settings.workDir = dir + "/";
    settings.databases = {{"userinfo", "userinfo/u.dat"}};
    settings.allowedHosts = {"127.0.0.1:18080"};
    SetOwnWebHostsForTesting({"127.0.0.1:18080"});
    sql = new SqliteOperator(settings);
    MainPanelController::Services services;
    services.sqlOperator = sql;
    controller = new MainPanelController(&mainPanel, services);
    controller->AddRef();
  }
  std::string dir;
  SqliteOperator* sql = nullptr;
  DuiLib::CControlUI mainPanel;
  FuzzWebControl control;
  MainPanelController* controller = nullptr;
};

Harness& Get() {
  static Harness* harness = new Harness();  // kept to process exit
  return *harness;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  cefrel::JsonInfo info;
  info.cmdline = input.substr(0, newline);
  info.callbackid = "fuzz";
  info.origin = "http://127.0.0.1:18080";  // the fuzz control's own frame
  info.jsoncode = newline == std::string::npos ? std::string() : input.substr(newline + 1);
  Harness& h = Get();
  h.controller->OnjsCallback(info, &h.control);
  return 0;
}
