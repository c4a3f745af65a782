// One ending game's entry into the hall of fame of the working folder, made
// through the game's own road, for the concurrency test: started many times
// at once, each copy waits for a line on standard input, so that the driver
// lets them all go at the same moment.
// Usage: skarn_score_writer <score> <name>
// Exit status: 0 when the entry was made (or scored too low), 2 when it was
// skipped, 64 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lifecycle/hall_of_fame_entry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: skarn_score_writer <score> <name>\n", stderr);
        return 64;
    }
    ScoreEntry entry;
    entry.score = std::atoi(argv[1]);
    entry.level = 1;
    entry.floorNumber = 1;
    std::snprintf(entry.name, sizeof entry.name, "%s", argv[2]);
    std::snprintf(entry.race, sizeof entry.race, "%s", "human");
    std::snprintf(entry.training, sizeof entry.training, "%s", "warrior");
    std::snprintf(entry.deathText, sizeof entry.deathText, "%s", "He ended with fifteen others.");
    entry.used = 1;
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 64;
    return hallOfFameMissed(recordScore(entry)) ? 2 : 0;
}
