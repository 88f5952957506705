#include "services/timer.h"

#include <gtest/gtest.h>

#include "support/machine_fixture.h"

namespace test {
namespace {

TEST(TicksForFrameRate, WholeTicksInOnePeriod) {
  EXPECT_EQ(TicksForFrameRate(120), 2);
}

}  // namespace
}  // namespace test
