#pragma once
// What the console asks of its window. The SDL window answers in the program;
// tests record the requests.

#include <string>

namespace tallix {

class WindowCommands {
public:
    virtual ~WindowCommands() = default;
    // Ends the run after the current frame, as the close button does.
    virtual void close() = 0;
    virtual void set_always_on_top(bool on_top) = 0;
    // Opens a web address in the system's browser; failures are not reported.
    virtual void open_url(const std::string& url) = 0;
};

}  // namespace tallix
