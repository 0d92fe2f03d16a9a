#pragma once
// A headless X display of the bench's own: Xvfb on a display number it picks
// itself, stopped when this object goes.

#include <sys/types.h>

#include <string>

namespace tallix::bench {

class PrivateDisplay {
public:
    // Throws std::runtime_error when Xvfb cannot start.
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& name() const { return name_; }  // ":N"

private:
    pid_t server_ = -1;
    std::string name_;
};

}  // namespace tallix::bench
