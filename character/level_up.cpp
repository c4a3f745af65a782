#include "character/level_up.h"

#include <cstdint>
#include <limits>
#include <string>

#include "character/trait_training.h"
#include "core/animation.h"
#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/message_rows.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "lifecycle/termination.h"

namespace {

// The bonus attribute draw names its candidates in this order.
enum BonusCandidate {
    CandidateDexterity = 0,
    CandidateVitality = 1,
    CandidateStrength = 2,
    CandidateStamina = 3,
    CandidateAgility = 4
};

const char* const reelNames[5] = {"Strength ", "Vitality ", "Dexterity", "Agility  ", "Stamina  "};

// The help column beside the attribute choice: headings, then their lines.
const char* const attributeHelp[17] = {
    "Strength increases:",
    " *Melee damage",
    " *Carry capacity",
    "Vitality increases:",
    " *Hit point gain per level",
    " *HP regeneration",
    "Dexterity increases:",
    " *Ranged damage",
    " *Chance to hit",
    "Agility increases:",
    " *Chance to dodge",
    " *Natural armor",
    " *Critical strike chance",
    " *Speed",
    "Stamina increases:",
    " *Special point gain per level",
    " *SP regeneration",
};

int countLearnableSkills() {
    int count = 0;
    for (const Skill& skill : skills)
        if (skill.checkLearnable() == SkillLearnState::Learnable) ++count;
    return count;
}

std::int32_t& bonusAttribute(Player& p, int candidate) {
    switch (candidate) {
        case CandidateDexterity: return p.dexterity;
        case CandidateVitality: return p.vitality;
        case CandidateStrength: return p.strength;
        case CandidateStamina: return p.stamina;
        default: return p.agility;
    }
}

// Draws the bonus attribute: a candidate that leads another attribute by 4 or
// more is kept only half of the time.
int drawBonusCandidate(Player& p) {
    while (true) {
        const int candidate = rng.below(5);
        const int value = bonusAttribute(p, candidate);
        bool leads = false;
        for (int other = 0; other < 5; ++other)
            if (other != candidate && value - bonusAttribute(p, other) >= 4) leads = true;
        if (!leads) return candidate;
        const int keep = rng.below(2);
        if (keep != 0) return candidate;
    }
}

// The pause after frame k of a reel of the frames: a long look at the first,
// then ever longer as the reel slows down.
int reelPauseMs(int k, int frames) { return k == 0 ? 750 : 50 + 350 * k / frames; }

// The spinning reel that stops with the bonus attribute between the arrows.
// At full length its pauses add up to more than five seconds; the reel keeps
// its slowing rhythm within the limit of an animation.
void spinBonusReel(int candidate, bool atCreation) {
    const int frames = 21 + candidate;
    std::int64_t plannedMs = 0;
    for (int k = 0; k < frames; ++k) plannedMs += reelPauseMs(k, frames);
    const AnimationPauses animation(plannedMs);
    for (int k = 0; k < frames; ++k) {
        for (int j = 0; j < 5; ++j) printTextAt(reelNames[j], 15, 14 + (j + k) % 5, Cyan);
        if (atCreation) continue;
        terminalRefresh();
        sleepMs(reelPauseMs(k, frames));
    }
}

// The hit or special points one level adds: the attribute's share plus the
// extras, less as the maximum grows, never below 1.
int pointGain(int attribute, int extra, int maximum) {
    int gain = static_cast<int>(static_cast<float>(attribute) / 1.428f) + extra;
    for (int threshold : {101, 134, 167, 201})
        if (maximum >= threshold) gain -= 2;
    return gain <= 0 ? 1 : gain;
}

void printBonusLine(int newLevel, bool active) {
    if (newLevel % 2 == 0) {
        printTextAt("The bonus attribute is this time", 5, 12, active ? White : DarkGrey);
    } else {
        printTextAt("No bonus attribute this time.", 5, 12, DarkGrey);
    }
}

}  // namespace

