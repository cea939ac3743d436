#pragma once
// The start step of the quote service's data center: initialises it with the installation and
// per-user folders and the compression flag of config/server.ini, then starts the data-file
// updater. The updater lives above this library, so its owner installs the start through a
// hook; without one nothing is started.
//
// Thread safety: UI thread, once, right after the first DataCenterAdapter::GetInstance.

#include <functional>

namespace data_center {

// False when DataCenterManager::Init fails; the updater is then not started. The updater's
// own result does not count.
bool InitDataCenter();

// Installs what starts the data-file updater (an empty function removes it).
void SetDataFileUpdaterStarter(std::function<void()> start);

}  // namespace data_center
