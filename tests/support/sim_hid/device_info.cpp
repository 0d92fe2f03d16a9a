#include "sim_hid/device_info.hpp"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace simhid::detail {

hid_device_info* make_device_info(const UnitDescription& description) {
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (info == nullptr) throw std::bad_alloc();
    info->path = strdup(description.path.c_str());
    info->vendor_id = description.vendor_id;
    info->product_id = description.product_id;
    info->serial_number = wcsdup(description.serial_number.c_str());
    info->release_number = description.release_number;
    info->manufacturer_string = wcsdup(description.manufacturer.c_str());
    info->product_string = wcsdup(description.product.c_str());
    info->usage_page = description.usage_page;
    info->usage = description.usage;
    info->interface_number = description.interface_number;
    info->next = nullptr;
    info->bus_type = HID_API_BUS_USB;
    return info;
}

void free_device_info_list(hid_device_info* list) {
    while (list != nullptr) {
        hid_device_info* next = list->next;
        std::free(list->path);
        std::free(list->serial_number);
        std::free(list->manufacturer_string);
        std::free(list->product_string);
        std::free(list);
        list = next;
    }
}

}  // namespace simhid::detail
