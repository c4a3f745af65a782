/*
 * Tells the player what feature he is standing on. Each describing function checks the glyph of
 * his cell through featureHere and stays silent when it is not its own, so they can be called one
 * after another without a prior test. The cell's featureState then decides the wording and whether
 * the feature can still be used, in which case the key hint follows. The ice mirror and the blood
 * stand share the glyph '+' and are told apart by colour alone.
 */
#include "world/feature_descriptions.h"

#include <cstdio>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/message_log.h"
#include "core/message_words.h"
#include "core/output.h"

namespace {

// The player's cell; null when he stands on no floor.
const Cell* playerCell() {
    // These bounds must hold before the dungeon is indexed.
    if (player.floorIndex < 0 || player.floorIndex >= FloorCount || !onMap(player.x, player.y)) return nullptr;
    return &dungeon[player.floorIndex].at(player.x, player.y);
}

// The cell under the player when it shows the glyph; null otherwise.
const Cell* featureHere(char glyph) {
    // A null cell is tested first, so callers need only one check for both no floor and another
    // glyph.
    const Cell* cell = playerCell();
    return cell && cell->glyph == glyph ? cell : nullptr;
}

void useHint(MessageLog& log) { appendPressKeyHint(log, UseFeature, "use.) "); }

}  // namespace

// Reads the key from the current bindings, so the hint follows a rebound command. The caller's
// words must close the bracket: with "use.) " and a key of x the log gets "(Press 'x' to use.) ".
void appendPressKeyHint(MessageLog& log, CommandCode command, const char* verbWords) {
    log.appendWord("(Press ");
    char key[16];
    std::snprintf(key, sizeof key, "'%c' ", static_cast<char>(keyBindings[command]));
    log.appendWord(key);
    log.appendWord("to ");
    log.appendWord(verbWords);
}

void describeCamp(MessageLog& log) {
    const Cell* cell = featureHere('~');
    if (!cell) return;
    appendWords(log, "There is an abandoned camp here. ");
    if (cell->featureState > 0) {
        appendWords(log, "The flames of the campfire warm you @Ywhile you stand here@C. ");
    } else {
        appendWords(log, "The campfire is dead. ");
    }
}

void describeAltar(MessageLog& log) {
    if (!featureHere('_')) return;
    appendWords(log, "There is an ancient altar of the Goddess here. You could sacrifice something on it. ");
    useHint(log);
}

void describeSnowHeap(MessageLog& log) {
    const Cell* cell = featureHere(':');
    if (!cell) return;
    // Only state 1 is the snowman that can be destroyed; any other state is described as a plain
    // heap with no hint.
    if (cell->featureState == 1) {
        appendWords(log, "There is a twisted snowman here. You could destroy it. ");
        useHint(log);
    } else {
        appendWords(log, "There is a heap of snow here. ");
    }
}

void describeIceMirror(MessageLog& log) {
    const Cell* cell = featureHere('+');
    // The colour test keeps this silent on a blood stand.
    if (!cell || cell->colour != LightBlue) return;
    appendWords(log, "There is an ice mirror here. ");
    if (cell->featureState == 1) {
        appendWords(log, "You could check your looks here. ");
        useHint(log);
    } else {
        appendWords(log, "You can't see anything in it. ");
    }
}

void describeIceHole(MessageLog& log) {
    const Cell* cell = featureHere('0');
    if (!cell) return;
    // State 0 means frozen over, and the early return leaves out both the depth and the hint.
    if (cell->featureState == 0) {
        appendWords(log, "You notice that the previously liquid water in the pool is now ice. ");
        return;
    }
    appendWords(log,
                "There is a hole in the ice here, leading into a pool of icy water. You catch a glimpse of an item on "
                "the bottom of the ");
    // The state selects the depth word that fits between the two halves of the sentence: 4 gives
    // seven, 6 ten and 8 thirteen.
    if (cell->featureState == 4) log.appendWord("seven ");
    if (cell->featureState == 6) log.appendWord("ten ");
    if (cell->featureState == 8) log.appendWord("thirteen ");
    appendWords(log, "foot deep pool. Ice swimming here would be a very chilling experience. ");
    useHint(log);
}

void describeSpiritVeil(MessageLog& log) {
    const Cell* cell = featureHere('-');
    if (!cell) return;
    appendWords(log, "There is a spirit veil made of heavy fabric here. ");
    if (cell->featureState == 1) {
        appendWords(log, "You could peek behind the veil. ");
        useHint(log);
    }
}

void describeScrollPedestal(MessageLog& log) {
    const Cell* cell = featureHere('?');
    if (!cell) return;
    appendWords(log, "There is an ancient scroll nailed on a pedestal here. ");
    if (cell->featureState == 1) {
        appendWords(log, "You understand the writing, so you could read it. ");
        useHint(log);
    } else {
        appendWords(log, "It's blank. ");
    }
}

void describeAdventurerBody(MessageLog& log) {
    const Cell* cell = featureHere('|');
    if (!cell) return;
    appendWords(log, "There is a frozen body of a long dead adventurer here. ");
    // Any state but 0 means there is still a bag to loot.
    if (cell->featureState != 0) {
        appendWords(log, "The body is hugging a bag which you could loot. ");
        useHint(log);
    }
}

void describeBloodStand(MessageLog& log) {
    const Cell* cell = featureHere('+');
    if (!cell) return;
    // Light red offers the stand for use and red reports it spent; any other colour, such as the
    // mirror's light blue, adds nothing.
    if (cell->colour == LightRed) {
        appendWords(log,
                    "You see a stand covered in fresh blood here. The engravings seem to indicate that a weapon or a "
                    "piece of armor could be placed here. ");
        useHint(log);
    } else if (cell->colour == Red) {
        appendWords(log, "You see a stand covered in dried blood here. The engravings have disappeared. ");
    }
}
