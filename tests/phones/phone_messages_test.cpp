// What phones send, read strictly; what Tallix sends them; and the join
// address's QR code as a terminal draws it.

#include "phones/phone_messages.hpp"

#include <gtest/gtest.h>

#include "phones/json_object.hpp"
#include "phones/qr_matrix.hpp"

namespace tallix {
namespace {

const std::string TOKEN = "0123456789abcdef0123456789abcdef";

TEST(PhoneMessages, ReadsTheProtocolAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<PhoneMessage> expected;
    };
    const Case cases[] = {
        {R"({"t":"join","id":"","name":"Ann","team":1})", JoinMessage{"", "Ann", 1}},
        {R"({"t":"join","id":"0123456789abcdef0123456789abcdef","name":"Équipe \u00e9 😀","team":-1})",
         JoinMessage{TOKEN, "Équipe é 😀", std::nullopt}},
        {R"( { "t" : "join" , "id" : "" , "name" : "a\u0007b" } )", JoinMessage{"", "", std::nullopt}},
        {R"({"t":"join","id":"","name":"abcdefghijklmnopqrstuvwxyz0123456","team":2.5})", JoinMessage{"", "", std::nullopt}},
        {R"({"t":"join","id":"0123456789ABCDEF0123456789ABCDEF"})", std::nullopt},
        {R"({"t":"join","id":"<script>"})", std::nullopt},
        {R"({"t":"tap","at":1702848000123.25})", TapMessage{1702848000123.25}},
        {R"({"t":"tap"})", TapMessage{std::nullopt}},
        {R"({"t":"tap","at":"soon"})", std::nullopt},
        {R"({"t":"tap","at":1e999})", std::nullopt},
        {R"({"t":"pong","s":12.5,"p":1702848000000})", PongMessage{12.5, 1702848000000.0}},
        {R"({"t":"pong","s":12.5})", std::nullopt},
        {R"({"t":"buzz"})", std::nullopt},
        {R"({"t":"tap"} {"t":"tap"})", std::nullopt},
        {R"({"t":"tap","x":{"y":1}})", std::nullopt},
        {R"({"t":"tap","x":[1]})", std::nullopt},
        {R"({"t":"tap","at":01})", std::nullopt},
        {R"({"t":"tap","at":+1})", std::nullopt},
        {"{\"t\":\"join\",\"id\":\"\",\"name\":\"\xff\"}", std::nullopt},
        {R"({"t":"join","id":"","name":"\ud800"})", std::nullopt},
        {R"([{"t":"tap"}])", std::nullopt},
        {"", std::nullopt},
        {R"({"t":"tap")", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(read_phone_message(c.text), c.expected) << c.text;
}

TEST(PhoneMessages, WhatTallixSendsIsValidJsonWithEverythingEscaped) {
    const std::string welcome = welcome_message({TOKEN, 9, {"Red \"A\"", "</script>\n"}, 1, true});
    EXPECT_EQ(welcome, R"({"t":"welcome","id":"0123456789abcdef0123456789abcdef","player":9,)"
                       R"("teams":["Red \"A\"","</script>\u000a"],"team":1,"fixed":true})");
    EXPECT_EQ(state_message({PhoneState::Queued, 2}), R"({"t":"state","s":"queued","n":2})");
    EXPECT_EQ(state_message({PhoneState::Out, 0}), R"({"t":"state","s":"out"})");
    EXPECT_EQ(ping_message(1234.5), R"({"t":"ping","s":1234.5})");
    for (const auto& [why, message] : std::vector<std::pair<PhoneClosing, std::string>>{
             {PhoneClosing::Off, R"({"t":"closed","why":"off"})"},
             {PhoneClosing::NewCode, R"({"t":"closed","why":"code"})"},
             {PhoneClosing::Removed, R"({"t":"closed","why":"removed"})"},
             {PhoneClosing::Replaced, R"({"t":"closed","why":"replaced"})"},
             {PhoneClosing::Full, R"({"t":"closed","why":"full"})"},
             {PhoneClosing::NoSeat, R"({"t":"closed","why":"seats"})"},
         }) {
        EXPECT_EQ(closed_message(why), message);
    }
    for (const std::string& message :
         {closed_message(PhoneClosing::Off), ping_message(0.125), state_message({PhoneState::Check, 7})}) {
        EXPECT_TRUE(read_json_object(message).has_value()) << message;
    }
}

TEST(QrText, TwoRowsALineInsideALightBorder) {
    // A 3-module code: a dark diagonal.
    const QrMatrix code{3, {true, false, false, false, true, false, false, false, true}};
    // With the two-module border: 7 modules a side, 4 lines.
    EXPECT_EQ(qr_text_rows(code), (std::vector<std::string>{
                                      "███████",
                                      "██▄▀███",
                                      "████▄██",
                                      "▀▀▀▀▀▀▀",
                                  }));
}

}  // namespace
}  // namespace tallix
