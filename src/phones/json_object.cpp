#include "phones/json_object.hpp"

#include <charconv>
#include <cstdint>

#include "plumbing/utf8.hpp"

namespace tallix {

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<JsonObject> object() {
        JsonObject object;
        skip_space();
        if (!take('{')) return std::nullopt;
        skip_space();
        if (take('}')) return finished(std::move(object));
        for (;;) {
            skip_space();
            auto key = string();
            skip_space();
            if (!key || !take(':')) return std::nullopt;
            skip_space();
            auto value = this->value();
            if (!value) return std::nullopt;
            object.insert_or_assign(std::move(*key), std::move(*value));
            skip_space();
            if (take('}')) return finished(std::move(object));
            if (!take(',')) return std::nullopt;
        }
    }

private:
    std::optional<JsonObject> finished(JsonObject object) {
        skip_space();
        if (at_ != text_.size()) return std::nullopt;
        return object;
    }

    std::optional<JsonValue> value() {
        if (at_ >= text_.size()) return std::nullopt;
        const char c = text_[at_];
        if (c == '"') {
            auto text = string();
            if (!text) return std::nullopt;
            return JsonValue(std::move(*text));
        }
        if (word("true")) return JsonValue(true);
        if (word("false")) return JsonValue(false);
        if (word("null")) return JsonValue(nullptr);
        return number();
    }

    std::optional<JsonValue> number() {
        // JSON's grammar: an optional minus, digits without a leading zero,
        // an optional fraction and exponent. from_chars takes a superset
        // (no "+", no "inf"), which the grammar check below rules out.
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        if (at_ >= text_.size() || !is_digit(text_[at_])) return std::nullopt;
        if (text_[at_] == '0' && at_ + 1 < text_.size() && is_digit(text_[at_ + 1])) return std::nullopt;
        while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (at_ >= text_.size() || !is_digit(text_[at_])) return std::nullopt;
            while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (at_ >= text_.size() || !is_digit(text_[at_])) return std::nullopt;
            while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
        }
        double value = 0.0;
        const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, value);
        if (error != std::errc{} || end != text_.data() + at_) return std::nullopt;
        return JsonValue(value);
    }

    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (at_ < text_.size()) {
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '"') {
                ++at_;
                return out;
            }
            if (byte < 0x20) return std::nullopt;
            if (byte == '\\') {
                if (!escape(out)) return std::nullopt;
                continue;
            }
            // Raw UTF-8 must be well formed: a malformed byte reads as U+FFFD.
            const std::size_t before = at_;
            const std::uint32_t code = next_code_point(text_, at_);
            if (code == 0xFFFD && text_.substr(before, at_ - before) != "\xEF\xBF\xBD") return std::nullopt;
            out.append(text_.substr(before, at_ - before));
        }
        return std::nullopt;
    }

    bool escape(std::string& out) {
        ++at_;  // the backslash
        if (at_ >= text_.size()) return false;
        const char c = text_[at_++];
        switch (c) {
            case '"': out.push_back('"'); return true;
            case '\\': out.push_back('\\'); return true;
            case '/': out.push_back('/'); return true;
            case 'b': out.push_back('\b'); return true;
            case 'f': out.push_back('\f'); return true;
            case 'n': out.push_back('\n'); return true;
            case 'r': out.push_back('\r'); return true;
            case 't': out.push_back('\t'); return true;
            case 'u': break;
            default: return false;
        }
        auto unit = hex4();
        if (!unit) return false;
        std::uint32_t code = *unit;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A high surrogate needs its low one.
            if (!(at_ + 1 < text_.size() && text_[at_] == '\\' && text_[at_ + 1] == 'u')) return false;
            at_ += 2;
            const auto low = hex4();
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        append_utf8(out, code);
        return true;
    }

    std::optional<std::uint32_t> hex4() {
        if (at_ + 4 > text_.size()) return std::nullopt;
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        if (error != std::errc{} || end != text_.data() + at_ + 4) return std::nullopt;
        at_ += 4;
        return value;
    }

    bool word(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }

    bool take(char expected) {
        if (at_ >= text_.size() || text_[at_] != expected) return false;
        ++at_;
        return true;
    }

    void skip_space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<JsonObject> read_json_object(std::string_view text) {
    return Reader(text).object();
}

}  // namespace tallix
