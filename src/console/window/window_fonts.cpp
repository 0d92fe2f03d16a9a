#include "console/window/window_fonts.hpp"

#include <optional>
#include <string>

#include "console/window/font_lookup.hpp"

namespace tallix {

namespace {

// ImGui's own default text size, kept for everything without a size of its own.
constexpr float BODY_POINTS = 13.0f;
constexpr float TITLE_POINTS = 40.0f;
constexpr float HEADING_POINTS = 20.0f;
constexpr float ROW_POINTS = 16.0f;
constexpr float SUBTITLE_POINTS = 12.0f;
constexpr float SMALL_POINTS = 11.0f;

// Latin-1, general punctuation (the em dash of the status texts) and arrows.
constexpr ImWchar GLYPH_RANGES[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x2190, 0x21FF, 0};
constexpr std::u32string_view NEEDED_CHARACTERS = U"\u2014\u2190\u2192";

struct FaceFiles {
    std::string regular;
    std::string bold;
};

std::optional<FaceFiles> find_faces() {
    auto regular = find_font_file("DejaVu Sans", NEEDED_CHARACTERS);
    if (!regular) return std::nullopt;
    auto bold = find_font_file("DejaVu Sans:bold", NEEDED_CHARACTERS);
    return FaceFiles{*regular, bold.value_or(*regular)};
}

ImFont* add_builtin(float points, float scale) {
    ImFontConfig config;
    config.SizePixels = points * scale;
    return ImGui::GetIO().Fonts->AddFontDefault(&config);
}

ImFont* add_face(const std::string& file, float points, float scale) {
    ImFontConfig config;
    // Glyphs land on whole pixels, so small text stays sharp.
    config.PixelSnapH = true;
    ImFont* font = ImGui::GetIO().Fonts->AddFontFromFileTTF(file.c_str(), points * scale, &config, GLYPH_RANGES);
    // The file can vanish or be unreadable between the lookup and now.
    return font ? font : add_builtin(points, scale);
}

}  // namespace

WindowFonts load_window_fonts(float scale) {
    if (const auto faces = find_faces()) {
        return {
            .body = add_face(faces->regular, BODY_POINTS, scale),
            .title = add_face(faces->bold, TITLE_POINTS, scale),
            .heading = add_face(faces->bold, HEADING_POINTS, scale),
            .row = add_face(faces->regular, ROW_POINTS, scale),
            .row_strong = add_face(faces->bold, ROW_POINTS, scale),
            .subtitle = add_face(faces->regular, SUBTITLE_POINTS, scale),
            .small = add_face(faces->regular, SMALL_POINTS, scale),
        };
    }
    // The built-in font is a bitmap drawn for 13 pixels: other sizes come out
    // blurred, but every label stays readable.
    return {
        .body = add_builtin(BODY_POINTS, scale),
        .title = add_builtin(TITLE_POINTS, scale),
        .heading = add_builtin(HEADING_POINTS, scale),
        .row = add_builtin(ROW_POINTS, scale),
        .row_strong = add_builtin(ROW_POINTS, scale),
        .subtitle = add_builtin(SUBTITLE_POINTS, scale),
        .small = add_builtin(SMALL_POINTS, scale),
    };
}

}  // namespace tallix
