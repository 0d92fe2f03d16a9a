#pragma once
// Opens web addresses in the system's web browser. A failure is not worth a
// message: the address is in the link's tooltip.

#include <memory>
#include <string>

namespace tallix {

class LinkOpener {
public:
    LinkOpener();
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    // Hands the address over and returns at once.
    void open(const std::string& url);

private:
    struct Shell;  // the platform's way of opening it
    std::unique_ptr<Shell> shell_;
};

}  // namespace tallix
