"""Checks a QBJ file field by field: against the quiz bowl community's
schema (quizbowl/schema, schema/*.graphql, the serialization rules) and
against what the statistics programs that import match files require
(YellowFruit 4.x's match import, QBSheet's). Returns a list of problems,
each naming the path of the field; empty when the file passes.

    problems = check_qbj(json.load(file))
"""

import re

# Fields of each type that the schema marks required (GraphQL's "!"), for
# the objects a match file holds.
REQUIRED = {
    "Tournament": ["name"],
    "ScoringRules": ["name", "answer_types"],
    "AnswerType": ["value"],
    "Phase": ["name"],
    "Round": ["name"],
    "Match": ["match_teams"],
    "MatchTeam": [],
    "MatchPlayer": ["player", "tossups_heard", "answer_counts"],
    "PlayerAnswerCount": ["number", "answer_type"],
    "Lineup": ["first_question", "players", "reason"],
    "MatchQuestion": ["question_number", "buzzes"],
    "MatchQuestionBuzz": ["team", "player", "result"],
    "MatchQuestionBonus": ["parts"],
    "MatchQuestionBonusPart": ["controlled_points"],
    "Team": ["name"],
    "Player": ["name"],
}
LINEUP_REASONS = {"initial", "own_timeout", "other_timeout", "halftime", "segment_break", "before_overtime"}
ISO_TIME = re.compile(r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2}$")
SAFE_ID = re.compile(r"^[A-Za-z0-9_-]+$")


