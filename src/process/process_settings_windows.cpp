#include "process/process_settings.hpp"

#include <windows.h>
#include <timeapi.h>

#include "process/crash_guard.hpp"

namespace tallix {

namespace {

constexpr UINT TIMER_PERIOD_MS = 1;

}  // namespace

struct ProcessSettings::Saved {
    bool timer_period_set = false;
};

ProcessSettings::ProcessSettings() : saved_(std::make_unique<Saved>()) {
    install_crash_guard();
    // Asked for outright rather than left to SDL's start-up, which asks for
    // it only as a side effect of its timer code.
    saved_->timer_period_set = timeBeginPeriod(TIMER_PERIOD_MS) == TIMERR_NOERROR;
}

ProcessSettings::~ProcessSettings() {
    if (saved_->timer_period_set) timeEndPeriod(TIMER_PERIOD_MS);
}

}  // namespace tallix
