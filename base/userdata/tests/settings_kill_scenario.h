#pragma once
// The settings store under a writer killed inside its saves: a store of 30 accounts whose
// writer (userdata_test_child save-alternate) saves it forever, switching the current account
// between two values. After every kill custom.xml must be one of the two versions: byte for
// byte but for the salted passwords, which must load and decrypt; at the end one clean save must leave no temporary file of custom.xml behind.
// Shared by the store's test (a short run) and bench/store_kill (the full run).

#include <string>

#include "testing/kill_loop/kill_loop.h"

qrvl_testing::KillLoopResult RunSettingsStoreKillLoop(const std::string& child, int rounds,
                                                      unsigned seed);
