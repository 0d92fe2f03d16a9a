#pragma once
// Who may not ring in again on this tossup. Under quiz bowl rules a team
// gets one answer per tossup: after a wrong answer the whole team (or a
// player on their own) sits out until the next tossup. A player who took a
// seat during the tossup (a phone that joined just then, perhaps the same
// player as another seat's) sits out too.

#include <cstdint>
#include <set>
#include <utility>

#include "game/teams.hpp"

namespace tallix {

class TeamOuts {
public:
    bool is_out(const Side& side) const { return sides_.contains(side); }
    // The player `player` on side `side`: their side is out, or they sit out.
    bool is_out(const Side& side, std::uint64_t player) const {
        return sides_.contains(side) || players_.contains(player);
    }
    void put_out(const Side& side) { sides_.insert(side); }
    void sit_out(std::uint64_t player) { players_.insert(player); }
    // A new tossup: everyone may ring in again. True when a side was out.
    bool clear() {
        players_.clear();
        return !std::exchange(sides_, {}).empty();
    }
    bool empty() const { return sides_.empty() && players_.empty(); }
    const std::set<Side>& sides() const { return sides_; }
    const std::set<std::uint64_t>& players() const { return players_; }

private:
    std::set<Side> sides_;
    std::set<std::uint64_t> players_;
};

}  // namespace tallix
