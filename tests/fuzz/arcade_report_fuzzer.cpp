// decode_arcade_report over report sequences as a reader feeds them: each
// report decoded against the mask the one before left.

#include <cstddef>
#include <cstdint>

#include "controllers/reports.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/report_fuzzing.hpp"

namespace {

using tallix::fuzz::require;

// Matches the mask rebuilt in check: four bits from byte 5 and eight from byte 6.
constexpr std::size_t BUTTONS = 12;

// Rebuilds the expected result from the raw bytes. The length test comes first because bytes 5 and
// 6 are read below, which relies on ARCADE_REPORT_MIN being at least 7.
void check(std::span<const std::uint8_t> report, std::uint32_t previous,
           const std::optional<tallix::DecodedReport>& decoded) {
    if (report.size() < tallix::ARCADE_REPORT_MIN) {
        require(!decoded, "a short report yields nothing");
        return;
    }
    require(decoded.has_value(), "a full-length report is decoded");
    // Buttons 0-3 ride in the high nibble of byte 5, buttons 4-11 in byte 6.
    const std::uint32_t mask = (report[5] >> 4) | (static_cast<std::uint32_t>(report[6]) << 4);
    // With byte 5 = 0x2F and byte 6 = 0x01 the mask is 0x2 | 0x10 = 0x12: buttons 1 and 4. The low
    // nibble of byte 5 must leave no trace.
    require(decoded->mask == mask, "the mask holds the twelve button bits and nothing else");

    // Held and released buttons drop out: 0x012 followed by 0x013 leaves just bit 0.
    const std::uint32_t newly_set = decoded->mask & ~previous;
    require(decoded->presses.size() == static_cast<std::size_t>(__builtin_popcount(newly_set)),
            "one press for each newly set button bit");
    for (std::size_t i = 0; i < decoded->presses.size(); ++i) {
        const tallix::Press& press = decoded->presses[i];
        require(press.kind == tallix::PressKind::Buzz, "an arcade button only buzzes");
        require(press.index < BUTTONS, "a button index is below twelve");
        require((newly_set >> press.index) & 1, "no press without a newly set bit");
        // Strict order rules out duplicates, so with the count above the presses match the new
        // bits one to one.
        if (i > 0) require(decoded->presses[i - 1].index < press.index, "presses in ascending button order");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tallix::fuzz::ReportStream stream({data, size});
    std::uint32_t previous = 0;
    while (!stream.empty()) {
        const auto report = stream.next();
        const auto decoded = tallix::decode_arcade_report(report, previous);
        check(report, previous, decoded);
        require(tallix::fuzz::same_decoding(decoded, tallix::decode_report(tallix::UnitKind::ArcadeEncoder, report, previous)),
                "decode_report picks the arcade decoder for an arcade encoder");
        // A short report leaves the mask alone, so the next report is compared with the last one
        // decoded.
        if (decoded) previous = decoded->mask;
    }
    return 0;
}
