/*
 * Carries out four wand effects, with runItemWand choosing one by the wand's kind. Identify and
 * curse detection share a path: the kind is learned, the player presses space at the map, a picker
 * answers a pack index or -1, and the chosen item is marked and described. Wishing instead puts an
 * item or coins on the cell under the player, and bargaining changes prices in the shared list of
 * sages. The point where learnKind is called matters, since a zap that returns before it leaves
 * the kind unknown.
 */
#include "items/item_wands.h"

#include <algorithm>
#include <string>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/melee.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "items/item_factory.h"
#include "items/item_picker.h"
#include "monsters/monster.h"
#include "world/sage.h"

namespace {

// The class of a wish key in either case; -1 for any other key. 'm' draws
// a wand, a potion or an accessory.
int wishedClass(int key) {
    // The random generator is drawn from for 'm' alone, so other keys, wrong ones included, do not
    // advance it.
    switch (lowerCaseKey(key)) {
        case 'w': return ClassWeapon;
        case 'a': return ClassArmour;
        case 'c': return ClassCloth;
        case 'u': return ClassAmmunition;
        case 'f': return ClassFood;
        case 'v': return ClassValuable;
        case 'r': return ClassMaterial;
        case 'm': {
            static constexpr int magical[3] = {ClassWand, ClassPotion, ClassAccessory};
            const int draw = rng.below(3);
            return magical[draw];
        }
        default: return -1;
    }
}

// Wishes for an item of a chosen class. The full-cell test comes first, so a fizzled wish asks for
// no class and does not teach the kind, even if the wish would have ended in coins.
void wishing(WandZap& zap) {
    Player& p = zap.p;
    Cell& cell = dungeon[p.floorIndex].at(p.x, p.y);
    if (static_cast<int>(cell.items.size()) >= MaxItemStacks) {
        appendWords("The spell fizzles. ");
        returnToMapQuietly();
        return;
    }
    returnToMap();
    zap.learnKind();
    blankMessageRows();
    printTextAt("You can focus your mind on one of the following:", 0, 19, LightCyan);
    printTextAt("(W)eapon, (A)rmor, (C)loth, Amm(u)nition, (F)ood", 0, 20, LightCyan);
    printTextAt("(M)agical, (V)aluable or C(r)aftable material", 0, 21, LightCyan);
    // -1 doubles as "no class yet": the loop reads keys until one names a class, so the wish
    // cannot be cancelled once the list is shown.
    int itemClass = -1;
    while (itemClass < 0) itemClass = wishedClass(readKey());
    appendWords("Something appears at your feet. ");
    const int type = chooseRandomItemType(p.floorIndex, static_cast<float>(p.level * 3), itemClass);
    if (type != -1) {
        // The fifth argument is the identified flag, passed as 0, so the wished item is not handed
        // over as identified.
        addItemToList(cell.items, type, -1, -2, 0, 1, -2, 0);
    } else {
        // No type was found for the class, so coins are added to those already on the cell. At
        // level 2 the base is 18 + 6 = 24 and the draw adds 0 to 18, giving 24 to 42.
        const int level = p.level;
        const int extra = rng.below(9 * level + 1);
        cell.coins += 9 * level + 6 + extra;
    }
    returnToMapQuietly();
}

// The kind is learned before the picker opens, so leaving the picker with -1 still teaches what
// the wand is.
void identify(WandZap& zap) {
    Player& p = zap.p;
    zap.learnKind();
    appendWords("This wand seems to be able to identify something. It vibrates harder near your items. Press space. ");
    returnToMap();
    waitForSpaceKey();
    const int index = p.chooseItemToIdentify(1);
    if (index == -1) return;
    ItemData& item = p.carriedItems[index];
    const ItemType& kind = itemTypes[item.type];
    // Knowledge is kept per kind, so this covers other items of the same type too. An accessory
    // also gets its own flag, which takes it off the choices of chooseItemToDetectCurse.
    p.identifiedTypes[item.type] = 1;
    if (kind.itemClass == ClassAccessory) item.identified = 1;
    appendWords("It seems to be ");
    messageLog.appendWord((std::string(kind.name) + ". ").c_str());
    p.describeItemEffect(index);
}

// A sage's price comes down to the starting price of the floor's sages, and
// from there by a fifth of it a time, to half of it at the least.
void lowerSagePrices(const Player& p, int x, int y) {
    // The scale steps up every seven floors: floorIndex 0 to 5 gives 1, 6 to 12 gives 2. At scale
    // 2 a price of 250 falls to 200, then 160, 120 and 100, where it stays; the std::max stops the
    // last step from reaching 80.
    const int scale = (p.floorIndex + 1) / 7 + 1;
    for (cSage& sage : sages) {
        if (sage.x != x || sage.y != y || sage.floor != p.floorIndex) continue;
        if (sage.price > 100 * scale) {
            sage.price = 100 * scale;
        } else if (sage.price > 50 * scale) {
            sage.price = std::max(sage.price - 20 * scale, 50 * scale);
        }
    }
}

// The outcome depends on what stands at the aimed cell, and each branch decides for itself whether
// the kind is learned.
void bargain(WandZap& zap) {
    Player& p = zap.p;
    const WandAim aim = askWandDirection(p);
    if (aim.self) {
        appendWords(
            "An ethereal man appears in front of you! He starts persuading you, and after a minute you're ready to "
            "sell everything you own to him. Luckily the man fades away without a warning. ");
        flashStar(p.x, p.y, White);
        zap.learnKind();
        return;
    }
    // Must precede the cell lookup below. An aim off the map ends the zap without a message and
    // without teaching the kind.
    if (!onMap(aim.x, aim.y)) return;
    const char glyph = dungeon[p.floorIndex].at(aim.x, aim.y).glyph;
    // The monster test comes before the glyph tests, so a monster on the cell decides the outcome
    // whatever the glyph there is.
    if (isMonsterAt(aim.x, aim.y, p.floorIndex)) {
        appendWords(
            "An ethereal man appears in front of the monster and starts talking. The monster attacks the image and "
            "the spell fizzles. ");
        flashStar(aim.x, aim.y, White);
        zap.learnKind();
    } else if (glyph == '@') {
        appendWords(
            "An ethereal man appears in front of the deep smith and starts talking. The smith laughs at both of you "
            "and says: \"Haha, that trick only works on those foolish old Sages!\" The spell fizzles. ");
        flashStar(aim.x, aim.y, White);
        zap.learnKind();
    } else if (isSageAtPlayerOffset(aim.dx, aim.dy)) {
        zap.learnKind();
        appendWords(
            "An ethereal man appears in front of the sage and starts talking. After a short discussion the sage "
            "agrees to lower his prices. The man disappears. ");
        lowerSagePrices(p, aim.x, aim.y);
        if (glyph == '.') flashStar(aim.x, aim.y, White);
    } else if (glyph == '.') {
        // Plain floor shows the flash but does not teach the kind; any other glyph that gets this
        // far gives no sign at all.
        flashStar(aim.x, aim.y, White);
    }
}

void detectCurse(WandZap& zap) {
    Player& p = zap.p;
    zap.learnKind();
    appendWords(
        "This wand seems to be able to detect curses. It vibrates harder near your wearable items. Press space. ");
    returnToMap();
    waitForSpaceKey();
    const int index = p.chooseItemToDetectCurse();
    if (index == -1) return;
    ItemData& item = p.carriedItems[index];
    // Set before the result is told; from now on the picker's filter no longer accepts this item.
    item.identified = 1;
    appendWords("It seems to be ");
    if (item.blessState == BlessBlessed) {
        messageLog.appendWord("blessed. ");
    } else if (item.blessState == BlessNormal) {
        messageLog.appendWord("uncursed. ");
    } else {
        // Any state other than blessed or normal is reported as cursed.
        messageLog.appendWord("cursed. ");
    }
}

}  // namespace

// Answers the pack index of the chosen item, or -1 when none was chosen. The picker does the
// asking; this supplies its key lines, its action key and the test of which items qualify.
int Player::chooseItemToDetectCurse() {
    const ItemPicker picker{
        "   8 = up     page down = next page     d = detect curse on an equipment item",
        "   2 = down   page up = previous page   z = exit",
        'd',
        [](const ItemData& item) {
            const int itemClass = itemTypes[item.type].itemClass;
            const bool wearable = itemClass == ClassArmour || itemClass == ClassWeapon ||
                                  itemClass == ClassAccessory || itemClass == ClassCloth;
            // Items whose own flag is already set are turned down, so a charge is not spent on a
            // known answer.
            return wearable && item.identified == 0;
        },
        WastedChargeQuestion,
    };
    return pickCarriedItem(*this, picker);
}

void runItemWand(WandZap& zap, WandKind kind) {
    switch (kind) {
        case WandWishing: wishing(zap); break;
        case WandIdentify: identify(zap); break;
        case WandBargain: bargain(zap); break;
        case WandDetectCurse: detectCurse(zap); break;
        default: break;
    }
}
