#pragma once
// The values of Cell::trapKind; 0 is no trap.

#include <cstdint>

#include "core/output.h"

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

// The colour a revealed trap ('^') of the kind is drawn in; 0 for a value
// outside 1..18.
inline std::uint16_t trapColour(int kind) {
    static constexpr std::uint16_t colours[TrapKindCount + 1] = {
        Black,         // no trap
        Brown,         // FallingStone
        Red,           // AlarmBell
        LightMagenta,  // EnergyDrain
        LightGrey,     // ElectricShock
        Yellow,        // SleepingGas
        Magenta,       // Teleport
        LightGreen,    // PoisonedSpear
        Blue,          // FreezingPool
        LightRed,      // LavaWave
        DarkGrey,      // CeilingCollapse
        White,         // Trapdoor
        Green,         // CrushingStones
        LightBlue,     // BagExplosion
        LightCyan,     // IcySpikePit
        LightCyan,     // IceDart
        Cyan,          // CurseRay
        Yellow,        // BlowpipePowder
        Brown,         // PurseTeleportRay
    };
    return kind >= TrapFallingStone && kind <= TrapKindCount ? colours[kind] : 0;
}
