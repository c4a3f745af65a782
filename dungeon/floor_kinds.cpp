/*
 * Gives a floor its special kind during generation and tells the player about it on arrival.
 * chooseKind stores the result in the floor, floorKindOf and playerFloorKind let other code ask
 * for it, and announceFloorKind turns it into log text together with the demon floor and weather
 * messages. The walls must be coloured before chooseKind runs, because one kind depends on the
 * colour of the corner cell.
 */
#include "dungeon/floor_kinds.h"

#include <string>

#include "core/globals.h"
#include "core/screen_copy.h"
#include "monsters/named_demons.h"
#include "world/weather.h"

namespace {

// The entry texts of kinds 1..17; kinds 2 and 3 add a second sentence.
const char* const kindTexts[18] = {
    "",
    "There are unnaturally many stalactites hanging from the roof here, ready to fall on you at a higher chance.",
    "The air here is very tropical. Strangely there's still snow on the ground.",
    "The walls radiate cold air on this floor. It's very chilling.",
    "The lighting is very bad here.",
    "The walls emit odd light.",
    "All passages look confusingly similar. It's hard to remember them.",
    "You feel instantly more lively when you enter this floor. Your wounds start to heal faster.",
    "The snow of this floor feels hard, your feet don't sink at all. All the walls and the floor are "
    "completely undamaged and intact. Everything is more durable here.",
    "This floor isn't warmer than any other normal floor, but the ground and the walls are slushy and soft. "
    "Your feet sink a bit, slowing you down slightly.",
    "The smell of blood is stronger here. That smell provokes you... You want to destroy, annihilate and "
    "smash all moving beings here! Attacks are more powerful here.",
    "This level feels, sounds and is calm. You feel relaxed. Attacks are less powerful here.",
    "There is something threatening here... Even the icy floor looks more slippery, but is that all?",
    "You feel rather excited when you enter this floor. For some reason this floor attracts you, luring you "
    "to stay here. Unfortunately the monsters most likely feel the same way.",
    "What a dull and repulsive floor. You can't imagine anything that would want to stay here for long. "
    "Not even the monsters are likely to mingle here that much.",
    "This floor is really worn-out. It's like a tribe of orcs wanted to try their new pick axes on every "
    "single wall, but without destroying any of them. Everything on this floor is more fragile.",
    "This floor feels different... Like the whole floor was waiting to burst open. You look up and notice "
    "that even the roof has blood spots on it. Perhaps the monsters are so bloated here that they actually "
    "explode when struck?",
    "You feel strangely stupid when you enter this floor. You swear you could do some basic math a moment "
    "ago, but that feels impossibly hard now. You can't use your skills here, but the local monsters are "
    "likely dumb as well.",
};

// Null for any floor that is not one of the five demon floors, which the caller takes as nothing
// to tell.
const char* demonFloorText(int floorIndex) {
    switch (floorIndex) {
        case 6:
            return "The stench of rotting meat and feces surrounds you. This place looks like some sort of a "
                   "lair, or perhaps a spawning ground. The claw marks of various monsters grimly adorn the "
                   "walls.";
        case 13: return "Tall and icy obsidian pillars rise to immense heights. You hear demonic snoring.";
        case 20:
            return "You see a sanctuary ahead, but it's far from pleasant! The floor is covered with ancient "
                   "frozen skulls and the ceiling is painted in blood.";
        case 27:
            return "A palace made of ice! You can almost see through the walls. It would be astonishing, but "
                   "the screams of pain coming from inside remind you of its creator.";
        case 34:
            return "A demonic voice growls: \"Solve my maze mortal, and I shall rip your intestines out "
                   "myself!\". You feel your heart pounding rapidly.";
        default: return nullptr;
    }
}

// Appends the text to the message log one word at a time, each word with
// the space that follows it.
void appendKindWords(const char* text) {
    std::string word;
    for (const char* c = text; *c; ++c) {
        word += *c;
        // The space stays with the word before it: "It's raining" goes out as "It's " and then
        // "raining ".
        if (*c == ' ') {
            messageLog.appendWord(word.c_str());
            word.clear();
        }
    }
    // The last word has no space of its own and gets one here, so that the next sentence or the
    // key prompt does not run into it.
    if (!word.empty()) {
        word += ' ';
        messageLog.appendWord(word.c_str());
    }
}

// chooseKind settles draws 10, 15 and 16 itself, so the default is not reached from there.
int kindOfMainDraw(int r) {
    switch (r) {
        case 0: return KindStalactites;
        case 1: return KindTropical;
        case 2: return KindColdWalls;
        case 3: return KindBadLighting;
        case 4: return KindGlowingWalls;
        case 5: return KindConfusingPassages;
        case 6: return KindSlushy;
        case 7: return KindHard;
        case 8: return KindBloodlust;
        case 9: return KindCalm;
        case 11: return KindLively;
        case 12: return KindExciting;
        case 13: return KindDull;
        case 14: return KindWornOut;
        case 17: return KindBloated;
        case 18: return KindStupid;
        default: return KindOrdinary;
    }
}

}  // namespace

