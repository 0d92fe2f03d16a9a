#include "sim_hid/hidapi_texts.hpp"

namespace simhid::detail {

// HIDAPI 0.13's Windows backend: the step that failed, the system's error
// number and its text.
const wchar_t* const NO_DEVICES = L"No HID devices found in the system.";
const wchar_t* const ENUMERATION_FAILED = L"Failed to get size of HID device interface list";
const wchar_t* const NOT_FOUND_BY_ID = L"Device with requested VID/PID/(SerialNumber) not found";
const wchar_t* const DISCONNECTED = L"hid_read_timeout/GetOverlappedResult: (0x0000048F) The device is not connected.";
const wchar_t* const NO_SUCH_DEVICE = L"WriteFile: (0x0000048F) The device is not connected.";
const wchar_t* const OUTPUT_REJECTED = L"WriteFile: (0x0000001F) A device attached to the system is not functioning.";

std::wstring open_refused(const std::string&) {
    return L"open_device: (0x00000005) Access is denied.";
}

const char* const REFUSED_REASON = "access is denied";

std::wstring open_missing(const std::string&) {
    return L"open_device: (0x00000002) The system cannot find the file specified.";
}

}  // namespace simhid::detail
