#pragma once
// Plugs the store engine into the quote service: DataCenterManager reaches the store through
// its MarketStore interface, so the quote service needs no include of the store.
//
// Thread safety: installing is a pointer swap under the manager's lock; the calls go to the
// engine, which guards itself.

namespace data_center {

class CPTDBEngine;

// Makes the manager's store calls (Init, Reload, the market and code checks) reach `engine`,
// which must outlive the installation; null uninstalls.
void InstallMarketStore(CPTDBEngine* engine);
// Uninstalls `engine` when it is the installed one (an engine going away).
void UninstallMarketStore(CPTDBEngine* engine);

}  // namespace data_center
