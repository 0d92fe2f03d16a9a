#include <gtest/gtest.h>

#include "console/window/look/imgui_color.hpp"
#include "console/window/view/palette.hpp"

namespace tallix {
namespace {

TEST(PlayerColor, CyclesThroughEightColoursFromPlayerOne) {
    struct Case {
        std::uint64_t player;
        Rgba colour;
    };
    const Case cases[] = {
        {1, {229, 57, 53, 255}},  {2, {30, 136, 229, 255}}, {3, {67, 160, 71, 255}},
        {4, {251, 140, 0, 255}},  {5, {142, 36, 170, 255}}, {6, {0, 172, 193, 255}},
        {7, {253, 216, 53, 255}}, {8, {216, 27, 96, 255}},  {9, {229, 57, 53, 255}},
        {16, {216, 27, 96, 255}}, {20, {251, 140, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(player_color(c.player), c.colour) << "player " << c.player;
}

TEST(PlayerColor, ReadyIsTheGreenOfPlayerThree) {
    EXPECT_EQ(READY_COLOR, player_color(3));
}

TEST(BannerFill, ScalesEveryByteAndRoundsToTheNearest) {
    struct Case {
        Rgba colour;
        Rgba fill;
    };
    const Case cases[] = {
        {READY_COLOR, {12, 29, 13, 46}},
        {{229, 57, 53, 255}, {41, 10, 10, 46}},
        {{253, 216, 53, 255}, {46, 39, 10, 46}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        // 2 * 0.18 + 0.5 = 0.86 truncates to 0; 3 * 0.18 + 0.5 = 1.04 to 1.
        {{2, 3, 255, 128}, {0, 1, 46, 23}},
    };
    for (const Case& c : cases) {
        const Rgba fill = banner_fill(c.colour);
        EXPECT_EQ(fill, c.fill) << int(fill.r) << "," << int(fill.g) << "," << int(fill.b) << "," << int(fill.a);
    }
}

TEST(ImColor, DividesPremultipliedColoursBackByTheirAlpha) {
    struct Case {
        Rgba premultiplied;
        ImU32 straight;
    };
    const Case cases[] = {
        {{229, 57, 53, 255}, IM_COL32(229, 57, 53, 255)},
        {{12, 29, 13, 46}, IM_COL32(67, 161, 72, 46)},
        {{0, 0, 0, 0}, IM_COL32(0, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(to_im_color(c.premultiplied), c.straight);
}

}  // namespace
}  // namespace tallix
