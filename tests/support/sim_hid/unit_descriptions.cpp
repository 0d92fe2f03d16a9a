#include <utility>

#include "sim_hid/sim_hid.hpp"

namespace simhid {

namespace {

constexpr std::uint16_t SONY = 0x054C;
constexpr std::uint16_t DRAGONRISE = 0x0079;

}  // namespace

UnitDescription unit(std::uint16_t vendor_id, std::uint16_t product_id, std::string path, std::wstring serial_number) {
    UnitDescription description;
    description.vendor_id = vendor_id;
    description.product_id = product_id;
    description.path = std::move(path);
    description.serial_number = std::move(serial_number);
    // The strings the real units report, so that listings look familiar.
    if (vendor_id == SONY) {
        description.manufacturer = L"Logitech";
        description.product = L"Logitech Buzz(tm) Controller V1";
    } else if (vendor_id == DRAGONRISE) {
        description.manufacturer = L"DragonRise Inc.";
        description.product = L"Generic   USB  Joystick  ";
    } else {
        description.manufacturer = L"Simulated";
        description.product = L"Simulated HID device";
    }
    return description;
}

UnitDescription buzz_unit(std::string path, std::wstring serial_number) {
    return unit(SONY, 0x1000, std::move(path), std::move(serial_number));
}

UnitDescription wired_buzz_unit(std::string path, std::wstring serial_number) {
    return unit(SONY, 0x0002, std::move(path), std::move(serial_number));
}

UnitDescription arcade_unit(std::string path, std::wstring serial_number) {
    return unit(DRAGONRISE, 0x0006, std::move(path), std::move(serial_number));
}

}  // namespace simhid
