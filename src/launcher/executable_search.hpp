#pragma once

#include <optional>
#include <string>

namespace tallix {

// The first executable regular file called `name` in the directories of
// PATH, as the exec family would find it; nothing when there is none.
// Looking first costs a few stat calls, where a failed spawn of a missing
// program costs a whole process start.
std::optional<std::string> find_on_path(const std::string& name);

}  // namespace tallix
