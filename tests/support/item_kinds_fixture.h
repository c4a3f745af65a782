#pragma once
// A clean slate for the tests of items: no item kinds but those a test
// defines, the prefix table, an empty pack with all 19 slots empty, no kind
// identified, unbound appearance tables, a blank message log and screen, a
// seeded generator and no scripted random answers (left-over answers fail).

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core/random.h"

// Fills row of itemTypes as a kind in use: name, class, sub-kind (grip or
// wear location) and its two values.
void defineKind(int row, const char* name, int itemClass, int subKind, int primaryValue, int secondaryValue);

// Every item kind unused, the prefixes written, the pack and its slots
// emptied, no kind identified, the appearance tables unbound; no arrow kind.
void resetItemState();

// Loads the item kinds of the built game folder's items.shd, with their
// screen colours and the arrow kind, as a new game has them.
void loadShippedItemTypes();

class ItemKindsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Appends an item to the pack; answers its index.
    static int carry(int type, int blessState = 0, int prefixOrWetness = -1, int identified = 0, int quantity = 1);
    // The message lines not yet printed, colour codes removed, runs of blanks
    // made one and the last blank kept.
    static std::string pendingMessage();
};
