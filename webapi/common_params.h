// The logged-in user's common request parameters, sent as the headers of every web request.
//
// Thread safety: reads the user store, which the UI thread writes only while no request is
// being built elsewhere (login); safe to call from the UI thread and the worker threads.
#pragma once

#include <map>
#include <string>

// "userId", "token", "centralToken", "productId", "productVersion", "productCode" ("3"),
// "osType", "osVersion", "loginVersion" ("3"), "loginSource" ("3"), "accessSource" ("3").
std::map<std::string, std::string> GetCommonParams();
