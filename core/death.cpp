// Death and resurrection.
#include "core/death.h"

#include <cstring>

#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "items/equipment.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/save_game.h"

namespace {

enum class Comeback { Bet, Amulet, Insurance, None };

// Shows the fallen player and his surroundings and waits for the space bar.
void showAndWait() {
    fieldOfView.compute(dungeon[player.floorIndex], player.x, player.y, player.sightRadius);
    refreshGameScreen();
    waitForSpaceKey();
}

const char* const BetMessage =
    "As you're fading into the darkness, a familiar mysterious voice speaks again: \"Your prediction was "
    "accurate. I shall do as I promised.\" Warmth flows through your body and all wounds disappear. \"Until we "
    "meet again, adventurer...\" ";
const char* const AmuletMessage =
    "But! Your amulet starts to radiate warmth. It shakes for a while and is suddenly disintegrated! The "
    "shattered amulet grants you another chance. Use it well. ";
const char* const InsuranceMessage =
    "Falling to the floor without the strength to continue, something invisible grasps you and pulls you up. "
    "True to the deal, the Sage heals and cures you to try again. ";

[[noreturn]] void dieForGood(Player& p, const char* deathText) {
    if (namedPlayerMode()) removeSaveFile(saveName);
    const ScoreRecord record = enterHallOfFame(hallOfFame, deathText);

    if (hallOfFameMissed(record)) {
        appendWords("You die... ");
        appendWords(HallOfFameMissedText);
        appendWords(" Press space. ");
    } else {
        appendWords("You die... Press space. ");
    }
    showAndWait();
    if (endShowsHallOfFame(record)) {
        clearScreen();
        showHallOfFame(hallOfFame);
    }
    clearScreen();
    bool knowsSkill = false;
    for (const Skill& skill : skills) knowsSkill = knowsSkill || skill.known;

    // Everything is shown for what it is on the final screens.
    std::uint8_t identified[ItemTypeCount];
    std::memcpy(identified, p.identifiedTypes, sizeof identified);
    std::memset(p.identifiedTypes, 1, sizeof p.identifiedTypes);
    for (ItemData& item : p.carriedItems) item.identified = 1;

    p.showInventory();
    sleepMs(150);
    p.showEquipment(1, 0);
    sleepMs(150);
    messageLog.showHistoryScreen();
    sleepMs(150);
    if (knowsSkill) {
        p.learnSkills(0);
        sleepMs(150);
    }
    p.showCharacterInfo();

    std::memcpy(p.identifiedTypes, identified, sizeof identified);
    writePostMortem(deathText, 0);
    fatalQuit();
}

}  // namespace

void Player::checkDeath(const char* deathText, int killerGlyph) {
    if (hitPoints >= 1) return;

    Comeback kind = Comeback::None;
    if (resurrectionBet == killerGlyph) {
        kind = Comeback::Bet;
    } else if (wornAccessoryKind(AccessorySlot::Amulet) == AccessoryResurrection) {
        kind = Comeback::Amulet;
    } else if (resurrectionInsured) {
        kind = Comeback::Insurance;
    }
    if (kind == Comeback::None) dieForGood(*this, deathText);

    appendWords("You die... Press space. ");
    showAndWait();

    switch (kind) {
        case Comeback::Bet:
            appendWords(BetMessage);
            resurrectionBet = '-';
            break;
        case Comeback::Amulet: {
            appendWords(AmuletMessage);
            // The slot is emptied before the pack changes, so that no stale
            // index survives the erase and the sort.
            const int index = amulet;
            amulet = -1;
            if (index >= 0 && index < static_cast<int>(carriedItems.size())) {
                shiftSlotsAfterErase(index);
                carriedItems.erase(carriedItems.begin() + index);
            }
            sortInventory();
            updateDerivedStats();
            break;
        }
        case Comeback::Insurance:
            appendWords(InsuranceMessage);
            resurrectionInsured = 0;
            break;
        case Comeback::None:
            break;
    }

    appendWords("Press space. ");
    showAndWait();

    if (kind == Comeback::Insurance) {
        if (warmth < 500) warmth = 500;
        if (warmth > 9500) warmth = 9500;
    } else {
        warmth = 5000;
    }

    paralysisTurns = 0;
    confusionTurns = 0;
    bleedingTurns = 0;
    sleepTurns = 0;
    poisonTurns = 0;
    sicknessTurns = 0;
    feverTurns = 0;
    clumsinessTurns = 0;
    immobilisedTurns = 0;
    horrorTurns = 0;
    slownessTurns = 0;
    if (frostbite > 0) endFrostbite();

    hitPoints = kind == Comeback::Insurance ? maxHitPoints / 2 : maxHitPoints;
    specialPoints = maxSpecialPoints;
    resurrections += 1;
    fieldOfView.compute(dungeon[floorIndex], x, y, sightRadius);
}
