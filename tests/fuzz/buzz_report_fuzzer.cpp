// decode_buzz_report over report sequences as a reader feeds them: each
// report decoded against the mask the one before left.

#include <cstddef>
#include <cstdint>

#include "controllers/reports.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/report_fuzzing.hpp"

namespace {

using tallix::fuzz::require;

constexpr std::size_t HANDSETS = 4;
constexpr std::uint32_t HANDSET_BITS = 0x1F;  // red, then four coloured buttons
constexpr std::uint32_t RED_BIT = 0x01;

// Each handset owns five consecutive bits: handset 2 is shifted down by 10, giving bits 10-14.
// Four handsets use bits 0-19.
std::uint32_t handset_bits(std::uint32_t mask, std::size_t handset) {
    return (mask >> (5 * handset)) & HANDSET_BITS;
}

// Bytes 2 to 4 are read below the length test, so BUZZ_REPORT_MIN must be at least 5.
void check(std::span<const std::uint8_t> report, std::uint32_t previous,
           const std::optional<tallix::DecodedReport>& decoded) {
    if (report.size() < tallix::BUZZ_REPORT_MIN) {
        require(!decoded, "a short report yields nothing");
        return;
    }
    require(decoded.has_value(), "a full-length report is decoded");
    const std::uint32_t word = report[2] | (report[3] << 8) | (static_cast<std::uint32_t>(report[4]) << 16);
    // Low byte first: 0x01, 0x02, 0x00 gives 0x0201, which is handset 0's red bit and handset 1's
    // highest coloured bit. All 24 bits are compared, though bits 20-23 belong to no handset and
    // lead to no event.
    require(decoded->mask == word, "the mask is the report's 24-bit button word");

    const std::uint32_t newly_set = decoded->mask & ~previous;
    std::size_t expected_events = 0;
    // Counts handsets, not bits: red and a colour newly set together on one handset make one
    // event.
    for (std::size_t handset = 0; handset < HANDSETS; ++handset) {
        if (handset_bits(newly_set, handset) != 0) ++expected_events;
    }
    require(decoded->presses.size() == expected_events, "one event for each handset with a newly set bit");

    for (std::size_t i = 0; i < decoded->presses.size(); ++i) {
        const tallix::Press& press = decoded->presses[i];
        // Checked before the index is used as a shift in handset_bits.
        require(press.index < HANDSETS, "a handset index is below four");
        if (i > 0) require(decoded->presses[i - 1].index < press.index, "presses in ascending handset order");
        const std::uint32_t bits = handset_bits(newly_set, press.index);
        // Red takes precedence: if red and a coloured bit are both new, the event must be a buzz.
        // A red button that was already held does not count, so a new colour beside it is a
        // withdrawal.
        if (press.kind == tallix::PressKind::Buzz) {
            require((bits & RED_BIT) != 0, "a buzz needs a newly set red bit");
        } else {
            require((bits & RED_BIT) == 0 && bits != 0, "a withdrawal needs a newly set coloured bit and no red one");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tallix::fuzz::ReportStream stream({data, size});
    std::uint32_t previous = 0;
    while (!stream.empty()) {
        const auto report = stream.next();
        const auto decoded = tallix::decode_buzz_report(report, previous);
        check(report, previous, decoded);
        require(tallix::fuzz::same_decoding(decoded, tallix::decode_report(tallix::UnitKind::BuzzSet, report, previous)),
                "decode_report picks the Buzz! decoder for a Buzz! set");
        // Updated after both decoders have run, since they must be given the same previous mask. A
        // report that yields nothing keeps the old one.
        if (decoded) previous = decoded->mask;
    }
    return 0;
}