// Any index outside the dungeon counts as an ordinary floor, so callers need not check it first.
int floorKindOf(int floorIndex) { return isFloorIndex(floorIndex) ? dungeon[floorIndex].kind : KindOrdinary; }

int playerFloorKind() { return floorKindOf(player.floorIndex); }

void Floor::chooseKind(int floorNumber) {
    // Set before the early returns, so a floor that draws nothing special is left ordinary rather
    // than with an old kind.
    kind = KindOrdinary;
    // Floor numbers count from 1 here, so 1 and 8 are the floor indices 0 and 7 where the two
    // start modes begin. These and the demon floors (numbers divisible by 7) stay ordinary without
    // spending a draw.
    bool entrance = (floorNumber == 1 && player.startMode == MainEntrance) ||
                    (floorNumber == 8 && player.startMode == Shortcut);
    if (entrance || floorNumber % 7 == 0) return;
    // One floor in six goes on to draw a kind.
    int special = rng.below(6);
    if (special != 0) return;
    int r = rng.below(19);
    // Draw 10 means slippery unless the corner has colour 15; in that case the draw is repeated
    // until it gives something else, so the other 18 results share its chance equally.
    if (r == 10) {
        if (at(0, 0).colour != 15) {
            kind = KindSlippery;
            return;
        }
        while (r == 10) r = rng.below(19);
    }
    // Draws 15 and 16 each make a second draw from a table, which makes the listed kinds more
    // likely. KindTropical, for example, comes from draw 1 directly, from one in six of the 15s
    // and from one in seven of the 16s.
    if (r == 15) {
        static const int fromFifteen[6] = {KindTropical,     KindColdWalls,         KindBadLighting,
                                           KindGlowingWalls, KindConfusingPassages, KindSlippery};
        int sub = rng.below(6);
        kind = fromFifteen[sub];
    } else if (r == 16) {
        static const int fromSixteen[7] = {KindTropical,          KindColdWalls, KindBadLighting, KindGlowingWalls,
                                           KindConfusingPassages, KindBloated,   KindStupid};
        int sub = rng.below(7);
        kind = fromSixteen[sub];
    } else {
        kind = kindOfMainDraw(r);
    }
}

void announceFloorKind() {
    // The player's floor index is used unchecked, so the player must already stand on a valid
    // floor.
    const Floor& floor = dungeon[player.floorIndex];
    bool told = false;
    // The range test keeps the index inside kindTexts and skips ordinary floors, whose entry is
    // empty.
    if (floor.kind >= KindStalactites && floor.kind <= KindStupid) {
        appendKindWords(kindTexts[floor.kind]);
        // Selects the second sentence. With Uramesiel slain, tropical floors speak of faster
        // warming and cold walls of cooling that starts; before that, tropical floors speak of
        // warming that starts and cold walls of faster cooling.
        bool lastDemonDead = player.demonSlain[Uramesiel] != 0;
        if (floor.kind == KindTropical)
            appendKindWords(lastDemonDead ? "Your body temperature increases faster now."
                                      : "Your body temperature starts increasing.");
        if (floor.kind == KindColdWalls)
            appendKindWords(lastDemonDead ? "Your body temperature starts decreasing."
                                      : "Your body temperature decreases faster now.");
        told = true;
    }
    const char* demonText = demonFloorText(player.floorIndex);
    // Told only while this floor is deeper than any recorded before, so deepestFloorIndex must be
    // raised after this call; raised earlier, it would suppress the text.
    if (demonText && player.deepestFloorIndex < player.floorIndex) {
        appendKindWords(demonText);
        told = true;
    }
    // Any weather from 1 up other than snow is reported as drizzle.
    if (floor.weather >= 1) {
        appendKindWords(floor.weather == WeatherSnowing ? "It's snowing here." : "It's raining freezing drizzle here.");
        told = true;
    }
    // Without any message there is no prompt either, and the player is not made to press a key.
    if (!told) return;
    messageLog.appendWord("Press space. ");
    // Flushed before the wait, so that the texts and the prompt are out of the log's buffer when
    // the game stops for the key.
    messageLog.flush(false);
    waitForSpaceKey();
}
