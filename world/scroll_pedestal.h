#pragma once
// The scroll on a pedestal ('?'): read once, it casts one of 23 spells on the
// floor or the reader, then stays blank (Player::readPedestalScroll is
// declared in core/player.h).

// The spells by the number drawn for them.
enum PedestalSpell : int {
    SpellRevealFloor = 0,
    SpellForgetFloor = 1,
    SpellSenseTraps = 2,
    SpellSenseMonsters = 3,
    SpellSenseItems = 4,
    SpellMoreTraps = 5,
    SpellMoreMonsters = 6,
    SpellMoreItems = 7,
    SpellIdentify = 8,
    SpellUnidentify = 9,
    SpellToxicGas = 10,
    SpellDestroyTraps = 11,
    SpellMeltIceblocks = 12,
    SpellMonsterGroup = 13,
    SpellCurseKnowledge = 14,
    SpellPurseLighter = 15,
    SpellPurseHeavier = 16,
    SpellExperienceUp = 17,
    SpellExperienceDown = 18,
    SpellPietyUp = 19,
    SpellPietyDown = 20,
    SpellShockwave = 21,
    SpellResurrectionBet = 22,
    PedestalSpellCount = 23,
};

// Cell::featureState of a pedestal.
enum PedestalState : int { PedestalBlank = 0, PedestalUnread = 1 };
