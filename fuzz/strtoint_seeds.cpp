#include "rtl/tests/conversiontable.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

// Writes the seed corpus of the StrToInt fuzz target: a file for each text of the conversion's
// table (rtl/tests/conversiontable.h), named by its row, so that the runs start from every case
// that the tests name. Texts longer than the runs take (-max_len) are left out.
//     strtoint_seeds FOLDER MAX_LENGTH
namespace {

template <typename Rows>
bool writeSeeds(const Rows& rows, const std::filesystem::path& folder, std::size_t maxLength) {
    for (const auto& row : rows) {
        if (row.input.size() > maxLength) {
            continue;
        }
        std::ofstream seed(folder / row.name, std::ios::binary);
        if (!(seed << row.input)) {
            std::cerr << "strtoint_seeds: cannot write " << (folder / row.name) << '\n';
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: strtoint_seeds FOLDER MAX_LENGTH\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::size_t maxLength = std::stoul(argv[2]);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const bool written = writeSeeds(conversiontable::accepted(), folder, maxLength) &&
                         writeSeeds(conversiontable::rejected(), folder, maxLength);
    return written ? 0 : 1;
}
