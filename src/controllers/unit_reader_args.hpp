#pragma once

#include <cstddef>
#include <string>

#include "controllers/hid_device.hpp"
#include "controllers/lamp_command.hpp"
#include "controllers/unit_kind.hpp"
#include "game/app_event.hpp"
#include "game/channel.hpp"

namespace tallix {

// Everything a unit's reader thread owns from its start to its end.
struct UnitReaderArgs {
    Sender<AppEvent> events;
    Receiver<LampCommand> lamps;
    HidDevice device;
    std::string path;
    std::size_t slot = 0;
    UnitKind kind = UnitKind::BuzzSet;
};

}  // namespace tallix
