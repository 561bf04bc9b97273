// The socket library stays started for the whole test run, as the programs start it at launch.
#include <gtest/gtest.h>

#include <memory>

#include "support/network_session.h"

namespace quorvi {
namespace {

class NetworkEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { session_ = std::make_unique<NetworkSession>(); }
    void TearDown() override { session_.reset(); }

  private:
    std::unique_ptr<NetworkSession> session_;
};

const ::testing::Environment* const kNetworkEnvironment =
    ::testing::AddGlobalTestEnvironment(new NetworkEnvironment);

}  // namespace
}  // namespace quorvi
