/*
 * Sends two events and two ad revenue reports, one good and one malformed of each kind, and reads
 * back the journal they leave. Validation marks a bad entry instead of dropping it, so the lines
 * match the calls in number and order.
 */
#include <gtest/gtest.h>

#include "sdk/adjust/Adjust.hpp"
#include "sdk/common/SdkJournal.hpp"
#include "tests/support/TestRuntime.hpp"

using namespace sdk::adjust;
using sdk::common::SdkJournal;

TEST(AdjustStandIn, EventsByTokenAndAdRevenueAreRecordedAndMalformedOnesRefused) {
    eng::test::Runtime rt;
    Adjust::TrackEvent(AdjustEvent("ab12cd"));
    // Same characters in upper case: the token check is case sensitive and refuses it.
    Adjust::TrackEvent(AdjustEvent("AB12CD"));
    AdjustAdRevenue max("applovin_max_sdk");
    max.SetRevenue(0.004, "USD");
    max.SetAdRevenueNetwork("Google AdMob");
    max.SetAdRevenueUnit("unit-1");
    max.SetAdRevenuePlacement("inter_1");
    Adjust::TrackAdRevenue(max);
    AdjustAdRevenue lower("admob_sdk");
    // Currency codes must be upper case, so "usd" is refused where "USD" passes.
    lower.SetRevenue(0.01, "usd");
    Adjust::TrackAdRevenue(lower);

    auto lines = SdkJournal::Read("adjust");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["token"], "ab12cd");
    EXPECT_FALSE(lines[0].contains("refused"));
    EXPECT_EQ(lines[1]["refused"], "malformed token");
    EXPECT_EQ(lines[2]["source"], "applovin_max_sdk");
    EXPECT_DOUBLE_EQ(lines[2]["revenue"].get<double>(), 0.004);
    EXPECT_EQ(lines[2]["currency"], "USD");
    EXPECT_EQ(lines[2]["network"], "Google AdMob");
    EXPECT_EQ(lines[2]["placement"], "inter_1");
    EXPECT_FALSE(lines[2].contains("refused"));
    EXPECT_EQ(lines[3]["refused"], "currency is not an ISO code");
    // Both refusals also log an error, and the accepted calls log none.
    EXPECT_EQ(rt.logs().Count(eng::LogLevel::Error), 2u);
}
