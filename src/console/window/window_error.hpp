#pragma once

#include <stdexcept>

namespace tallix {

// The window could not be opened or drawn; what() is the toolkit's description.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tallix
