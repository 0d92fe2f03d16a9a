#pragma once
// The About window's texts, chosen when the program is built (see the
// TALLIX_ABOUT_* cache variables).

#include <string_view>

namespace tallix {

inline constexpr std::string_view APP_VERSION = TALLIX_VERSION;
inline constexpr std::string_view ABOUT_AUTHOR = TALLIX_ABOUT_AUTHOR;
inline constexpr std::string_view ABOUT_CONTACT = TALLIX_ABOUT_CONTACT;
inline constexpr std::string_view ABOUT_UPDATE_HOST = TALLIX_ABOUT_UPDATE_HOST;

}  // namespace tallix
