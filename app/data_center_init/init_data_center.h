#pragma once
// The start step of the quote service's data center: initialises it with the installation and
// per-user folders and the compression flag of config/server.ini, then starts the data-file
// updater (the process-wide GlobalDataMgr, made on first use, and its Init).
//
// Thread safety: UI thread, once, right after the first DataCenterAdapter::GetInstance; the
// updater binds its thread checks to the calling thread.

namespace data_center {

// False when DataCenterManager::Init fails; the updater is then not started. The updater's
// own start has no result.
bool InitDataCenter();

}  // namespace data_center
