#include "console/window/frame/frame_presenter.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "console/window/frame/draw_fingerprint.hpp"
#include "headless_window.hpp"

namespace tallix {
namespace {

// The window's ImGui context, without a display.
class ImGuiFrames : public ::testing::Test {
protected:
    testing::HeadlessWindow window_;

    static ImDrawData& frame_with(const char* text) {
        ImGui::NewFrame();
        ImGui::Begin("panel");
        ImGui::TextUnformatted(text);
        ImGui::End();
        ImGui::Render();
        return *ImGui::GetDrawData();
    }
};

// The presenter draws a snapshot while the frame loop builds the next frame
// in ImGui's own lists: the snapshot must not change with them.
TEST_F(ImGuiFrames, ASnapshotKeepsItsFrameWhileTheNextOneIsBuilt) {
    frame_with("READY");  // a new ImGui window shows from its second frame
    const ImDrawData& first = frame_with("READY");
    const std::uint64_t first_picture = draw_fingerprint(first);
    const int first_lists = first.CmdListsCount;
    ASSERT_GT(first_lists, 0);
    std::optional<DrawSnapshot> handed_over;
    handed_over.emplace(DrawSnapshot(first, ImVec4(0.1f, 0.2f, 0.3f, 1.0f)));

    const ImDrawData& second = frame_with("PLAYER 2 — others locked out");
    ASSERT_NE(draw_fingerprint(second), first_picture);

    DrawSnapshot snapshot = std::move(*handed_over);  // as the presenter takes it
    handed_over.reset();
    EXPECT_EQ(draw_fingerprint(snapshot.data()), first_picture);
    EXPECT_EQ(snapshot.data().CmdListsCount, first_lists);
    EXPECT_EQ(snapshot.background().z, 0.3f);
}

}  // namespace
}  // namespace tallix
