#include "sim_hid/unit_notation.hpp"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "sim_hid/text_codec.hpp"

namespace simhid::detail {

namespace {

std::optional<std::uint16_t> parse_hex_id(std::string_view text) {
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<UnitDescription> unit_from_kind(std::string_view kind, std::string path, std::wstring serial_number) {
    if (kind == "buzz") return buzz_unit(std::move(path), std::move(serial_number));
    if (kind == "wired-buzz") return wired_buzz_unit(std::move(path), std::move(serial_number));
    if (kind == "arcade") return arcade_unit(std::move(path), std::move(serial_number));
    const std::size_t slash = kind.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const auto vendor_id = parse_hex_id(kind.substr(0, slash));
    const auto product_id = parse_hex_id(kind.substr(slash + 1));
    if (!vendor_id || !product_id) return std::nullopt;
    return unit(*vendor_id, *product_id, std::move(path), std::move(serial_number));
}

std::string kind_of(const UnitDescription& description) {
    char text[10];
    std::snprintf(text, sizeof text, "%04x/%04x", description.vendor_id, description.product_id);
    return text;
}

std::vector<UnitDescription> parse_unit_list(std::string_view list) {
    std::vector<UnitDescription> units;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view entry = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        if (entry.empty()) continue;
        const std::size_t first_colon = entry.find(':');
        const std::string_view kind = entry.substr(0, first_colon);
        std::string_view path;
        std::string_view serial;
        if (first_colon != std::string_view::npos) {
            const std::string_view rest = entry.substr(first_colon + 1);
            const std::size_t second_colon = rest.find(':');
            path = rest.substr(0, second_colon);
            if (second_colon != std::string_view::npos) serial = rest.substr(second_colon + 1);
        }
        auto description = unit_from_kind(kind, std::string(path), widen(serial));
        if (!description) throw std::invalid_argument("cannot read simulated unit \"" + std::string(entry) + "\"");
        units.push_back(std::move(*description));
    }
    return units;
}

}  // namespace simhid::detail