void Player::levelUp(int atCreation, int skipAnnouncement) {
    // Short of the next level the game stays whole: the next experience
    // gained calls this again.
    if (experience < experienceForNextLevel) return;
    const WholeActionScope wholeLevelUp;
    // Not begun for want of memory: the next experience gained calls this
    // again.
    if (!wholeLevelUp.begun()) return;
    bool announce = !atCreation && !skipAnnouncement;
    int attributeKey = 0;
    int learnableBefore = 0;
    int extraHitPoints = 0;
    int extraSpecialPoints = 0;
    // A look at the skills ('s') starts the screen again without the
    // announcement; the level is raised once, by the choice that follows.
    while (attributeKey == 0) {
        if (experience < experienceForNextLevel) return;
        learnableBefore = countLearnableSkills();
        if (announce) {
            for (const char* word : {"You ", "feel ", "more ", "experienced! ", "(Press Space) "})
                messageLog.appendWord(word);
            messageLog.flush(false);
            waitForSpaceKey();
            announce = false;
        }

        clearScreen();
        drawDevelopmentFrame();
        drawAttributePanel(*this, true);
        if ((level + 1) % 3 == 0) {
            printTextAt("You have gained a skill point!", 4, 21, White);
            printTextAt("They are required to learn skills.", 2, 22, White);
        }
        for (int i = 0; i < 17; ++i) {
            const bool heading = attributeHelp[i][0] != ' ';
            printTextAt(attributeHelp[i], 43, 1 + i, heading ? White : Cyan);
        }

        // Keys typed for the map before the screen showed must not choose.
        terminalFlushInput();
        while (attributeKey == 0) {
            const int key = readKey();
            if (key >= '1' && key <= '5') attributeKey = key;
            if (key == 's') break;
        }
        if (attributeKey == 0) learnSkills(1);
    }

    // The extras of a chosen Vitality or Stamina count the level before the
    // raise; (level - 2) / 2 truncates toward zero, so levels 1 to 3 give 0.
    const int attributeRow = 3 + (attributeKey - '1');
    switch (attributeKey) {
        case '1': strength += 1; break;
        case '2':
            vitality += 1;
            extraHitPoints += (level - 2) / 2;
            break;
        case '3': dexterity += 1; break;
        case '4': agility += 1; break;
        default:
            stamina += 1;
            extraSpecialPoints += (level - 2) / 2;
            break;
    }
    printCharAt(static_cast<char>(attributeKey), 4, attributeRow, LightGreen);

    constexpr std::int64_t largestNeed = std::numeric_limits<std::int64_t>::max();
    experienceForNextLevel = experienceForNextLevel > largestNeed / 2 ? largestNeed : experienceForNextLevel * 2;
    experience = 0;
    level += 1;
    if (level % 3 == 0) skillPoints += 1;

    printAttributeValues(*this);
    printTextAt("Select an attribute to train", 7, 1, DarkGrey);
    printTextAt("(to check skill requirements, press s)", 1, 9, DarkGrey);

    printBonusLine(level, true);
    if (level % 2 == 0) {
        printTextAt("->", 10, 16, LightGreen);
        printTextAt("<-", 27, 16, LightGreen);
        const int candidate = drawBonusCandidate(*this);
        spinBonusReel(candidate, atCreation != 0);
        bonusAttribute(*this, candidate) += 1;
        if (candidate == CandidateVitality) extraHitPoints += (level - 2) / 2;
        if (candidate == CandidateStamina) extraSpecialPoints += (level - 2) / 2;
    }

    if (countLearnableSkills() > learnableBefore) {
        printTextAt("You can learn new skill(s)!", 46, 21, White);
        const std::string learnKey(1, static_cast<char>(keyBindings[LearnSkills]));
        printTextAt("Use the learn menu afterward [key: " + learnKey + "]", 42, 22, White);
    }
    printTextAt("Press space to continue", 28, 24, White);
    waitForSpaceKey();

    printAttributeValues(*this);
    blankScreenRow(24);
    printBonusLine(level, false);
    const std::string blanks(37, ' ');
    for (int row : {2, 16, 17}) printTextAt(blanks, 43, row, White);
    drawTraitPanel(*this);

    const char trait = chooseTrait(*this, false);
    if (trait == 'a') extraHitPoints += 4;
    if (trait == 'b') extraSpecialPoints += 4;

    switch (race) {
        case Human:
            extraHitPoints += 2;
            extraSpecialPoints += 2;
            break;
        case Elf:
            extraHitPoints += 1;
            extraSpecialPoints += 3;
            break;
        case Dwarf:
            extraHitPoints += 3;
            extraSpecialPoints += 1;
            break;
        default: break;
    }
    maxHitPoints += pointGain(vitality, extraHitPoints, maxHitPoints);
    maxSpecialPoints += pointGain(stamina, extraSpecialPoints, maxSpecialPoints);
    hitPoints = maxHitPoints;
    specialPoints = maxSpecialPoints;
    updateDerivedStats();

    if (!atCreation) returnToMap();
}
