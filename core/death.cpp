// Death and resurrection.
#include "core/death.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "character/skill_learning.h"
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
#include "lifecycle/termination.h"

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

// The death being ended, for the post-mortem: its text and the kinds the
// player knew before the final screens showed everything for what it is.
const char* endingDeathText = "";
std::uint8_t identifiedBeforeEnding[ItemTypeCount];

// The post-mortem as the final screens leave the game: every carried item
// identified, the kinds known as before them, the skills in their order.
// Answers why none was written, as writeEndingPostMortem does.
std::string writeDeathPostMortem() {
    for (ItemData& item : player.carriedItems) item.identified = 1;
    std::memcpy(player.identifiedTypes, identifiedBeforeEnding, sizeof identifiedBeforeEnding);
    sortSkillTable(SortByDefaultOrder);
    return writeEndingPostMortem(endingDeathText, 0);
}

// A terminate request or a hang-up at the final screens: the files are
// left as pressing on through them leaves them. Nobody may be there to
// read why a post-mortem was not written.
[[noreturn]] void finishDeath() {
    writeDeathPostMortem();
    fatalQuit();
}

[[noreturn]] void dieForGood(Player& p, const char* deathText) {
    forgetSavedGame();
    endingDeathText = deathText;
    std::memcpy(identifiedBeforeEnding, p.identifiedTypes, sizeof identifiedBeforeEnding);
    try {
        const ScoreRecord record = enterHallOfFame(hallOfFame, deathText);
        // The outcome is settled: the screens below only show it.
        const EndingScope ending(finishDeath);

        if (hallOfFameMissed(record)) {
            appendWords("You die... ");
            appendWords(HallOfFameMissedText);
            // Why, in a sentence of its own.
            std::string reason = hallOfFameFailureText();
            if (!reason.empty() && reason.back() != '.') reason += '.';
            if (!reason.empty()) appendWords(" " + reason);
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

        showPostMortemFailure(writeDeathPostMortem());
    } catch (const std::bad_alloc&) {
        // A player's own limit on his memory cuts the ending short: its
        // files are left as far as they can be, and the player told why.
        quitEndingWithoutMemory(writeDeathPostMortem());
    }
    fatalQuit();
}

}  // namespace

namespace {

// What a comeback takes: the bet, the amulet or the insurance.
void spendComeback(Player& p, Comeback kind) {
    switch (kind) {
        case Comeback::Bet: p.resurrectionBet = '-'; break;
        case Comeback::Amulet: {
            // The slot is emptied before the pack changes, so that no stale
            // index survives the erase and the sort.
            const int index = p.amulet;
            p.amulet = -1;
            if (index >= 0 && index < static_cast<int>(p.carriedItems.size())) {
                p.shiftSlotsAfterErase(index);
                p.carriedItems.erase(p.carriedItems.begin() + index);
            }
            p.sortInventory();
            p.updateDerivedStats();
            break;
        }
        case Comeback::Insurance: p.resurrectionInsured = 0; break;
        case Comeback::None: break;
    }
}

// The character standing up again: warm, cured and healed.
void standUp(Player& p, Comeback kind) {
    if (kind == Comeback::Insurance) {
        if (p.warmth < 500) p.warmth = 500;
        if (p.warmth > 9500) p.warmth = 9500;
    } else {
        p.warmth = 5000;
    }

    p.paralysisTurns = 0;
    p.sleepTurns = 0;
    p.cureAilments();

    p.hitPoints = kind == Comeback::Insurance ? p.maxHitPoints / 2 : p.maxHitPoints;
    p.specialPoints = p.maxSpecialPoints;
    p.resurrections += 1;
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

    // A hang-up at the waits below ends no character who comes back: they
    // only ask to be read, and press on (waitsPressOn) to his standing up
    // and the rest of the tick, where the game is saved.
    appendWords("You die... Press space. ");
    showAndWait();

    switch (kind) {
        case Comeback::Bet: appendWords(BetMessage); break;
        case Comeback::Amulet: appendWords(AmuletMessage); break;
        case Comeback::Insurance: appendWords(InsuranceMessage); break;
        case Comeback::None: break;
    }
    spendComeback(*this, kind);

    appendWords("Press space. ");
    showAndWait();

    standUp(*this, kind);
    fieldOfView.compute(dungeon[floorIndex], x, y, sightRadius);
}
