/*
 * Gives item tests a small, known set of item kinds and an empty pack, and turns the waiting
 * messages into plain text. Tests define their own kinds by row or load the shipped ones, then put
 * items in the pack by kind. It all works on the game's globals, so SetUp and TearDown both clear
 * them.
 */
#include "tests/support/item_kinds_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "items/appearance.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/scratch_directory.h"

void defineKind(int row, const char* name, int itemClass, int subKind, int primaryValue, int secondaryValue) {
    ItemType& t = itemTypes[row];
    // strncpy writes no terminator when the name fills the field, hence the next line.
    std::strncpy(t.name, name, sizeof t.name - 1);
    t.name[sizeof t.name - 1] = '\0';
    t.inUse = 1;
    t.itemClass = itemClass;
    t.subKind = subKind;
    t.primaryValue = primaryValue;
    t.secondaryValue = secondaryValue;
}

void resetItemState() {
    for (ItemType& type : itemTypes) type = ItemType{};
    for (ItemPrefix& prefix : itemPrefixes) prefix = ItemPrefix{};
    initItemPrefixes();
    player.carriedItems.clear();
    for (std::int32_t& slot : player.equipment) slot = -1;
    for (std::uint8_t& known : player.identifiedTypes) known = 0;
    resetAppearanceTables();
    arrowItemType = -1;
}

void loadShippedItemTypes() {
    std::ifstream in(std::string(SKARN_GAME_DIR) + "/items.shd", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A failed ASSERT only leaves this function; the calling test goes on unless it checks for the
    // failure.
    ASSERT_FALSE(bytes.str().empty()) << "the built game folder lacks items.shd";
    ScratchDirectory scratch;
    scratch.write("items.shd", bytes.str());
    dataVersion = 105;
    loadItemTypes(itemTypes);
    mapItemTypeColours(itemTypes);
    for (int row = 0; row < ItemTypeCount; ++row) {
        if (std::strcmp(itemTypes[row].name, "arrow") == 0) arrowItemType = row;
    }
}

void ItemKindsTest::SetUp() {
    player = Player{};
    // Comes after the fresh Player, which would otherwise overwrite the -1 in each equipment slot.
    resetItemState();
    messageLog = MessageLog{};
    memterm::reset();
    clearScriptedAnswers();
    rng.seed(2024);
}

void ItemKindsTest::TearDown() {
    // EXPECT and not ASSERT, so the clearing below still runs after a failure.
    EXPECT_EQ(scriptedAnswersLeft(), 0u) << "scripted random answers were left over";
    clearScriptedAnswers();
    resetItemState();
}

int ItemKindsTest::carry(int type, int blessState, int prefixOrWetness, int identified, int quantity) {
    ItemData item;
    item.type = type;
    item.blessState = blessState;
    item.prefixOrWetness = prefixOrWetness;
    item.identified = static_cast<std::uint8_t>(identified);
    item.quantity = quantity;
    player.carriedItems.push_back(item);
    return static_cast<int>(player.carriedItems.size()) - 1;
}

std::string ItemKindsTest::pendingMessage() {
    std::string all;
    for (const std::string& line : messageLog.lines) all += stripColourCodes(line) + " ";
    std::string out;
    // Drops leading blanks as well: the lines "  You  hit." and "It dies." come out as "You hit.
    // It dies. ".
    for (char c : all) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    return out;
}
