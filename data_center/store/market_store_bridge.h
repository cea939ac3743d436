#pragma once
// Plugs the store engine into the quote service: the quote service reaches the store through
// the MarketStore interface installed here, so neither includes the other.
//
// Thread safety: installing is an atomic pointer swap; the calls go to the engine, which
// guards itself.

namespace data_center {

class CPTDBEngine;

// Makes the quote service's store calls (Init, Reload, the market and code checks) reach `engine`,
// which must outlive the installation; null uninstalls.
void InstallMarketStore(CPTDBEngine* engine);
// Uninstalls `engine` when it is the installed one (an engine going away).
void UninstallMarketStore(CPTDBEngine* engine);

}  // namespace data_center
