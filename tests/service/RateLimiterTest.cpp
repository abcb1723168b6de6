#include <gtest/gtest.h>

#include "ServiceTestData.h"
#include "accounts/RateLimiter.h"

namespace service {
namespace {

TEST(RateLimiterTest, AllowsTheLimitWithinTheWindowAndAgainOnceItHasPassed) {
    testing::ManualClock time;
    RateLimiter limiter(3, 10000, time.clock());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(limiter.allow("login:a")) << i;
        time.now += 1000;
    }
    EXPECT_FALSE(limiter.allow("login:a"));
    EXPECT_TRUE(limiter.allow("login:b")) << "keys are counted apart";
    time.now += 10000;
    EXPECT_TRUE(limiter.allow("login:a"));
}

TEST(RateLimiterTest, RefusedRequestsCountSoThatHammeringStaysRefused) {
    testing::ManualClock time;
    RateLimiter limiter(2, 10000, time.clock());
    EXPECT_TRUE(limiter.allow("k"));
    EXPECT_TRUE(limiter.allow("k"));
    // A request every three seconds: the window always holds two or more of them.
    for (int i = 0; i < 10; ++i) {
        time.now += 3000;
        EXPECT_FALSE(limiter.allow("k")) << i;
    }
    time.now += 10001;
    EXPECT_TRUE(limiter.allow("k"));
}

TEST(RateLimiterTest, TheWindowSlidesRatherThanRestartingOnFixedBoundaries) {
    testing::ManualClock time;
    RateLimiter limiter(2, 10000, time.clock());
    EXPECT_TRUE(limiter.allow("k"));  // at 0
    time.now += 9000;
    EXPECT_TRUE(limiter.allow("k"));  // at 9 s
    time.now += 2000;
    EXPECT_TRUE(limiter.allow("k"));   // at 11 s the first has left the window
    EXPECT_FALSE(limiter.allow("k"));  // the one at 9 s is still in it
}

TEST(RateLimiterTest, ForgettingIdleKeysKeepsTheKeysThatAreStillLimited) {
    testing::ManualClock time;
    RateLimiter limiter(1, 100000, time.clock());
    EXPECT_TRUE(limiter.allow("hot"));
    // Enough other subjects to make the limiter clear out its idle keys on the way.
    for (int i = 0; i < 2500; ++i) {
        EXPECT_TRUE(limiter.allow("device:" + std::to_string(i)));
        time.now += 10;
    }
    EXPECT_FALSE(limiter.allow("hot"));
}

}  // namespace
}  // namespace service
