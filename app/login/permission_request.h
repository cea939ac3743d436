// The command-permission request every login window sends once a user became current, and the
// installing of its answer.
//
// Thread safety: UI thread (the store and the permission list belong to it).
#pragma once

#include <cstdint>

#include "webapi/web_records.h"

// Asks the web service for the current user's command permissions; the request's identifier,
// 0 without a web client.
int64_t RequestCommandPermissions();

// Replaces the process's permission list with the answer's when it succeeded; a failed
// answer leaves the list as it was.
void ApplyCommandPermissions(int ok, const data_web_signal::UserCommandPermissionRsp& record);
