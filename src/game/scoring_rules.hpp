#pragma once
// What a tossup, a bonus and a penalty are worth under each rule set, and
// how long a match lasts. Each rule set is a row of data beside the timers'
// (rule_timers.hpp); docs/scoring-rules.md gives the rules' own words for
// every figure.

#include <array>
#include <cstdint>
#include <string>

#include "game/rule_timers.hpp"

namespace tallix {

// What happens when regulation ends in a tie.
enum class Overtime : std::uint8_t {
    TieStands,                    // the tie is the result
    SuddenDeath,                  // tossups without bonuses until the score first changes
    ThreeTossupsThenSuddenDeath,  // three tossups without bonuses, then sudden death
};

struct ScoringRules {
    int power = 0;    // a correct answer before the power mark; 0: the rules have no powers
    int correct = 10;
    // A wrong answer that interrupted the question, by the first team to
    // ring in: taken from that team (a neg), or given to the other team
    // (Science Bowl's penalty). 0: none.
    int neg = -5;
    int interruption_award = 0;
    int bonus_parts = 3;
    int bonus_part_points = 10;
    bool bouncebacks = false;  // the other team may answer the parts missed
    int tossups = 0;           // regulation's length; 0: the moderator ends the match (timed halves)
    Overtime overtime = Overtime::SuddenDeath;
    bool operator==(const ScoringRules&) const = default;
};

struct ScoringRuleSet {
    TimerRules rules;
    ScoringRules scoring;
};

inline constexpr std::array<ScoringRuleSet, 4> SCORING_RULE_SETS{{
    // NAQT Gameplay Rules: 15 for a power, 10, -5 for the first team's wrong
    // interruption; bonuses of three parts of 10 for the team that answered,
    // none in overtime; two timed halves; three tossups of overtime, then
    // sudden death.
    {TimerRules::Naqt, {15, 10, -5, 0, 3, 10, false, 0, Overtime::ThreeTossupsThenSuddenDeath}},
    // ACF Gameplay Rules (2024): 10 (D.1), -5 for the first team to
    // interrupt wrongly (DY.1, used at official ACF events), no powers
    // (DX); bonuses of 30, three parts of 10 (E.1), never bounced back
    // (E.2); twenty tossups (C.2); sudden death without bonuses (C.6).
    {TimerRules::Acf, {0, 10, -5, 0, 3, 10, false, 20, Overtime::SuddenDeath}},
    // National Science Bowl: a toss-up 4, its bonus 10; a wrong interruption
    // gives the other team 4; timed halves; a tie stands.
    {TimerRules::ScienceBowl, {0, 4, 0, 4, 1, 10, false, 0, Overtime::TieStands}},
    // Custom: the settings' own figures ([scoring]), starting from these.
    {TimerRules::Custom, {15, 10, -5, 0, 3, 10, false, 20, Overtime::SuddenDeath}},
}};

// The scoring the settings ask for: the rule set's, or for custom the
// settings' own; ACF's powers are the settings' (0: none, as ACF's rules).
struct ScoringSettings {
    ScoringRules custom = SCORING_RULE_SETS[3].scoring;
    int acf_power = 0;
    bool operator==(const ScoringSettings&) const = default;
};

ScoringRules scoring_of(TimerRules rules, const ScoringSettings& settings);

// "15/10/-5, bonuses 3x10, 20 tossups": what the rules give, in one line.
std::string scoring_summary(const ScoringRules& rules);

}  // namespace tallix
