// The prompt that switches the fighting style.
#include "character/fighting_styles.h"

#include <string>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/message_rows.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/status_panel.h"
#include "core/terminal.h"

namespace {

// A style value outside the five can only come from a damaged save; every
// rule treats it as Normal, and so do the texts.
int styleRow(int style) { return style >= StyleNormal && style <= StyleFast ? style - StyleNormal : 0; }

const char* styleWord(int style) {
    static constexpr const char* words[] = {"normal", "aggressive", "defensive", "accurate", "fast"};
    return words[styleRow(style)];
}

// Each line is 79 characters, so it covers what the prompt left on the row.
const char* styleLine(int style) {
    static constexpr const char* lines[] = {
        "Now using normal fighting style, no positive or negative modifiers.            ",
        "Now using aggressive fighting style, increased damage at the cost of armor.    ",
        "Now using defensive fighting style, increased armor at the cost of damage.     ",
        "Now using accurate fighting style, increased accuracy at the cost of speed.    ",
        "Now using fast fighting style, increased speed at the cost of accuracy.        ",
    };
    return lines[styleRow(style)];
}

}  // namespace

void Player::chooseFightingStyle() {
    if (previousFightingStyle == -1) previousFightingStyle = StyleNormal;
    const int styleKey = keyBindings[ChangeStyle];

    for (int row = 19; row <= 21; ++row) blankScreenRow(row);
    printTextAt(std::string("You are using the ") + styleWord(fightingStyle) + " fighting style. Choose the new style:",
                0, 19, LightCyan);
    printTextAt("(1) Normal | (2) Aggressive | (3) Defensive | (4) Accurate | (5) Fast           ", 0, 20, LightCyan);
    printTextAt(std::string("Or press '") + static_cast<char>(styleKey) + "' again to switch to the previously used " +
                    styleWord(previousFightingStyle) + " fighting style.",
                0, 21, LightCyan);
    terminalRefresh();

    for (;;) {
        const int key = readKey();
        // The style key comes first: it may be bound to a leave key.
        if (key != styleKey && isLeaveKey(key)) {
            blankScreenRow(19);
            blankScreenRow(20);
            blankScreenRow(21);
            return;
        }
        if (key >= '1' && key <= '5') {
            const int chosen = key - '0';
            if (chosen != fightingStyle) {
                previousFightingStyle = fightingStyle;
                fightingStyle = chosen;
            }
            break;
        }
        if (key == styleKey) {
            const int before = fightingStyle;
            fightingStyle = previousFightingStyle;
            previousFightingStyle = before;
            break;
        }
    }

    blankScreenRow(20);
    blankScreenRow(21);
    printTextAt(styleLine(fightingStyle), 0, 19, LightCyan);
    updateDerivedStats();
    drawStatusPanel();
}
