// Stands in for a program that Tallix starts (the browser opener): it writes
// its blocked and ignored signal sets, as the kernel shows them, and its
// arguments to the file named by SIGNAL_REPORT_FILE, then exits. A compiled
// program, since a shell would clear the blocked set as it starts.

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* report = std::getenv("SIGNAL_REPORT_FILE");
    if (report == nullptr) return 2;
    std::ifstream status("/proc/self/status");
    std::string text;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0) text += line + "\n";
    }
    for (int i = 1; i < argc; ++i) text += std::string("arg: ") + argv[i] + "\n";
    // Written whole under another name first, so a reader never sees half a report.
    const std::string partial = std::string(report) + ".partial";
    std::ofstream(partial) << text;
    return std::rename(partial.c_str(), report) == 0 ? 0 : 1;
}
