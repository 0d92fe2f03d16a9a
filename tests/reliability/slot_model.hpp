#pragma once
// The slot rules, worked out independently of the program: a unit that is
// found takes the lowest-numbered free slot of its kind and that slot's
// player numbers; with none free it gets a new slot whose numbers follow the
// highest handed out so far. A slot is freed when its unit is unplugged.

#include <cstddef>
#include <string>
#include <vector>

namespace tallix::testing {

enum class ModelKind { Buzz, Arcade };

struct ModelSlot {
    ModelKind kind;
    std::size_t first_player;  // 1-based
    std::size_t players;
    bool connected;
};

class SlotModel {
public:
    // The slot the unit takes.
    std::size_t attach(ModelKind kind);
    void detach(std::size_t slot);
    const ModelSlot& slot(std::size_t index) const { return slots_.at(index); }
    std::size_t slot_count() const { return slots_.size(); }

    // The console lines the program prints for these.
    std::string attached_line(std::size_t slot) const;
    std::string detached_line(std::size_t slot) const;

private:
    std::vector<ModelSlot> slots_;
};

}  // namespace tallix::testing
