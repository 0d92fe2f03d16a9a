#include "report_table.hpp"

namespace tallix::bench {

void print_table(std::ostream& out, const std::vector<Row>& rows) {
    out << "| Figure | Measured | Target | Met |\n|---|---|---|---|\n";
    for (const Row& row : rows) {
        out << "| " << row.figure << " | " << row.measured << " | " << row.target << " | "
            << (row.met ? "yes" : "**no**") << " |\n";
    }
}

}  // namespace tallix::bench
