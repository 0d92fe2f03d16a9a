#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "sound/chime.hpp"

namespace tallix {
namespace {

float peak_of(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

struct BuiltInChime {
    const char* name;
    std::span<const Note> notes;
    float duration_s;
    std::size_t expected_length;
};

const BuiltInChime BUILT_IN_CHIMES[] = {
    {"unit row 0", UNIT_CHIMES[0], UNIT_CHIME_SECONDS, 48'510},
    {"unit row 1", UNIT_CHIMES[1], UNIT_CHIME_SECONDS, 48'510},
    {"unit row 2", UNIT_CHIMES[2], UNIT_CHIME_SECONDS, 48'510},
    {"unit row 3", UNIT_CHIMES[3], UNIT_CHIME_SECONDS, 48'510},
    {"queue", QUEUE_CHIME, QUEUE_CHIME_SECONDS, 11'025},
};

TEST(RenderNotes, BuiltInChimesHaveTheirLengthStartSilentAndStayBelowNormalisation) {
    for (const BuiltInChime& chime : BUILT_IN_CHIMES) {
        SCOPED_TRACE(chime.name);
        const std::vector<float> samples = render_notes(chime.notes, chime.duration_s);
        ASSERT_EQ(samples.size(), chime.expected_length);
        EXPECT_EQ(samples[0], 0.0f);
        EXPECT_LT(peak_of(samples), 0.8f);
        EXPECT_GT(peak_of(samples), 0.1f);
    }
}

// Rendering the first note alone shows what the second one adds: nothing up
// to and including its onset at 0.1 s, something right after.
TEST(RenderNotes, SecondUnitNoteStartsAtSample4410) {
    constexpr std::size_t ONSET = 4'410;
    for (const auto& row : UNIT_CHIMES) {
        SCOPED_TRACE(row[0].freq_hz);
        const std::vector<float> both = render_notes(row, UNIT_CHIME_SECONDS);
        const std::vector<float> first_alone = render_notes(std::span(row).first(1), UNIT_CHIME_SECONDS);
        ASSERT_EQ(both.size(), first_alone.size());
        EXPECT_TRUE(std::equal(both.begin(), both.begin() + ONSET + 1, first_alone.begin()));
        EXPECT_NE(both[ONSET + 1], first_alone[ONSET + 1]);
    }
}

TEST(RenderNotes, LoudSumIsScaledToPeakLimitWhileOneNoteIsLeftAsRendered) {
    const Note a440{440.0f, 0.0f, 1.0f, 1.0f};
    const Note pair[] = {a440, a440};
    const std::vector<float> single = render_notes(std::span(&a440, 1), 0.5f);
    const std::vector<float> doubled = render_notes(pair, 0.5f);

    const float single_peak = peak_of(single);
    EXPECT_GT(single_peak, 0.75f);
    EXPECT_LT(single_peak, 0.8f);
    EXPECT_NEAR(peak_of(doubled), 0.95f, 1e-6f);

    // One scale for the whole buffer: the sum keeps the single note's shape.
    const float scale = 0.95f / (2.0f * single_peak);
    ASSERT_EQ(doubled.size(), single.size());
    for (std::size_t i = 0; i < single.size(); ++i) {
        ASSERT_NEAR(doubled[i], 2.0f * single[i] * scale, 1e-6f) << "sample " << i;
    }
}

TEST(RenderNotes, NoteFromDurationOnAddsNothing) {
    constexpr float DURATION_S = 0.25f;
    for (float start_s : {DURATION_S, DURATION_S + 0.001f, 3.0f}) {
        SCOPED_TRACE(start_s);
        const Note late{987.8f, start_s, 0.05f, 0.3f};
        const std::vector<float> samples = render_notes(std::span(&late, 1), DURATION_S);
        EXPECT_EQ(samples.size(), 11'025u);
        EXPECT_EQ(peak_of(samples), 0.0f);
    }
}

TEST(RenderNotes, DurationOfZeroOrLessGivesEmptyBuffer) {
    for (float duration_s : {0.0f, -0.5f, -1.0f}) {
        SCOPED_TRACE(duration_s);
        EXPECT_TRUE(render_notes(QUEUE_CHIME, duration_s).empty());
    }
}

}  // namespace
}  // namespace tallix
