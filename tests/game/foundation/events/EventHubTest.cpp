/*
 * Checks how level events are gated and how listeners come and go. The hub's events and flags are
 * static, so the fixture resets them around each test and counts deliveries through handlers it
 * adds itself. Win and lose pass only while the level is undecided, airborne and high speed need
 * their own flags, and reset and obstacle hits are not gated. The last test covers SO_EventChanel,
 * which keeps its listeners per object.
 */
#include <gtest/gtest.h>

#include "game/foundation/events/SO_EventChanel.hpp"
#include "game/foundation/events/TrackLevelGlobalEvent.hpp"

using Hub = TrackLevelGlobalEvent;

namespace {
// The hub with counting handlers; statics as a fresh process has them.
struct EventHubTest : ::testing::Test {
    void SetUp() override {
        // Clears handlers and flags left in the statics before the counting handlers are added.
        Hub::ResetStatics();
        for (auto* e : {&Hub::OnReset, &Hub::OnWin, &Hub::OnLose, &Hub::OnHitObstacles, &Hub::OnAirBone,
                        &Hub::OnHighSpeed})
            e->Add([this, e] { ++counts[e]; });
    }
    // The handlers capture this fixture, so they must be gone from the static events before it is
    // destroyed.
    void TearDown() override { Hub::ResetStatics(); }
    int Count(eng::Event<>& e) { return counts[&e]; }
    // Keyed by the event's address; an event that was not raised reads as 0 because operator[]
    // inserts a zero.
    std::map<eng::Event<>*, int> counts;
};
}  // namespace

TEST_F(EventHubTest, WinAndLoseAreGatedByTheLevelState) {
    struct Case {
        bool win, fail, replay, delivered;
    };
    // Any one of the three flags is enough to hold back both events.
    for (auto c : {Case{false, false, false, true}, Case{true, false, false, false}, Case{false, true, false, false},
                   Case{false, false, true, false}, Case{true, true, true, false}}) {
        Hub::win = c.win;
        Hub::fail = c.fail;
        Hub::isReplayPressed = c.replay;
        // The counts run on through the rows, so each row compares against the values taken just
        // before it.
        int wins = Count(Hub::OnWin), losses = Count(Hub::OnLose);
        Hub::NotifyEventWin();
        Hub::NotifyEventLose();
        EXPECT_EQ(Count(Hub::OnWin) - wins, c.delivered ? 1 : 0) << c.win << c.fail << c.replay;
        EXPECT_EQ(Count(Hub::OnLose) - losses, c.delivered ? 1 : 0);
    }
    // The hub itself never decides the level.
    Hub::win = Hub::fail = Hub::isReplayPressed = false;
    Hub::NotifyEventWin();
    EXPECT_FALSE(Hub::win);
}

TEST_F(EventHubTest, ALossDecidesTheLevelUntilTheNextLoad) {
    Hub::OnLose.Add([] { Hub::fail = true; });  // as the play mode's lose step does
    Hub::NotifyEventLose();
    EXPECT_TRUE(Hub::fail);
    Hub::NotifyEventWin();
    Hub::NotifyEventLose();
    // The win and the second loss both came after fail was set, so neither was delivered.
    EXPECT_EQ(Count(Hub::OnWin), 0);
    EXPECT_EQ(Count(Hub::OnLose), 1);
    Hub::win = Hub::fail = false;  // a level load
    Hub::NotifyEventWin();
    EXPECT_EQ(Count(Hub::OnWin), 1);
}

TEST_F(EventHubTest, AirborneAndHighSpeedNeedTheirFlags) {
    Hub::NotifyAirborne();
    Hub::NotifyHighSpeed();
    EXPECT_EQ(Count(Hub::OnAirBone), 0);
    EXPECT_EQ(Count(Hub::OnHighSpeed), 0);
    Hub::canInAir = true;
    Hub::NotifyAirborne();
    Hub::NotifyHighSpeed();
    // canInAir opens the airborne event alone; high speed still waits for canHighSpeed.
    EXPECT_EQ(Count(Hub::OnAirBone), 1);
    EXPECT_EQ(Count(Hub::OnHighSpeed), 0);
    Hub::canHighSpeed = true;
    Hub::NotifyHighSpeed();
    EXPECT_EQ(Count(Hub::OnHighSpeed), 1);
    // Reset and obstacle hits always go out, whatever the flags.
    Hub::win = Hub::fail = Hub::isReplayPressed = true;
    Hub::NotifyEventReset();
    Hub::NotifyHitObstacles();
    EXPECT_EQ(Count(Hub::OnReset), 1);
    EXPECT_EQ(Count(Hub::OnHitObstacles), 1);
}

TEST_F(EventHubTest, AHandlerRemovingItselfDoesNotMakeTheNextMissTheEvent) {
    Hub::ResetStatics();
    std::vector<std::string> heard;
    // Declared before the handler, which captures it by reference and reads it when the event
    // fires, after Add has returned the token.
    eng::EventToken self = 0;
    self = Hub::OnWin.Add([&] {
        heard.push_back("first");
        Hub::OnWin.Remove(self);
    });
    Hub::OnWin.Add([&] { heard.push_back("second"); });
    Hub::NotifyEventWin();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    Hub::NotifyEventWin();
    // The first handler left during the first raise, so the second raise adds just one more
    // "second".
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "second"}));
}

TEST(EventChannel, ListenersComeAndGo) {
    SO_EventChanel channel;
    channel.Raise();  // nobody listens: nothing happens
    int heard = 0;
    auto token = channel.Subscribe([&] { ++heard; });
    channel.Raise();
    channel.Raise();
    EXPECT_EQ(heard, 2);
    channel.Unsubscribe(token);
    channel.Raise();
    EXPECT_EQ(heard, 2);
    // The token is dropped on purpose, so OnDisable is what must remove this listener.
    channel.Subscribe([&] { ++heard; });
    channel.OnDisable();
    channel.Raise();
    EXPECT_EQ(heard, 2);
    // This token was already unsubscribed above; giving it back again must do no harm.
    channel.Unsubscribe(token);
}
