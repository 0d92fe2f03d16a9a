// Each face holds only the characters its texts use, to keep the font atlas
// small: every text the window draws must still find all of its glyphs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_info.hpp"
#include "console/window/view/view_model.hpp"
#include "headless_window.hpp"
#include "support/fake_services.hpp"

namespace tallix {
namespace {

using testing::GameRig;
using testing::HeadlessWindow;

// The code points of a UTF-8 text.
std::u32string code_points(const std::string& text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? byte : byte & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

struct FaceTexts {
    const char* face;
    ImFont* font;
    std::vector<std::string> texts;
};

TEST(WindowFonts, EveryFaceHasEveryCharacterOfItsTexts) {
    HeadlessWindow window;
    const WindowFonts& fonts = window.look.fonts;

    // Games in every state the banner, the rows and the lines can show.
    std::vector<std::string> titles, subtitles, rows, lines;
    for (Mode mode : {Mode::Lockout, Mode::Queue, Mode::Check}) {
        GameRig rig(mode);
        for (UnitKind kind : {UnitKind::BuzzSet, UnitKind::ArcadeEncoder}) rig.attach(kind);
        lines.push_back(controllers_line(*rig.game));
        for (std::uint64_t player : {0, 1, 2}) rig.game->handle(event::Buzz{1, player});
        rig.game->handle(event::Refused{UnitKind::BuzzSet, "/dev/hidraw9", "permission denied"});
        rig.game->handle(event::Refused{UnitKind::BuzzSet, "/dev/hidraw8", "permission denied"});
        lines.push_back(refused_units_line(*rig.game));
        for (const BannerView& banner : {banner_view(*rig.game), [&] {
                 rig.game->on_toggle();
                 rig.game->on_toggle();
                 rig.game->on_toggle();
                 return banner_view(*rig.game);
             }()}) {
            titles.push_back(banner.title);
            subtitles.push_back(banner.subtitle);
        }
        rig.game->handle(event::Buzz{0, 3});
        rig.game->handle(event::Buzz{1, 11});
        for (const WaitingRow& row : waiting_rows(*rig.game, 0)) rows.push_back(row.label);
        rows.emplace_back(reset_button_label(mode));
    }
    GameRig empty;
    lines.push_back(controllers_line(*empty.game));
    titles.push_back("PLAYER 1234567890");

    const FaceTexts faces[] = {
        {"title", fonts.title, titles},
        {"subtitle", fonts.subtitle, subtitles},
        {"row", fonts.row, rows},
        {"row_strong", fonts.row_strong, rows},
        {"small", fonts.small, lines},
        {"heading", fonts.heading, {"Tallix"}},
        {"body",
         fonts.body,
         {std::string(mode_button_label(Mode::Queue)), "Announce player number", "Stay on top", "About Tallix",
          "Version " + std::string(APP_VERSION), "Created by " + std::string(ABOUT_AUTHOR),
          "Questions: " + std::string(ABOUT_CONTACT), "Updates:", std::string(ABOUT_UPDATE_HOST)}},
    };
    for (const FaceTexts& face : faces) {
        ASSERT_FALSE(face.texts.empty()) << face.face;
        for (const std::string& text : face.texts) {
            for (char32_t point : code_points(text)) {
                EXPECT_NE(face.font->FindGlyphNoFallback(static_cast<ImWchar>(point)), nullptr)
                    << face.face << " lacks U+" << std::hex << static_cast<unsigned>(point) << " of \"" << text << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace tallix
