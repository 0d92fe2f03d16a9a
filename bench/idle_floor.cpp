#include "idle_floor.hpp"

#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "sound/chime.hpp"

namespace tallix::bench {

namespace {

// The program's readers wait this long in each read.
constexpr auto READ_TIMEOUT = std::chrono::milliseconds(4);
// Lets the output's thread and the pollers reach their steady state.
constexpr auto SETTLE = std::chrono::milliseconds(300);
// Named so their run time can be told from the bench's own threads'.
constexpr const char* FLOOR_POLLER_NAME = "floor-poller";

void silence(void*, Uint8* stream, int length) {
    std::fill(stream, stream + length, Uint8{0});
}

// SDL's dummy driver, which plays into nothing, as the program's idle runs use.
class SilentOutput {
public:
    SilentOutput() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw std::runtime_error(SDL_GetError());
        SDL_AudioSpec wanted{};
        wanted.freq = SAMPLE_RATE;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 1;
        wanted.samples = OUTPUT_BUFFER_SAMPLES;
        wanted.callback = silence;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device_ == 0) throw std::runtime_error(SDL_GetError());
        SDL_PauseAudioDevice(device_, 0);
    }
    ~SilentOutput() {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SilentOutput(const SilentOutput&) = delete;
    SilentOutput& operator=(const SilentOutput&) = delete;

private:
    SDL_AudioDeviceID device_ = 0;
};

// Threads polling a pipe that never becomes readable, as the readers poll
// their idle devices.
class Pollers {
public:
    explicit Pollers(int count) {
        if (pipe(silent_) != 0) throw std::runtime_error("pipe failed");
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this](std::stop_token stop) {
                pthread_setname_np(pthread_self(), FLOOR_POLLER_NAME);
                while (!stop.stop_requested()) {
                    pollfd watch{silent_[0], POLLIN, 0};
                    (void)poll(&watch, 1, static_cast<int>(READ_TIMEOUT.count()));
                }
            });
        }
    }
    ~Pollers() {
        for (auto& thread : threads_) thread.request_stop();
        threads_.clear();
        close(silent_[0]);
        close(silent_[1]);
    }
    Pollers(const Pollers&) = delete;
    Pollers& operator=(const Pollers&) = delete;

private:
    int silent_[2] = {-1, -1};
    std::vector<std::jthread> threads_;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// This process's threads other than the one measuring: the floor's.
double floor_window(int pollers, std::chrono::milliseconds window) {
    const SilentOutput output;
    const Pollers polling(pollers);
    std::this_thread::sleep_for(SETTLE);
    const CpuShare share = testing::cpu_share_over(getpid(), window);
    // The bench's own threads (this one, and the terminals' readers) are no
    // part of the floor.
    double floor = 0.0;
    for (const auto& [name, percent] : share.by_thread_name) {
        if (name.starts_with("SDLAudio") || name == FLOOR_POLLER_NAME) floor += percent;
    }
    return floor;
}

}  // namespace

IdleComparison compare_with_floor(pid_t program, int pollers, std::size_t pairs, std::chrono::milliseconds window) {
    std::vector<CpuShare> program_windows;
    std::vector<double> floors;
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        program_windows.push_back(testing::cpu_share_over(program, window));
        floors.push_back(floor_window(pollers, window));
    }
    std::sort(program_windows.begin(), program_windows.end(),
              [](const CpuShare& a, const CpuShare& b) { return a.percent < b.percent; });
    IdleComparison comparison;
    comparison.program_window = program_windows[program_windows.size() / 2];
    comparison.program_percent = comparison.program_window.percent;
    comparison.floor_percent = median(floors);
    return comparison;
}

}  // namespace tallix::bench
