// The phones' seats and the teams' outs on their own.

#include <gtest/gtest.h>

#include "game/phone_seats.hpp"
#include "game/team_outs.hpp"

namespace tallix {
namespace {

using namespace std::chrono_literals;

const std::string ANN(32, 'a');
const std::string BOB(32, 'b');

TEST(PhoneSeatsList, FindsASeatByItsTokenOrItsSlotAndKeepsItsConnectionsFigures) {
    PhoneSeats seats;
    seats.add(ANN, 1);
    seats.add(BOB, 3);
    ASSERT_NE(seats.find(BOB), nullptr);
    EXPECT_EQ(seats.find(BOB)->slot, 3u);
    EXPECT_EQ(seats.in_slot(1)->token, ANN);
    EXPECT_EQ(seats.find(std::string(32, 'c')), nullptr);
    EXPECT_EQ(seats.in_slot(2), nullptr);

    seats.update(event::PhoneStats{BOB, 12ms, 3, 20ms});
    seats.update(event::PhoneStats{std::string(32, 'c'), 1ms, 0, 1ms});  // no such seat: nothing
    EXPECT_EQ(seats.find(BOB)->round_trip, std::chrono::microseconds(12ms));
    EXPECT_EQ(seats.find(BOB)->recent_round_trip, std::chrono::microseconds(20ms));
    EXPECT_EQ(seats.find(BOB)->refused, 3u);
    EXPECT_FALSE(seats.find(ANN)->round_trip);

    seats.find(ANN)->shown = PhoneShows{PhoneState::Turn, 0};
    seats.forget_shown();
    EXPECT_FALSE(seats.find(ANN)->shown) << "told again once back";
}

TEST(TeamOuts, ATeamOrAPlayerSitsOutUntilTheNextTossup) {
    TeamOuts outs;
    EXPECT_FALSE(outs.clear()) << "nobody was out";
    outs.put_out(Side{1, 0});
    outs.put_out(Side{std::nullopt, 9});
    EXPECT_TRUE(outs.is_out(Side{1, 0}));
    EXPECT_TRUE(outs.is_out(Side{std::nullopt, 9}));
    EXPECT_FALSE(outs.is_out(Side{0, 0}));
    EXPECT_FALSE(outs.is_out(Side{std::nullopt, 8}));
    EXPECT_TRUE(outs.clear());
    EXPECT_TRUE(outs.empty());
}

}  // namespace
}  // namespace tallix
