/*
 * Keeps a list of slots that only grows: attaching reuses a free slot of the same kind or appends
 * one, and detaching just clears a flag. An index and its player numbers therefore stay valid for
 * good, and the line builders also work on a slot already detached.
 */
#include "reliability/slot_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace tallix::testing {

namespace {

constexpr std::size_t BUZZ_PLAYERS = 4;  // one per handset
constexpr std::size_t ARCADE_PLAYERS = 12;  // one per button

}  // namespace

std::size_t SlotModel::attach(ModelKind kind) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].connected && slots_[i].kind == kind) {
            slots_[i].connected = true;
            return i;
        }
    }
    // With slots for players 1-4 and 5-16 the candidates are 1, 5 and 17, so a new slot starts at
    // 17; the very first starts at 1.
    std::size_t next_player = 1;
    for (const ModelSlot& slot : slots_) next_player = std::max(next_player, slot.first_player + slot.players);
    slots_.push_back({kind, next_player, kind == ModelKind::Buzz ? BUZZ_PLAYERS : ARCADE_PLAYERS, true});
    return slots_.size() - 1;
}

void SlotModel::detach(std::size_t slot) {
    // The at() call throws for an unknown index, which keeps the unchecked access below in range.
    if (!slots_.at(slot).connected) throw std::logic_error("slot detached twice");
    slots_[slot].connected = false;
}

std::string SlotModel::attached_line(std::size_t index) const {
    const ModelSlot& s = slot(index);
    return fmt::format("[+] {} connected — players {}-{} ready.", s.kind == ModelKind::Buzz ? "Buzz unit" : "Arcade encoder",
                       s.first_player, s.first_player + s.players - 1);
}

std::string SlotModel::detached_line(std::size_t index) const {
    const ModelSlot& s = slot(index);
    return fmt::format("[-] Controller disconnected (players {}-{}). Replug to restore them.", s.first_player,
                       s.first_player + s.players - 1);
}

}  // namespace tallix::testing
