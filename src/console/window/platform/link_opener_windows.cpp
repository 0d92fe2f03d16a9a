#include "console/window/platform/link_opener.hpp"

#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include "plumbing/detached_thread.hpp"
#include "plumbing/utf8.hpp"

namespace tallix {

namespace {

// The shell may take its time (it can start the browser before it returns)
// and needs COM on the calling thread, so it runs on a thread of its own
// rather than the console's.
void open_with_shell(std::wstring url) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

struct LinkOpener::Shell {};

LinkOpener::LinkOpener() : shell_(std::make_unique<Shell>()) {}

LinkOpener::~LinkOpener() = default;

void LinkOpener::open(const std::string& url) {
    spawn_detached(open_with_shell, to_wide(url));
}

}  // namespace tallix
