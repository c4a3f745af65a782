// The weapon swap, the ammunition pick-up switch, the low-hit-points warning
// and the test for a hostile monster in view.
#include <utility>

#include "core/globals.h"
#include "core/item_type.h"
#include "core/message_words.h"
#include "core/screen_copy.h"
#include "core/status_panel.h"
#include "monsters/monster.h"

namespace {

bool carriedIsCursed(const Player& p, int slot) {
    return slot >= 0 && slot < static_cast<int>(p.carriedItems.size()) && p.carriedItems[slot].blessState == BlessCursed;
}

bool holdsShield(const Player& p, int slot) {
    return slot >= 0 && slot < static_cast<int>(p.carriedItems.size()) &&
           itemTypes[p.carriedItems[slot].type].subKind == WearShield;
}

void markIdentified(Player& p, int slot) {
    if (slot >= 0 && slot < static_cast<int>(p.carriedItems.size())) p.carriedItems[slot].identified = 1;
}

}  // namespace

bool Player::seesHostileMonster() const {
    if (floorIndex < 0 || floorIndex >= FloorCount) return false;
    int r = sightRadius;
    for (int dx = -r; dx <= r; ++dx) {
        for (int dy = -r; dy <= r; ++dy) {
            int cx = x + dx;
            int cy = y + dy;
            if (!isMonsterAt(cx, cy, floorIndex)) continue;
            // A record off the map (a damaged save) has no cell to be seen on.
            if (!onMap(cx, cy)) continue;
            if (!dungeon[floorIndex].at(cx, cy).visible) continue;
            const Monster* m = findMonsterAt(cx, cy, floorIndex);
            if (m->ability != MonsterAbility::Stalker || m->aware) return true;
        }
    }
    return false;
}

int Player::swapWeapons() {
    if (mainHandSwap == -1 && secondHandSwap == -1) {
        appendWords("You haven't readied any weapons! ");
        // No turn passes to show a refusal: it shows at once.
        messageLog.flush(false);
        return 0;
    }
    const char* cursedWhat = nullptr;
    if (carriedIsCursed(*this, mainWeapon)) cursedWhat = "main weapon ";
    else if (carriedIsCursed(*this, secondWeapon)) cursedWhat = "second weapon ";
    else if (carriedIsCursed(*this, shield)) cursedWhat = "shield ";
    if (cursedWhat) {
        messageLog.appendWord("Your ");
        messageLog.appendWord(cursedWhat);
        appendWords("is cursed! ");
        messageLog.flush(false);
        return 0;
    }
    appendWords("You swap your weapons. ");
    messageLog.flush(false);
    markIdentified(*this, mainHandSwap);
    markIdentified(*this, secondHandSwap);

    std::swap(mainWeapon, mainHandSwap);
    bool readiedShield = holdsShield(*this, secondHandSwap);
    if (shield == -1) {
        if (readiedShield) {
            shield = secondHandSwap;
            secondHandSwap = secondWeapon;
            secondWeapon = -1;
        } else {
            std::swap(secondWeapon, secondHandSwap);
        }
    } else {
        if (readiedShield) {
            std::swap(shield, secondHandSwap);
        } else {
            secondWeapon = secondHandSwap;
            secondHandSwap = shield;
            shield = -1;
        }
    }
    // A readied second item counts only beside a readied main weapon.
    if (mainHandSwap == -1) secondHandSwap = -1;
    drawStatusPanel();
    return 0;
}

void Player::toggleAmmoAutoPickUp() {
    appendWords("The auto pick up of ammunition is ");
    if (autoPickUpAmmo) {
        autoPickUpAmmo = 0;
        messageLog.appendWord("off. ");
    } else {
        autoPickUpAmmo = 1;
        messageLog.appendWord("on. ");
    }
    messageLog.flush(false);
}

void Player::warnLowHitPoints() {
    if (hitPoints < maxHitPoints / 3 && !lowHpWarned) {
        // One word: "-More-" never parts the warning from its prompt.
        messageLog.appendWord("@R**LOW HP!**@C Press space. ");
        // The warning asks for space itself: no second prompt from the flush
        // for a sleeping or paralysed player.
        messageLog.flush(true);
        terminalBeep();
        waitForSpaceKey();
        lowHpWarned = 1;
    }
    if (hitPoints > maxHitPoints / 2) lowHpWarned = 0;
}
