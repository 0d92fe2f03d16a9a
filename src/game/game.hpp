#pragma once
// The whole state of a running buzzer game. Owned by the console thread and
// changed only through its operations; everything it says, plays, speaks or
// starts goes through the services it was built with.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controllers/buzz_unit.hpp"
#include "controllers/open_paths.hpp"
#include "game/app_event.hpp"
#include "game/judging_window.hpp"
#include "game/mode.hpp"
#include "game/phone_seats.hpp"
#include "game/seat.hpp"
#include "game/services.hpp"
#include "game/team_outs.hpp"
#include "game/teams.hpp"
#include "phones/phone_messages.hpp"
#include "plumbing/channel.hpp"
#include "settings/settings.hpp"

namespace tallix {

// A recognised unit that is present but could not be opened.
struct RefusedUnit {
    UnitKind kind;
    std::string path;
    std::string reason;
};

class Game {
public:
    Game(Sender<AppEvent> events, SharedOpenPaths open_paths, GameServices services, Mode start_mode,
         Settings settings = {});
    Game(Game&&) = default;
    Game& operator=(Game&&) = delete;

    // Applies one event (consumed).
    void handle(AppEvent event);
    // Moderator reset / next.
    void on_reset();
    // Moderator mode change: the next mode, started empty.
    void on_toggle();
    // Moderator: the player with the floor answered wrong; their team is out
    // for this tossup.
    void on_wrong_answer();
    // Moderator: the next team layout, which starts a new tossup.
    void on_cycle_layout();
    // The moderator's teams from the window: a new layout starts a new
    // tossup; new names or members only change what is shown and said.
    void set_team_setup(TeamSetup setup);
    // Moderator: starts (or restarts) a rule timer; nothing in CHECK.
    void on_start_timer(TimerKind kind);
    // Judges the presses of a judging window that has closed, then sounds
    // and reports every timer warning and end that has come due.
    void tick_deadlines();
    // The next moment tick_deadlines has something to do, while a timer
    // runs or a judging window is open: the consoles wake for it.
    std::optional<Clock::time_point> next_deadline() const;
    // How long presses wait to be judged together: none without a phone
    // connected (or in CHECK), else from the phones' round trips.
    std::optional<Clock::duration> judging_window() const;
    // The presses waiting for the open judging window to close.
    const std::vector<PendingPress>& pending_presses() const { return judging_.pending(); }
    // The running timer, for the window's countdown.
    const RuleTimer& timer() const { return timer_; }
    // The answer timer on (at the rules' own figure) or off.
    void set_answer_timer(bool on);

    // Moderator: a match key (n, e, o, c, w, i, 0-3, u); nothing is scored
    // while no match is open.
    void on_ruling(RulingKey key, int parts = 0);
    // The open match, or null.
    const Match* match() const { return match_ ? &*match_ : nullptr; }
    // The match the last run left unfinished, which `o` opens.
    const std::optional<SavedMatch>& unfinished_match() const { return unfinished_; }
    void set_unfinished_match(std::optional<SavedMatch> match) { unfinished_ = std::move(match); }
    // "then PLAYER 7 (Blue) +12 ms, ...": the presses that lost to the
    // floor's buzz by moments, once said; empty otherwise.
    const std::string& late_presses_line() const { return late_line_; }
    // The name a player has in the match: a phone's own, the one set for a
    // handset, else "Player 3".
    std::string player_name(std::uint64_t player) const;
    // Names a unit's player (kept with the settings); empty: unnamed.
    void set_player_name(std::uint64_t player, std::string name);

