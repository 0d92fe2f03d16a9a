#pragma once

#include <imgui.h>

#include <memory>
#include <vector>

namespace tallix {

// A finished frame's draw lists, copied out of Dear ImGui (which reuses its
// own for the next frame), so that another thread can draw them.
class DrawSnapshot {
public:
    // `background` is the colour the window is cleared to first.
    DrawSnapshot(const ImDrawData& frame, ImVec4 background);

    ImDrawData& data() { return data_; }
    ImVec4 background() const { return background_; }

private:
    struct ListDelete {
        void operator()(ImDrawList* list) const { IM_DELETE(list); }
    };

    std::vector<std::unique_ptr<ImDrawList, ListDelete>> lists_;
    // What `data_.CmdLists` points at; a moved vector keeps its storage.
    std::vector<ImDrawList*> pointers_;
    ImDrawData data_;
    ImVec4 background_;
};

}  // namespace tallix
