// The second quote server of the sector tests' reconnects: started, and named as the only
// address the link goes to when the first one stops.
#pragma once

#include <gtest/gtest.h>

#include "data_center/datacenter_manager.h"
#include "testing/quote_server/quote_server.h"

namespace sector_test {

inline void StartAsReconnectTarget(qrvl_testing::quote::QuoteServer& server) {
  ASSERT_TRUE(server.Start());
  data_center::structs::ServerAddrInfo next{"127.0.0.1", server.port(), "B", 1};
  ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
}

}  // namespace sector_test
