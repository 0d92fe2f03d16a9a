#include "game/scoring_rules.hpp"

#include <fmt/format.h>

namespace tallix {

ScoringRules scoring_of(TimerRules rules, const ScoringSettings& settings) {
    if (rules == TimerRules::Custom) return settings.custom;
    for (const ScoringRuleSet& set : SCORING_RULE_SETS) {
        if (set.rules != rules) continue;
        ScoringRules scoring = set.scoring;
        if (rules == TimerRules::Acf) scoring.power = settings.acf_power;
        return scoring;
    }
    return SCORING_RULE_SETS[1].scoring;
}

std::string scoring_summary(const ScoringRules& rules) {
    std::string values = rules.power > 0 ? fmt::format("{}/{}", rules.power, rules.correct)
                                         : fmt::format("{}", rules.correct);
    if (rules.neg != 0) values += fmt::format("/{}", rules.neg);
    if (rules.interruption_award != 0) values += fmt::format(", +{} to the other team for an interruption", rules.interruption_award);
    values += fmt::format(", bonuses {}x{}", rules.bonus_parts, rules.bonus_part_points);
    if (rules.bouncebacks) values += " with bouncebacks";
    values += rules.tossups > 0 ? fmt::format(", {} tossups", rules.tossups) : ", timed halves";
    return values;
}

}  // namespace tallix
