// The program's own web hosts: which addresses count as the endpoints' origins.
#include <gtest/gtest.h>

#include "platform/respack/text_table.h"
#include "web/own_web_hosts.h"

namespace {

struct OriginCase {
  const char* url;
  bool own;
};

TEST(OwnWebHosts, OnlyAnEndpointsSchemeHostAndPortCount) {
  platform::respack::TextTable::GetInstance().SetVariables(
      {{L"web", L"http://127.0.0.1:8080"}, {L"cdn", L"https://Cdn.Example"}, {L"note", L"plain text"}});
  const OriginCase cases[] = {
      {"http://127.0.0.1:8080/f10?code=600000", true},
      {"HTTP://127.0.0.1:8080", true},
      {"https://cdn.example/a.js", true},
      {"https://cdn.example:443/", true},        // the scheme's default port
      {"http://cdn.example/", false},            // another scheme
      {"http://127.0.0.1:8081/", false},         // another port
      {"http://localhost:8080/", false},         // another name for the same machine
      {"http://127.0.0.1:8080.evil.example/", false},
      {"http://127.0.0.1:8080@evil.example/", false},  // the host comes after the user part
      {"http://evil.example/?http://127.0.0.1:8080", false},
      {"file:///etc/passwd", false},
      {"data:text/html,x", false},
      {"", false},
  };
  for (const OriginCase& c : cases) EXPECT_EQ(c.own, web::IsOwnWebOrigin(c.url)) << c.url;
  const std::vector<std::string> own = web::OwnWebOrigins();
  EXPECT_EQ((std::vector<std::string>{"https://cdn.example:443", "http://127.0.0.1:8080"}), own);
  platform::respack::TextTable::GetInstance().Reset();
  EXPECT_FALSE(web::IsOwnWebOrigin("http://127.0.0.1:8080/"));  // no endpoints, no own hosts
}

}  // namespace
