/*
 * Works out from the monster list which record each place should give, then puts both index
 * questions to every cell of every floor and stops at the first disagreement.
 */
#include "tests/support/monster_places.h"

#include <map>
#include <tuple>

#include "core/globals.h"
#include "monsters/monster.h"

::testing::AssertionResult monsterIndexAgreesWithList() {
    // The first record in list order on each place.
    std::map<std::tuple<int, int, int>, const Monster*> first;
    // emplace leaves an entry that is already there alone, so when two records share a place, the
    // one nearer the list's head is what findMonsterAt must return.
    for (const Monster* m = monsterList; m; m = m->next) first.emplace(std::make_tuple(m->floor, m->x, m->y), m);
    for (int f = 0; f < FloorCount; ++f) {
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                const auto found = first.find(std::make_tuple(f, x, y));
                const Monster* listed = found == first.end() ? nullptr : found->second;
                if (isMonsterAt(x, y, f) != (listed != nullptr) || findMonsterAt(x, y, f) != listed) {
                    return ::testing::AssertionFailure()
                           << "(" << x << ", " << y << ") of floor " << f << ": the list holds "
                           << (listed ? listed->name : "nobody") << ", the index answers "
                           << (isMonsterAt(x, y, f) ? "someone" : "nobody");
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}
