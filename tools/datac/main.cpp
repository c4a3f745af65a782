// skarn_datac: compiles a readable table of item or monster kinds into the
// binary file the game loads.
//   skarn_datac items data/items.txt game/items.shd
//   skarn_datac monsters data/monsters.txt game/monsters.shd
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tools/datac/content_checks.h"
#include "tools/datac/data_tables.h"

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when it exists. Wrong usage exits with 2,
    // any later failure with 1.
    if (argc != 4 || (std::strcmp(argv[1], "items") != 0 && std::strcmp(argv[1], "monsters") != 0)) {
        std::cerr << "usage: skarn_datac items|monsters <table.txt> <output.shd>\n";
        return 2;
    }
    // Binary mode passes line ends through unchanged; the parser strips a trailing CR itself.
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << argv[2] << ": cannot open the table\n";
        return 1;
    }
    try {
        std::vector<std::uint8_t> bytes;
        if (std::strcmp(argv[1], "items") == 0) {
            datac::ItemTable table = datac::parseItemTable(in, argv[2]);
            datac::checkItemKinds(table);
            bytes = datac::encodeItemFile(table.rows);
        } else {
            // The usage test has left monsters as the only other word.
            datac::MonsterTable table = datac::parseMonsterTable(in, argv[2]);
            datac::checkMonsterKinds(table);
            bytes = datac::encodeMonsterFile(table.rows);
        }
        // Writing comes last, so an exception from parsing, checking or encoding leaves an
        // existing output file as it was.
        datac::writeFileReplacing(argv[3], bytes);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