class Checker:
    def __init__(self, document):
        self.document = document
        self.problems = []
        self.ids = {}

    def problem(self, path, text):
        self.problems.append(f"{path}: {text}")

    def require(self, kind, value, path):
        if not isinstance(value, dict):
            self.problem(path, f"a {kind} must be an object")
            return False
        if "$ref" in value:
            return True
        for field in REQUIRED.get(kind, []):
            if field not in value:
                self.problem(path, f"a {kind} needs {field}")
        if "type" in value and value["type"] != kind:
            self.problem(path, f"type {value['type']!r} where a {kind} belongs")
        return True

    def collect_ids(self, value, path):
        """Every object with an id, anywhere: each id defined once."""
        if isinstance(value, dict):
            if "id" in value and "$ref" not in value:
                if value["id"] in self.ids:
                    self.problem(path, f"id {value['id']!r} is defined twice")
                self.ids[value["id"]] = value
                if not SAFE_ID.match(str(value["id"])):
                    self.problem(path, f"id {value['id']!r} is not a safe identifier")
            for key, item in value.items():
                self.collect_ids(item, f"{path}.{key}")
        elif isinstance(value, list):
            for index, item in enumerate(value):
                self.collect_ids(item, f"{path}[{index}]")

    def resolve(self, value, path):
        if isinstance(value, dict) and "$ref" in value:
            target = self.ids.get(value["$ref"])
            if target is None:
                self.problem(path, f"$ref {value['$ref']!r} resolves to nothing")
            return target
        return value

    def check_refs(self, value, path):
        if isinstance(value, dict):
            if "$ref" in value:
                self.resolve(value, path)
                if len(value) != 1:
                    self.problem(path, "a $ref stands alone")
            for key, item in value.items():
                self.check_refs(item, f"{path}.{key}")
        elif isinstance(value, list):
            for index, item in enumerate(value):
                self.check_refs(item, f"{path}[{index}]")

    def run(self):
        document = self.document
        if document.get("version") != "2.1.1":
            self.problem("version", f"{document.get('version')!r}: the importers read 2.1.1 only")
        objects = document.get("objects")
        if not isinstance(objects, list):
            self.problem("objects", "the file's objects must be a list")
            return self.problems
        for index, item in enumerate(objects):
            if not isinstance(item, dict) or "type" not in item:
                self.problem(f"objects[{index}]", "a top-level object needs a type")
        self.collect_ids(objects, "objects")
        self.check_refs(objects, "objects")
        tournaments = [o for o in objects if isinstance(o, dict) and o.get("type") == "Tournament"]
        if len(tournaments) != 1:
            self.problem("objects", f"{len(tournaments)} Tournaments: a file holds exactly one")
            return self.problems
        tournament = tournaments[0]
        self.require("Tournament", tournament, "Tournament")
        rules = self.resolve(tournament.get("scoring_rules"), "Tournament.scoring_rules")
        # QBSheet reads only a top-level ScoringRules.
        if rules is None or rules not in objects:
            self.problem("Tournament.scoring_rules", "the scoring rules must be a top-level object")
        else:
            self.check_rules(rules)

        top_matches = {o.get("id"): o for o in objects if isinstance(o, dict) and o.get("type") == "Match"}
        found = []
        for p, phase in enumerate(tournament.get("phases", [])):
            path = f"Tournament.phases[{p}]"
            self.require("Phase", phase, path)
            if phase.get("type") != "Phase" or "id" not in phase:
                self.problem(path, "QBSheet finds a phase by its type and id")
            for r, round_ in enumerate(phase.get("rounds", [])):
                rpath = f"{path}.rounds[{r}]"
                self.require("Round", round_, rpath)
                if round_.get("type") != "Round" or "id" not in round_:
                    self.problem(rpath, "QBSheet finds a round by its type and id")
                if not re.fullmatch(r"\d+", str(round_.get("name", ""))):
                    self.problem(rpath, f"round name {round_.get('name')!r}: YellowFruit drops a match whose round "
                                        "name is not a number")
                for m, entry in enumerate(round_.get("matches", [])):
                    mpath = f"{rpath}.matches[{m}]"
                    if not isinstance(entry, dict) or "$ref" not in entry or entry["$ref"] not in top_matches:
                        self.problem(mpath, "a match must be a $ref to a top-level Match (YellowFruit and QBSheet)")
                        continue
                    found.append(top_matches[entry["$ref"]])
        if not found:
            self.problem("Tournament.phases", "no match under a phase and a round")
        for match in found:
            self.check_match(match, rules or {})
        return self.problems

    def check_rules(self, rules):
        self.require("ScoringRules", rules, "ScoringRules")
        for index, kind in enumerate(rules.get("answer_types", [])):
            self.require("AnswerType", kind, f"ScoringRules.answer_types[{index}]")
            if kind.get("value", 0) <= 0 and kind.get("awards_bonus"):
                self.problem(f"ScoringRules.answer_types[{index}]", "a non-positive answer may not award a bonus")

    def check_match(self, match, rules):
        path = f"Match {match.get('id')}"
        self.require("Match", match, path)
        teams = match.get("match_teams", [])
        if len(teams) != 2:
            self.problem(path, f"{len(teams)} match_teams: YellowFruit imports exactly two")
        read = match.get("tossups_read")
        if not isinstance(read, int) or read < 1:
            self.problem(path, "tossups_read is required (YellowFruit)")
            read = 0
        overtime = match.get("overtime_tossups_read", 0)
        values = {kind.get("value") for kind in rules.get("answer_types", [])}
        gets = 0
        for t, team in enumerate(teams):
            tpath = f"{path}.match_teams[{t}]"
            self.require("MatchTeam", team, tpath)
            inline = team.get("team", {})
            if "$ref" in inline or "name" not in inline:
                self.problem(tpath, "the team must be defined inline with its name (YellowFruit matches by name)")
            if not isinstance(team.get("points"), int):
                self.problem(tpath, "points is required (YellowFruit)")
            if "points" in team and "bonus_points" in team:
                self.problem(tpath, "points and bonus_points may not both be given")
            heard_sum = 0
            for p, player in enumerate(team.get("match_players", [])):
                ppath = f"{tpath}.match_players[{p}]"
                self.require("MatchPlayer", player, ppath)
                who = player.get("player", {})
                if "$ref" in who or "name" not in who:
                    self.problem(ppath, "the player must be defined inline with its name")
                heard = player.get("tossups_heard", 0)
                heard_sum += heard
                if heard > read:
                    self.problem(ppath, f"heard {heard} of {read} tossups")
                buzzes = 0
                for c, count in enumerate(player.get("answer_counts", [])):
                    cpath = f"{ppath}.answer_counts[{c}]"
                    self.require("PlayerAnswerCount", count, cpath)
                    kind = count.get("answer_type", {})
                    if "$ref" in kind or "value" not in kind:
                        self.problem(cpath, "the answer type must be inline with its value (both importers)")
                    elif kind["value"] not in values:
                        self.problem(cpath, f"value {kind['value']} is none of the rules' answer types")
                    elif kind["value"] == 0:
                        self.problem(cpath, "a 0-point answer type leaves QBSheet's counts incomplete")
                    buzzes += count.get("number", 0)
                    if kind.get("value", 0) > 0:
                        gets += count.get("number", 0)
                if buzzes > heard:
                    self.problem(ppath, f"{buzzes} buzzes in {heard} tossups heard")
            if read and heard_sum == 0:
                self.problem(tpath, "no player heard a tossup")
            for l, lineup in enumerate(team.get("lineups", [])):
                lpath = f"{tpath}.lineups[{l}]"
                self.require("Lineup", lineup, lpath)
                if lineup.get("reason") not in LINEUP_REASONS:
                    self.problem(lpath, f"reason {lineup.get('reason')!r} is no LineupReason")
                if lineup.get("reason") == "initial" and lineup.get("first_question") != 1:
                    self.problem(lpath, "the initial lineup starts at question 1")
        if gets > read:
            self.problem(path, f"{gets} correct answers in {read} tossups")
        questions = match.get("match_questions", [])
        if len(questions) != read:
            self.problem(path, f"{len(questions)} match_questions for {read} tossups read")
        for q, question in enumerate(questions):
            qpath = f"{path}.match_questions[{q}]"
            self.require("MatchQuestion", question, qpath)
            if question.get("question_number") != q + 1:
                self.problem(qpath, f"question_number {question.get('question_number')} where {q + 1} belongs")
            if "bonus" in question and "bonus_points" in question:
                self.problem(qpath, "bonus and bonus_points may not both be given")
            buzzes = question.get("buzzes", [])
            if len(buzzes) > len(teams):
                self.problem(qpath, f"{len(buzzes)} buzzes: at most one a team")
            for b, buzz in enumerate(buzzes):
                bpath = f"{qpath}.buzzes[{b}]"
                self.require("MatchQuestionBuzz", buzz, bpath)
                time = buzz.get("buzz_position", {}).get("time")
                if time is not None and not ISO_TIME.match(time):
                    self.problem(bpath, f"buzz_position.time {time!r} is not ISO 8601 with an offset")
            bonus = question.get("bonus")
            if bonus is not None:
                self.require("MatchQuestionBonus", bonus, f"{qpath}.bonus")
                for part in bonus.get("parts", []):
                    if part.get("controlled_points", -1) < 0:
                        self.problem(f"{qpath}.bonus", "controlled_points must not be negative")
        if overtime > read:
            self.problem(path, "more overtime tossups than tossups")
        return


def check_qbj(document):
    return Checker(document).run()
