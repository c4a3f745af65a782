#pragma once
// The values of Cell::trapKind; 0 is no trap.

enum TrapKind : int {
    NoTrap = 0,
    TrapTeleport = 6,
    TrapTrapdoor = 11,
    TrapIcySpikePit = 14,
    TrapIceDart = 15,
    TrapKindCount = 18,  // kinds run 1..18
};

