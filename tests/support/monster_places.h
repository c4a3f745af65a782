#pragma once
// Checks the index of the cells monsters stand on against the monster list.

#include <gtest/gtest.h>

// Whether, on every cell of every floor, isMonsterAt and findMonsterAt
// answer what a walk of the list answers; names the first cell that differs.
::testing::AssertionResult monsterIndexAgreesWithList();
