#pragma once

#include "game/services.hpp"

namespace tallix {

class SteadyClock final : public Clock {
public:
    time_point now() override { return std::chrono::steady_clock::now(); }
};

}  // namespace tallix
