#include "console/window/look/font_lookup.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string_view>

namespace tallix {

namespace {

struct ConfigDestroyer {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDestroyer {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

bool is_outline_file(std::string_view file) {
    // The font rasteriser reads TrueType and OpenType only, not Type 1 or bitmaps.
    return file.ends_with(".ttf") || file.ends_with(".otf") || file.ends_with(".TTF") ||
           file.ends_with(".OTF");
}

// The file of the best match for a fontconfig pattern such as
// "DejaVu Sans:bold", when that font is an outline file with every
// character of `needed`.
std::optional<std::string> find_font_file(const std::string& pattern, std::u32string_view needed) {
    std::unique_ptr<FcConfig, ConfigDestroyer> config(FcInitLoadConfigAndFonts());
    if (!config) return std::nullopt;
    std::unique_ptr<FcPattern, PatternDestroyer> wanted(
        FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())));
    if (!wanted) return std::nullopt;
    FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDestroyer> match(FcFontMatch(config.get(), wanted.get(), &result));
    if (!match) return std::nullopt;

    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    const std::string path(reinterpret_cast<const char*>(file));
    if (!is_outline_file(path)) return std::nullopt;

    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &characters) != FcResultMatch) return std::nullopt;
    for (char32_t c : needed) {
        if (!FcCharSetHasChar(characters, c)) return std::nullopt;
    }
    return path;
}

}  // namespace

std::optional<FontFiles> find_text_fonts(std::u32string_view needed) {
    auto regular = find_font_file("DejaVu Sans", needed);
    if (!regular) return std::nullopt;
    auto bold = find_font_file("DejaVu Sans:bold", needed);
    return FontFiles{*regular, bold.value_or(*regular)};
}

}  // namespace tallix
