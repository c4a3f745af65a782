#pragma once
// The values of Cell::trapKind; 0 is no trap.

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
