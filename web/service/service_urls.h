// The page addresses of the service windows, each the text of its URL key with its $NAME$
// placeholders filled. The date parameter is appended at each load, not here.
//
// The online-service and feedback addresses carry the user's token: they are never logged
// whole (fw::log::RedactUrl).
//
// Thread safety: UI thread (the user store and the bundles are the UI thread's).
#pragma once

#include <cstdint>
#include <string>

namespace web_service {

// IDR_URL_FEEDBACK with TOKEN, PRODUCTID (the user's product number) and CLIENTVERSION (the
// executable's version cut to three parts).
std::wstring FeedbackUrl();
// IDR_URL_CUSTOMER_SERVICE with VERSIONCODE "3", then "&" and `seconds` since 1970 in
// decimal: the key's text holds a query already.
std::wstring CustomerServiceUrl(int64_t seconds);
// The whole seconds since 1970-01-01 UTC of the process's wall clock.
int64_t WallSeconds();
// IDR_URL_ONLINE_SERVICE with TOKEN.
std::wstring OnlineServiceUrl();
// IDR_URL_OPEN_ACCOUNT as it is.
std::wstring OpenAccountUrl();

}  // namespace web_service
