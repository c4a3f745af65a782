#pragma once
// The values of Cell::trapKind; 0 is no trap.

#include <cstdint>

enum TrapKind : int {
    NoTrap = 0,
    TrapFallingStone = 1,
    TrapAlarmBell = 2,
    TrapEnergyDrain = 3,
    TrapElectricShock = 4,
    TrapSleepingGas = 5,
    TrapTeleport = 6,
    TrapPoisonedSpear = 7,
    TrapFreezingPool = 8,
    TrapLavaWave = 9,
    TrapCeilingCollapse = 10,
    TrapTrapdoor = 11,
    TrapCrushingStones = 12,
    TrapBagExplosion = 13,
    TrapIcySpikePit = 14,
    TrapIceDart = 15,
    TrapCurseRay = 16,
    TrapBlowpipePowder = 17,
    TrapPurseTeleportRay = 18,
    TrapKindCount = 18,  // kinds run 1..18
};

// The colour of a revealed trap '^' of the kind: all the player ever learns
// of a trap. 0 for a number outside 1..18.
constexpr std::uint16_t trapColour(int kind) {
    constexpr std::uint16_t colours[TrapKindCount + 1] = {0, 6, 4, 13, 7, 14, 5, 10, 1, 12, 8, 15, 2, 9, 11, 11, 3, 14, 6};
    return kind >= 1 && kind <= TrapKindCount ? colours[kind] : 0;
}
