#include <utility>

#include "sim_hid/sim_hid.hpp"

namespace simhid {

namespace {

constexpr std::uint16_t SONY = 0x054C;
constexpr std::uint16_t DRAGONRISE = 0x0079;

}  // namespace

UnitSpec unit(std::uint16_t vendor_id, std::uint16_t product_id, std::string path, std::wstring serial_number) {
    UnitSpec spec;
    spec.vendor_id = vendor_id;
    spec.product_id = product_id;
    spec.path = std::move(path);
    spec.serial_number = std::move(serial_number);
    // The strings the real units report, so that listings look familiar.
    if (vendor_id == SONY) {
        spec.manufacturer = L"Logitech";
        spec.product = L"Logitech Buzz(tm) Controller V1";
    } else if (vendor_id == DRAGONRISE) {
        spec.manufacturer = L"DragonRise Inc.";
        spec.product = L"Generic   USB  Joystick  ";
    } else {
        spec.manufacturer = L"Simulated";
        spec.product = L"Simulated HID device";
    }
    return spec;
}

UnitSpec buzz_unit(std::string path, std::wstring serial_number) {
    return unit(SONY, 0x1000, std::move(path), std::move(serial_number));
}

UnitSpec wired_buzz_unit(std::string path, std::wstring serial_number) {
    return unit(SONY, 0x0002, std::move(path), std::move(serial_number));
}

UnitSpec arcade_unit(std::string path, std::wstring serial_number) {
    return unit(DRAGONRISE, 0x0006, std::move(path), std::move(serial_number));
}

}  // namespace simhid
