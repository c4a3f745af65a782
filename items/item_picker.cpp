/*
 * Runs the dialogue in which the player picks one carried item. Each key goes first to the list
 * cursor, then to the picker's own handler, and only then to the choose and leave rules, so an own
 * handler can take over either of those keys. The ways out of the open list pass through
 * closePicker before the answer is returned.
 */
#include "items/item_picker.h"

#include "core/globals.h"
#include "core/message_rows.h"
#include "core/message_words.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/terminal.h"
#include "items/list_cursor.h"

namespace {

bool chooseKey(const ItemPicker& picker, int key) {
    return key == picker.chooseKey || isEnterKey(key);
}

// Answers whether the player confirmed; a no blanks the question again.
bool confirmLeaving(const char* question) {
    blankScreenRow(24);
    printTextAt(question, 6, 24, LightCyan);
    if (readYesOrNo(YesKeys::EitherCase, TypedAhead::Kept)) return true;
    blankScreenRow(24);
    return false;
}

// p.floorIndex is used without a check, so it must name an existing floor.
void closePicker(const Player& p) {
    clearScreen();
    dungeon[p.floorIndex].drawRemembered();
}

}  // namespace

int pickCarriedItem(Player& p, const ItemPicker& picker) {
    if (p.carriedItems.empty()) {
        appendWords("Your inventory is empty! ");
        moveCursorToPlayer();
        return -1;
    }
    ListCursor cursor = openItemList(p);
    drawItemListTitles(picker.firstTitleRow, picker.secondTitleRow);
    // A choice here spends a charge, a service or the item itself; a key
    // typed before the list showed chooses nothing.
    terminalFlushInput();
    for (;;) {
        const int key = readKey();
        if (moveListCursor(p, cursor, key)) continue;
        if (picker.ownKey) {
            const int answer = picker.ownKey(p, cursor, key);
            // The handler's answer goes back to the caller as it is, without the accepts test.
            if (answer != PickerKeepGoing) {
                closePicker(p);
                return answer;
            }
        }
        if (chooseKey(picker, key)) {
            const int index = cursor.index();
            // A refused item leaves the list open and the cursor where it was.
            if (!picker.accepts(p.carriedItems[index])) continue;
            closePicker(p);
            return index;
        }
        if (isLeaveKey(key)) {
            if (picker.leaveQuestion && !confirmLeaving(picker.leaveQuestion)) continue;
            closePicker(p);
            return -1;
        }
    }
}
