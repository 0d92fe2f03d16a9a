#pragma once
// The bench's result: one row per figure, printed as a Markdown table.

#include <ostream>
#include <string>
#include <vector>

namespace tallix::bench {

struct Row {
    std::string figure;
    std::string measured;
    std::string target;
    bool met = false;
};

void print_table(std::ostream& out, const std::vector<Row>& rows);

}  // namespace tallix::bench
