#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "platform/hosts.h"

namespace kv {
namespace {

// SDL's dummy video driver shows nothing: the window must refuse to open
// rather than run invisibly.
TEST(SdlHost, RefusesToOpenWithoutADisplay) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Form form;
  SdlHost host(form, WindowOptions{});
  std::string error;
  EXPECT_FALSE(host.Open(&error));
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

TEST(SdlHost, WallClockCountsDaysFrom1899) {
  // Unix time 0 is day 25569; local time differs from it by under a day.
  const double utc_days = 25569.0 + double(std::time(nullptr)) / 86400.0;
  EXPECT_NEAR(WallClockDays(), utc_days, 1.0);
}

}  // namespace
}  // namespace kv
