// The application fixture as the block feeds need it across a link loss, and a way to take the
// link down for good.
#pragma once

#include <optional>

#include <gtest/gtest.h>

#include "data_center/datacenter_manager.h"
#include "shell/ui_data/link_watch.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_server.h"
#include "ui/grid_models/tests/grid_model_test_util.h"

namespace grid_model_tests {

class LinkLossFixture : public qrvl_testing::AppFixture {
 protected:
  // The program's data manager empties the block bookkeeping when the link is lost (the new
  // connection carries no registration); the fixture has no data manager, so this stands in.
  void SetUp() override {
    AppFixture::SetUp();
    clear_on_loss_.emplace([](const data_center::structs::NetStatus& status) {
      if (status.eNetStatusCode == data_center::structs::kNetLost)
        data_center::DataCenterManager::GetInstance()->ClearAllReqInfo();
    });
  }
  void TearDown() override {
    clear_on_loss_.reset();
    AppFixture::TearDown();
  }
  // Makes the link go down for good: only |second|, refusing every login, is left to reconnect
  // to; waits until the request functions refuse. Its login is the test's to open.
  void TakeTheLinkDown(qrvl_testing::quote::QuoteServer* second) {
    namespace structs = data_center::structs;
    ASSERT_TRUE(second->Start());
    structs::ServerAddrInfo next{"127.0.0.1", second->port(), "B", 1};
    ASSERT_TRUE(data_center::DataCenterManager::GetInstance()->SetReconnectAddrList({next}, {}));
    second->SetLogin(qrvl_testing::quote::QuoteServer::Login::kRejectAll);
    quote_server().Stop();
    ASSERT_TRUE(RunUntil(QuoteLinkRefuses));
  }

 private:
  std::optional<ui_data::LinkStatusWatch> clear_on_loss_;
};

}  // namespace grid_model_tests
