#pragma once
// The match record: every buzz of a match and how the moderator ruled it,
// the bonuses, and the score that follows from them under the rules.
//
// It is kept as the list of what happened, in order: buzzes (facts) and
// rulings (the moderator's keys). The tossups, the score and what the
// moderator may do next all follow from that list, so that undoing a ruling
// is taking it, and whatever came after it, off the end, and a match saved
// to a file opens again as it was.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/scoring_rules.hpp"
#include "game/teams.hpp"

namespace tallix {

using WallTime = std::chrono::system_clock::time_point;

// Who scores: a team, or a player on their own.
struct Competitor {
    Side side;
    std::string name;
    bool operator==(const Competitor&) const = default;
};

// A player of the match: their number, the name the record gives them, and
// whom they answer for.
struct MatchPlayer {
    std::uint64_t number = 0;
    std::string name;
    Side side;
    std::uint64_t first_tossup = 1;  // the first they heard
    bool operator==(const MatchPlayer&) const = default;
};

// A press that lost to a buzz by less than half a second.
struct LatePress {
    std::uint64_t player = 0;
    double gap_ms = 0.0;     // after the buzz
    bool too_close = false;  // within what the two presses' sources can tell apart
    bool operator==(const LatePress&) const = default;
};

// One thing that happened in a match.
struct MatchEntry {
    enum class Kind : std::uint8_t {
        Buzz,          // a player took the floor
        Power,         // the buzz, ruled correct before the power mark
        Correct,       // the buzz, ruled correct
        Wrong,         // the buzz, ruled wrong
        Interruption,  // the last wrong answer's interruption, turned the other way
        Bonus,         // the bonus's parts answered by the team it was for
        Bounceback,    // the parts the other team answered of those missed
        Next,          // the tossup is over: on to the next
        End,           // the moderator ends the match (or regulation)
    };
    Kind kind = Kind::Buzz;
    // A buzz: who, when, whether the question had been read in full, and
    // the presses that lost to it.
    std::uint64_t player = 0;
    WallTime at{};
    bool interruption = false;
    std::vector<LatePress> then;
    int parts = 0;  // Bonus, Bounceback
    bool operator==(const MatchEntry&) const = default;
};

bool is_ruling(MatchEntry::Kind kind);

enum class BuzzResult : std::uint8_t { Open, Power, Correct, Wrong };

struct TossupBuzz {
    MatchPlayer player;
    WallTime at{};
    bool interruption = false;
    BuzzResult result = BuzzResult::Open;
    std::vector<LatePress> then;
    int points = 0;  // what it earned its side (a neg's negative points)
    // What a wrong interruption gave the other side (Science Bowl's penalty).
    int awarded = 0;
};

struct TossupRecord {
    std::uint64_t number = 1;
    bool overtime = false;
    std::vector<TossupBuzz> buzzes;
    std::optional<Side> bonus_side;  // who earned the bonus
    std::optional<int> bonus_parts;  // answered, once ruled
    std::optional<Side> bounceback_side;
    std::optional<int> bounceback_parts;
    bool ended = false;
    bool dead() const;
};

// The match as its entries make it.
struct MatchState {
    std::vector<TossupRecord> tossups;  // the last is the one being read, unless the match ended
    std::map<Side, int> scores;
    bool overtime = false;
    bool ended = false;
};

struct MatchSetup {
    ScoringRules rules;
    std::string rules_name;  // "ACF"
    std::vector<Competitor> competitors;  // teams, or players on their own
    std::vector<MatchPlayer> players;      // as known at the start
    WallTime started{};
    bool operator==(const MatchSetup&) const = default;
};

// A match as its files keep it.
struct MatchRecord {
    MatchSetup setup;
    std::vector<MatchEntry> entries;
    std::uint64_t round = 0;  // 0: not numbered yet (the files' keeper numbers it)
    bool finished = false;
};

// A match's record and the name of its files.
struct SavedMatch {
    std::string name;
    MatchRecord record;
};

// What a ruling did, in the moderator's words.
struct RulingOutcome {
    bool done = false;
    std::vector<std::string> lines;
};

class Match {
public:
    explicit Match(MatchSetup setup, std::vector<MatchEntry> entries = {});

    const MatchSetup& setup() const { return setup_; }
    const std::vector<MatchEntry>& entries() const { return entries_; }
    const MatchState& state() const { return state_; }
    bool ended() const { return state_.ended; }
    const TossupRecord& tossup() const { return state_.tossups.back(); }

    // A player who was not known at the start (a phone that joined).
    void add_player(MatchPlayer player);
    const MatchPlayer* player(std::uint64_t number) const;

    // A player took the floor.
    void buzz(std::uint64_t player, WallTime at, bool question_read);
    // A press that lost to the last buzz.
    void late_press(LatePress press);

    // The moderator's rulings; each says what it did, or why it cannot.
    RulingOutcome correct(bool power);
    RulingOutcome wrong();
    RulingOutcome turn_interruption();
    RulingOutcome bonus(int parts);
    RulingOutcome next_tossup();
    RulingOutcome end();
    // Takes back the last ruling and what came after it.
    RulingOutcome undo();

    // Whether the tossup may end now (Space), and why not.
    std::optional<std::string> cannot_move_on() const;
    // The player whose buzz waits for a ruling, if any.
    std::optional<std::uint64_t> open_buzz() const;
    // The sides out for this tossup: they answered wrong.
    std::vector<Side> sides_out() const;
    // The side a bonus (or a bounceback) is waiting for, if any.
    std::optional<Side> bonus_waiting() const;

    // "Score: Red 45, Blue 20 — after tossup 7".
    std::string score_line() const;
    std::string name_of(const Side& side) const;

private:
    RulingOutcome add(MatchEntry entry);
    void replay();

    MatchSetup setup_;
    std::vector<MatchEntry> entries_;
    MatchState state_;
};

}  // namespace tallix
