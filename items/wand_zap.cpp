/*
 * Zaps a carried wand: Player::zapWand settles confusion and the charge, then runWandEffect passes
 * the wand's kind to the floor, item or bolt wand code. The charge is paid before the effect
 * starts, so an effect that asks for a direction or an item cannot give it back. The WandZap keeps
 * the type of the wand in hand even when the Random wand runs another kind.
 */
#include "items/wand_zap.h"

#include <string>

#include "core/bow_combat.h"
#include "items/pack.h"
#include "core/globals.h"
#include "core/map_drawing.h"
#include "core/message_words.h"
#include "items/appearance.h"
#include "items/bolt_wands.h"
#include "items/floor_wands.h"
#include "items/item_wands.h"
#include "lifecycle/termination.h"

namespace {

// Declared ahead because randomEffect calls it and it calls randomEffect.
void runWandEffect(WandZap& zap, int kind);

// The Random wand borrows the effect of any other kind.
void randomEffect(WandZap& zap) {
    appendWords("This wand starts casting an unknown spell that isn't its own. ");
    zap.learnKind();
    int kind = WandRandom;
    while (kind == WandRandom) {
        const int draw = rng.below(26);
        // Turns a draw of 0..25 into kinds 1..26. WandRandom is drawn again, so the call below
        // cannot lead back here.
        kind = 1 + draw;
    }
    runWandEffect(zap, kind);
}

void runWandEffect(WandZap& zap, int kind) {
    switch (kind) {
        case WandRandom: randomEffect(zap); return;
        case WandSummonVariant:
        case WandSummon:
        case WandTeleport:
        case WandDetection:
        case WandDigging:
        case WandIceblock:
        case WandCampfire: runFloorWand(zap, static_cast<WandKind>(kind)); return;
        case WandWishing:
        case WandIdentify:
        case WandBargain:
        case WandDetectCurse: runItemWand(zap, static_cast<WandKind>(kind)); return;
        default:
            // None, and any value outside 1..26, does nothing.
            if (kind > WandNone && kind < WandKindCount) runBoltWand(zap, static_cast<WandKind>(kind));
            return;
    }
}

}  // namespace

bool Player::zapWand(int index) {
    if (index < 0 || index >= static_cast<int>(carriedItems.size())) return false;
    const int type = carriedItems[index].type;
    if (type < 0 || type >= ItemTypeCount) return false;

    if (confusionTurns > 0) {
        const int draw = rng.below(3);
        // Two of three draws fail. The zap then returns true with no charge spent, since this
        // happens before the charge is touched.
        if (draw != 0) {
            appendWords("You try to aim, but you are too confused to do it. ");
            returnToMapQuietly();
            return true;
        }
    }

    // The charge is spent before an aim or an item is asked for.
    const WholeActionScope wholeZap;
    if (!wholeZap.begun()) return false;
    // This reference is valid only until the item is used up below; after that the code relies on
    // the copied type.
    ItemData& wand = carriedItems[index];
    if (wand.durability > 0) {
        wand.durability -= 1;
        appendWords("You zap the ");
        const std::string name = identifiedTypes[type] ? itemTypes[type].name : wandAppearanceName(type);
        messageLog.appendWord(name.c_str());
        messageLog.appendWord(". ");
    } else {
        // An empty wand works once in 30 tries on average; the other tries mark it as known to be
        // empty.
        const int draw = rng.below(30);
        if (draw != 0) {
            returnToMapQuietly();
            appendWords("Nothing happens. ");
            wand.knownEmpty = 1;
            return true;
        }
        // From here on the wand is gone; only its kind is used.
        useUpOneCarriedItem(*this, index);
        appendWords("You manage to wrench one last charge before the wand turns into dust. ");
    }

    WandZap zap{*this, type};
    // The effect follows primaryValue, while the type stored in the zap decides which kind becomes
    // known.
    runWandEffect(zap, itemTypes[type].primaryValue);
    return true;
}
