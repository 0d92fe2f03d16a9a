#pragma once

namespace tallix {

// SDL's video and event subsystems for the life of the window. Joysticks and
// game controllers stay off: SDL would poll them every millisecond and its
// HID drivers could open the buzzers themselves.
class SdlVideo {
public:
    SdlVideo();  // throws WindowError
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

// Pixels per point of the first display: 1 on an ordinary screen.
float display_scale();

}  // namespace tallix
