#pragma once
// Floor kinds and how a floor announces itself. Floor::chooseKind is
// declared with the floor (core/floor.h).

enum FloorKind : int {
    KindOrdinary = 0,
    KindStalactites = 1,
    KindTropical = 2,
    KindColdWalls = 3,
    KindBadLighting = 4,
    KindGlowingWalls = 5,
    KindConfusingPassages = 6,
    KindLively = 7,
    KindHard = 8,
    KindSlushy = 9,
    KindBloodlust = 10,
    KindCalm = 11,
    KindSlippery = 12,
    KindExciting = 13,
    KindDull = 14,
    KindWornOut = 15,
    KindBloated = 16,
    KindStupid = 17,
};

// The kind of the floor with this index; KindOrdinary for an index outside
// the dungeon (the player before he has entered it, or a damaged save).
int floorKindOf(int floorIndex);

// The kind of the player's floor, KindOrdinary outside the dungeon.
int playerFloorKind();

// Tells the player about the kind, the demon and the weather of the floor he
// has just arrived on, and waits for the space bar when there was anything
// to tell.
void announceFloorKind();
