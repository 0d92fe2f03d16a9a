#include "console/window/draw_snapshot.hpp"

namespace tallix {

DrawSnapshot::DrawSnapshot(const ImDrawData& frame, ImVec4 background) : data_(frame), background_(background) {
    for (int i = 0; i < frame.CmdListsCount; ++i) {
        lists_.emplace_back(frame.CmdLists[i]->CloneOutput());
        pointers_.push_back(lists_.back().get());
    }
    data_.CmdLists = pointers_.data();
}

}  // namespace tallix
