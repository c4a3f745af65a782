// Stand-in until the endings exist: the slaying and the opened way down are
// announced; the blood on the clothes and the last demon's text are not.
#include "lifecycle/demon_slain.h"

#include "core/message_words.h"
#include "core/stand_in_trace.h"

void announceDemonSlain(int demonNumber) {
    standInCalls().push_back("announceDemonSlain " + std::to_string(demonNumber));
    appendWords("You slay the vile demon and its corpse splatters into pieces with a moaning howl. ");
    if (demonNumber >= 1 && demonNumber <= 4)
        appendWords("You feel a surge of power nearby! The demon's magic no longer blocks the way down. ");
}
