#include "console/terminal/key_reader.hpp"

namespace tallix {

namespace {

AppEvent event_for(Command command) {
    switch (command) {
        case Command::Reset: return event::Reset{};
        case Command::CycleMode: return event::CycleMode{};
        case Command::ToggleAnnounce: return event::ToggleAnnounce{};
        case Command::WrongAnswer: return event::WrongAnswer{};
        case Command::CycleTeams: return event::CycleTeams{};
        case Command::BuzzTimer: return event::StartTimer{TimerKind::Buzz};
        case Command::ComputationTimer: return event::StartTimer{TimerKind::Computation};
        case Command::BonusTimer: return event::StartTimer{TimerKind::Bonus};
        case Command::TogglePhones: return event::TogglePhones{};
        case Command::ForgetPhones: return event::ForgetPhones{};
        case Command::NewMatch: return event::Ruling{RulingKey::NewMatch};
        case Command::EndMatch: return event::Ruling{RulingKey::EndMatch};
        case Command::OpenMatch: return event::Ruling{RulingKey::OpenMatch};
        case Command::Correct: return event::Ruling{RulingKey::Correct};
        case Command::Power: return event::Ruling{RulingKey::Power};
        case Command::Interruption: return event::Ruling{RulingKey::Interruption};
        case Command::BonusParts0: return event::Ruling{RulingKey::BonusParts, 0};
        case Command::BonusParts1: return event::Ruling{RulingKey::BonusParts, 1};
        case Command::BonusParts2: return event::Ruling{RulingKey::BonusParts, 2};
        case Command::BonusParts3: return event::Ruling{RulingKey::BonusParts, 3};
        case Command::Undo: return event::Ruling{RulingKey::Undo};
        case Command::Quit: break;
    }
    return event::Quit{};
}

}  // namespace

void run_key_reader(std::shared_ptr<ModeratorTerminal> terminal, Sender<AppEvent> events) {
    if (!terminal) return;
    while (const auto keys = terminal->read_keys()) {
        for (const KeyPress& key : *keys) {
            const auto command = command_for(key);
            if (command && !events.send(event_for(*command))) return;
        }
    }
}

}  // namespace tallix
