/*
 * Lays out and fills a new dungeon in one pass from the top floor down. The places of the premade
 * floors are drawn first, because both the main loop and forceAltarOrSage test floors against
 * them. A floor that is neither demon nor premade goes through Floor::generateLayout, which quits
 * the program if its builder fails, and then furnishBuiltFloor, whose altar and sage counts add up
 * over a block of seven floors. A block still at zero on its sixth floor has one of its floors
 * changed afterwards.
 */
#include "dungeon/generation.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "dungeon/demon_floors.h"
#include "dungeon/feature_placers.h"
#include "dungeon/floor_layout.h"
#include "dungeon/patches.h"
#include "dungeon/premade.h"

namespace {

// The furnishing of a built floor, in its fixed order; answers how many
// altars and sages it placed.
int furnishBuiltFloor(Floor& floor, int f) {
    // Both numberings are used below: f counts floors from 0 and n from 1, so the top floor goes
    // to placeAltar as 0 but to chooseKind as 1.
    int n = f + 1;
    floor.placeDeepSmith(f);
    floor.placeHoveringLights();
    floor.placeRotatingMasks();
    floor.placeAbandonedCamps();
    floor.placeBloodyStands();
    floor.placeIceMirrors();
    floor.placeIceHoles();
    floor.placeSnowmen();
    floor.placeScrollPedestals();
    floor.placeSpiritVeils();
    floor.placeAdventurerBodies();
    int placed = floor.placeAltar(f, false);
    placed += floor.placeSage(f, false);
    floor.placeTraps();
    floor.buryItemsInSnow();
    floor.chooseKind(n);
    floor.scatterItemsAndGold(n);
    floor.populateWithMonsters(f, -1);
    floor.paintPatches(PatchBlood);
    floor.spreadSlush();
    return placed;
}

[[noreturn]] void refuseDungeon(int floorIndex);

}  // namespace

int forceAltarOrSage(int f, const int premade[PremadeBlocks]) {
    int g = 0;
    // Called with the sixth floor of a block, this draws among the block's first six, one of which
    // is premade. For f = 12 the candidates are 7 to 12; a draw of 3 gives 9, rejected if
    // premade[1] is 9.
    while (true) {
        int back = rng.below(6);
        g = f - back;
        bool isPremade = false;
        for (int k = 0; k < PremadeBlocks; ++k)
            if (premade[k] == g) isPremade = true;
        if (!isPremade) break;
    }
    int pick = rng.below(2);
    if (pick == 1) {
        dungeon[g].placeAltar(g, true);
    } else {
        dungeon[g].placeSage(g, true);
    }
    return g;
}

namespace {

[[noreturn]] void refuseDungeon(int floorIndex) {
    char text[64];
    std::snprintf(text, sizeof text, "The dungeon couldn't be generated (floor %d)!", floorIndex + 1);
    quitWithMessage(text, 20, 20);
}

}  // namespace

void Floor::generateLayout(int floorIndex) {
    // The first call deals the three builders out to blocks 1 to 3. Erasing each dealt code keeps
    // a builder from serving two blocks, and later calls reuse the deal.
    if (layoutsUnchosen) {
        std::vector<int> codes = {LayoutRoomsAndCorridors, LayoutCave, LayoutGrownRooms};
        for (int block = 0; block < 3; ++block) {
            int pick = rng.below(static_cast<int>(codes.size()));
            blockLayouts[block] = codes[pick];
            codes.erase(codes.begin() + pick);
        }
        layoutsUnchosen = 0;
    }
    // Block 0 keeps the region builder, while block 4 draws one of the codes 1 to 4 anew for each
    // floor. Floor index 16 lies in block 2 and takes blockLayouts[1].
    int block = floorIndex / 7;
    int code = LayoutRegion;
    if (block >= 1 && block <= 3) {
        code = blockLayouts[block - 1];
    } else if (block == 4) {
        int pick = rng.below(4);
        code = LayoutRegion + pick;
    }
    bool built = false;
    switch (code) {
        case LayoutRoomsAndCorridors: {
            int extra = rng.below(2000);
            built = generateRoomsAndCorridors(2000 + extra);
            break;
        }
        case LayoutCave: built = generateCave(); break;
        case LayoutGrownRooms: built = generateGrownRooms(); break;
        default: built = generateRegionFloor(); break;
    }
    if (!built) refuseDungeon(floorIndex);
}

void generateDungeon() {
    int premade[PremadeBlocks];
    for (int k = 0; k < PremadeBlocks; ++k) {
        int pick = rng.below(2);
        premade[k] = 7 * k + 2 + pick;
    }
    std::vector<int> layoutIds;
    pickPremadeLayoutIds(layoutIds);
    std::string floors;

    forgetFinishedFloors();
    int blockSum = 0;
    for (int f = 0; f < FloorCount; ++f) {
        Floor& floor = dungeon[f];
        int n = f + 1;
        int block = f / 7;
        if (isDemonFloor(f)) {
            layDemonFloor(f);
            floor.scatterItemsAndGold(n);
            floor.populateWithMonsters(f, -1);
        } else if (f == premade[block]) {
            // Block 0 holds the first premade floor reached, so the text unpacked here serves the
            // later blocks too.
            if (block == 0) unpackFloorsFile("floors.shd", floors);
            floor.loadPremadeLayout(floors, layoutIds[block], f);
        } else {
            floor.generateLayout(f);
            // With the shortcut play begins on floor 7: the floors above get
            // their layout and stairs only.
            bool skipped = player.startMode == Shortcut && f < 7;
            if (!skipped) {
                if (f % 7 == 0) blockSum = 0;
                blockSum += furnishBuiltFloor(floor, f);
                // The chosen floor may already have been recorded, so it is recorded again with
                // its new altar or sage.
                if (f % 7 == 5 && blockSum == 0) recordFinishedFloor(forceAltarOrSage(f, premade));
            }
        }
        recordFinishedFloor(f);
        printCharAt('.', 22 + f, 12, LightCyan);
        terminalRefresh();
    }
    forgetFinishedFloors();
}
