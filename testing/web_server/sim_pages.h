#pragma once
// The simulator's web pages: one small static HTML page for every address the client opens in
// a web control (F10 per stock, the news, notice and report lists and their articles, the
// service windows' pages) and for the pages at addresses of their own (home, live, message
// centre, legal and help texts). Each page is in the client's colours and calls the client's
// JavaScript bridge the way the client expects of it ("user.info" on load, "open.stock" from a
// stock link, "msgcenter.notify_unread_msg_count", "click.id" when a form is sent, ...). They are
// test material: the stock names are a few fixed ones of the simulated market.
//
// Thread safety: plain functions over their arguments.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/http_server/http_test_server.h"

namespace qrvl_testing::web {

// The page the URL key's address shows, or nothing for a key that is no page.
std::optional<HttpReply> SimPageFor(const std::string& key, const RecordedRequest& request);

// Pages at paths of their own: (path, handler) for the web listeners to route.
std::vector<std::pair<std::string, HttpHandler>> SimPageRoutes();

// The background colour of every page ("#1b1d22"), for tests that look at the pixels.
constexpr unsigned kSimPageBackground = 0x1b1d22;

}  // namespace qrvl_testing::web