    // Moderator: phones on (listening, with a new join code) or off.
    void on_toggle_phones();
    // Moderator: another join code; every phone must join again.
    void on_new_phone_code();
    // Moderator: ends a phone's connection; its seat stays, as an unplugged unit's.
    void remove_phone(std::size_t slot);
    // Moderator: the seats of the phones that have left are given up; their
    // player numbers are never given again in this run.
    void forget_departed_phones();
    // Tells every phone what to show when that changed.
    void tick_phones();
    bool phones_on() const { return listening_.has_value(); }
    // Where phones join while they are on.
    const std::string& join_url() const;
    const QrMatrix& join_code() const;
    const std::vector<PhoneSeat>& phone_seats() const { return phone_seats_.all(); }
    // What the phone in `slot` shows now.
    PhoneShows phone_shows(std::size_t slot) const;
    Clock::time_point now() const { return services_.clock->now(); }
    // Reports the seat at the head of the queue.
    void announce_front();
    // All lamps off, a bounded wait until the readers have written that, and "Goodbye!".
    void shutdown();
    // Sends every connected Buzz! unit its wanted lamps when they changed.
    void tick_leds();
    // Gives a newly opened unit its slot, starts its reader and reports it.
    void on_found(HidDevice device, std::string path, UnitKind kind);
    // Queues a lamp state for the unit in `slot` directly, bypassing the lamp
    // patterns (the self-test's sweep). False when its reader has ended.
    bool send_lamps(std::size_t slot, const LampState& lamps);
    // The highest player number handed out so far, 0 with no units.
    std::uint64_t highest_player() const;
    // Hands a stored buffer to the mixer; silent without audio.
    void play(const SharedSamples& samples);
    // Speaks "{player} Player" when `announce` is set.
    void announce_num(bool announce, std::uint64_t player);
    // The same, with the player's team before the number while teams are on.
    void announce_seat(const Seat& seat);

    std::uint64_t player_number(const Seat& seat) const;
    // Who answers for the player at `seat`: their team, or they alone.
    Side side_of(const Seat& seat) const;
    // The name of the seat's team while teams are on and the player is in one.
    std::optional<std::string> team_of(const Seat& seat) const;
    // The teams of the current layout, over every unit slot found so far.
    std::vector<Team> teams() const;
    // Whole milliseconds since `started`, 0 if the clock reads earlier.
    std::uint64_t blink_ms() const;

    // True while a lamp blinks (a place behind the head of a queue): only
    // then do the lamps change without an event.
    bool lamps_blink() const { return mode_ == Mode::Queue && queue_.size() > 1; }

    Mode mode() const { return mode_; }
    const std::optional<Seat>& winner() const { return winner_; }
    const std::optional<Seat>& last_check() const { return last_check_; }
    const std::vector<Seat>& queue() const { return queue_; }
    const std::vector<BuzzUnit>& units() const { return units_; }
    const std::vector<LampState>& lamps_sent() const { return lamps_sent_; }
    const std::vector<SharedSamples>& chimes() const { return chimes_; }
    // Units refused at their last try, in the order they were first refused.
    const std::vector<RefusedUnit>& refused() const { return refused_; }
    // Teams and players out for this tossup after a wrong answer.
    const std::set<Side>& outs() const { return outs_.sides(); }
    // Players sitting this tossup out on their own: phones that took a seat during it.
    const std::set<std::uint64_t>& sitting_out() const { return outs_.players(); }
    const TeamSetup& team_setup() const { return settings_.teams; }
    const Settings& settings() const { return settings_; }
    bool announce() const { return settings_.announce; }
    // True once the system could not speak a player number.
    bool speech_unavailable() const { return speech_unavailable_; }
    // Where the user is sent for what the program cannot fix.
    const HelpTexts& help_texts() const { return services_.help; }
    void set_announce(bool on);
    // Kept with the settings; the window applies it.
    void set_stay_on_top(bool on);
    // Problems found in the settings file at start, one message each.
    const std::vector<std::string>& settings_notices() const { return settings_notices_; }
    void set_settings_notices(std::vector<std::string> notices) { settings_notices_ = std::move(notices); }
    Clock::time_point started() const { return started_; }

private:
    // A press or a release as it arrives: judged at once, or held for the
    // judging window while phones are connected.
    void on_press(PendingPress press);
    void on_unit_press(const Seat& seat, bool withdraw, std::optional<Clock::time_point> read_at);
    // The player at `seat` may not ring in on this tossup.
    bool is_out(const Seat& seat) const { return outs_.is_out(side_of(seat), player_number(seat)); }
    // Whether a press from `seat` could change the floor or the line now.
    bool press_counts(const Seat& seat) const;
    // Closes the judging window: its presses take effect in the order they
    // were made. Every moderator action settles them first, so that the
    // presses made before it count before it.
    void settle_presses();
    // Before a moderator's key: the presses made before it, and the line
    // of those that lost to the floor's buzz by moments.
    void settle_before_key();
    void on_buzz(const PendingPress& press);
    void on_withdraw(const Seat& seat);
    void on_detached(std::uint64_t unit, const std::string& path);
    void on_toggle_announce();
    void on_refused(event::Refused refused);
    void forget_refused(const std::string& path);
    void on_speech_unavailable(const std::string& reason);
    void on_settings_unsaved(const std::string& reason);
    // A new tossup: every team may buzz again; says so when one was out.
    void bring_everyone_back();
    // True when every side with a connected player is out.
    bool everyone_out() const;
    bool side_queued(const Side& side) const;
    // " (Team 1)" while teams are on and the seat's player is in a team.
    std::string team_note(const Seat& seat) const;
    void print_layout();
    void save_settings();
    void on_phone_joined(event::PhoneJoined joined);
    void on_phone_tap(const event::PhoneTap& tap);
    void on_phone_left(const std::string& token, std::uint64_t connection);
    void on_phone_stats(const event::PhoneStats& stats);
    void on_phones_stopped(const std::string& reason);
    void on_match_unsaved(const std::string& reason);
    // What the phone in `slot` shows as a lamp would, the score aside.
    PhoneShows lamp_shows(std::size_t slot) const;
    // The match's part (game_match.cpp).
    void new_match();
    void open_unfinished_match();
    void restore_floor();
    void match_ruled();
    void save_match();
    void match_buzz(const Seat& seat, const PendingPress& press);
    void note_late_press(const Seat& seat, const PendingPress& press);
    void say_late_presses();
    std::optional<Clock::time_point> late_presses_due() const;
    MatchPlayer match_player(const Seat& seat) const;
    std::optional<Seat> seat_of(std::uint64_t player) const;
    // Whether a match's ruling keeps Space from ending the tossup; says why.
    bool match_holds_the_tossup();
    // A new phone past the seats' cap: told so, and counted for the moderator.
    void refuse_seat(const std::string& token);
    // The slot for a new phone seat: a forgotten one's, else a new one.
    std::size_t phone_slot();
    void welcome(const PhoneSeat& seat);
    void phones_listening(const std::variant<PhoneService::Listening, std::string>& opened, std::string_view line);
    void all_phones_gone();
    // A player took the floor: the buzz timer stops and the answer timer
    // starts, and the match records the buzz.
    void floor_taken(const PendingPress& press);
    void stop_timers();
    // A new tossup from nothing: no timers, no floor, no line, no outs.
    void clear_tossup();
    void start_timer(TimerKind kind);
    void play_unit_chime(std::uint64_t unit);
    // A timer's tick or end tone, on the voices kept for them.
    void play_timer_sound(const SharedSamples& samples);
    void print_status(std::string_view text);

