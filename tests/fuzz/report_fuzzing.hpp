#pragma once
// What the two report fuzzers share: cutting an input into the reports a
// reader would read one after another, and comparing two decodings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "controllers/reports.hpp"

namespace tallix::fuzz {

// Each report is a length byte (0-31, longer than any real report) and up to
// that many bytes; the last one takes what is left.
class ReportStream {
public:
    explicit ReportStream(std::span<const std::uint8_t> data) : rest_(data) {}

    bool empty() const { return rest_.empty(); }

    std::span<const std::uint8_t> next() {
        const std::size_t wanted = rest_.front() % 32;
        rest_ = rest_.subspan(1);
        const std::size_t length = wanted < rest_.size() ? wanted : rest_.size();
        const auto report = rest_.first(length);
        rest_ = rest_.subspan(length);
        return report;
    }

private:
    std::span<const std::uint8_t> rest_;
};

inline bool same_decoding(const std::optional<DecodedReport>& a, const std::optional<DecodedReport>& b) {
    if (!a || !b) return !a && !b;
    return a->mask == b->mask && a->presses == b->presses;
}

}  // namespace tallix::fuzz
