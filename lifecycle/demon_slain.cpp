/*
 * Builds the message for a demon's death piece by piece: the kill, sometimes blood on the clothes,
 * then what the death changes in the dungeon.
 */
#include "lifecycle/demon_slain.h"

#include "core/globals.h"
#include "core/message_words.h"

namespace {

// Each text ends in a space, so the words appended next don't run into it.
const char* const LastDemonText =
    "You feel almost instantly how the environment around you starts to warm after the cancellation of "
    "Uramesiel's spell. You spend a moment thinking about the peace and quietness above. But... Something "
    "doesn't feel right. Your adventurer's sixth sense tells you so. Wait a minute! 1+1=2. Your brain assembles "
    "the bits of information. Now that you have cancelled the frost spell, the temperature rises back to normal. "
    "And the deeper you are, the hotter it gets. *BLEEP*! You're going to get deep fried if you can't escape "
    "quickly! ";

}  // namespace

void announceDemonSlain(int demonNumber) {
    appendWords("You slay the vile demon and its corpse splatters into pieces with a moaning howl. ");
    const int splash = rng.below(10);
    // A roll of 0 out of 0 to 9, one death in ten, tries to wet the clothes; on 1 to 9 the call is
    // skipped, and the line appears only if it answers true.
    if (splash == 0 && player.wetWornClothes(250, 2)) appendWords("Your clothes get wet from the blood. ");
    // Only 5 brings the heat warning; other numbers take the else branch.
    if (demonNumber == 5) {
        appendWords(LastDemonText);
    } else {
        appendWords("You feel a surge of power nearby! The demon's magic no longer blocks the way down. ");
    }
}