    GameServices services_;
    std::optional<Seat> winner_;
    std::optional<Seat> last_check_;
    Sender<AppEvent> events_;
    std::vector<BuzzUnit> units_;
    std::vector<LampState> lamps_sent_;
    std::vector<SharedSamples> chimes_;
    std::vector<RefusedUnit> refused_;
    SharedSamples queue_chime_;
    std::vector<Seat> queue_;
    Clock::time_point started_;
    SharedOpenPaths open_paths_;
    Settings settings_;
    TeamOuts outs_;
    RuleTimer timer_;
    // The buzz timer a buzz stopped on this tossup: after a wrong answer
    // the other teams get it again (not after an interruption, when the
    // question is still to be finished).
    std::optional<TimerKind> rebound_buzz_timer_;
    SharedSamples timer_end_tone_;
    SharedSamples timer_tick_;
    std::optional<PhoneService::Listening> listening_;  // while phones are on
    PhoneSeats phone_seats_;
    std::vector<std::size_t> forgotten_slots_;  // phone slots free for a new seat
    SharedSamples phone_chime_;  // one for every phone, made with the first
    std::uint64_t seats_refused_ = 0;
    std::optional<Clock::time_point> refusal_said_;
    JudgingWindow judging_;
    // The highest player number handed out: a number is never given twice.
    std::uint64_t players_given_ = 0;
    // The match, while one is open, and how its files know it.
    std::optional<Match> match_;
    std::uint64_t matches_begun_ = 0;
    std::string reopened_match_;  // the name of the files of a match opened again
    std::uint64_t reopened_round_ = 0;
    std::optional<SavedMatch> unfinished_;
    bool match_unsaved_ = false;
    // The moderator started the buzz timer on this tossup: the question has
    // been read, and a wrong answer after it is no interruption.
    bool question_read_ = false;
    // The buzz that took the floor in Lockout, watched for half a second
    // for the presses that lose to it by moments.
    struct LateWatch {
        PendingPress buzz;
        std::vector<LatePress> then;
    };
    std::optional<LateWatch> late_;
    std::string late_line_;
    std::vector<std::string> settings_notices_;
    bool speech_unavailable_ = false;
    bool settings_unsaved_ = false;
    Mode mode_;
};

}  // namespace tallix
