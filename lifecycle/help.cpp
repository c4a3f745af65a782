/*
 * Two constant tables hold the rows of a full-screen page of commands, and one template prints
 * either of them at a given column. The tables name command codes rather than keys; each key is
 * looked up in the global keyBindings while the page is drawn, so a changed binding shows the next
 * time it opens. Control runs straight through helpCommand: clear, draw, wait for a key, then
 * clear again and redraw the player's floor.
 */
#include "lifecycle/help.h"

#include <string>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/output.h"
#include "core/screen_copy.h"

namespace {

// One row of a column: a heading, a remark, or a command with its key.
enum class HelpRow { Heading, Remark, Command };

struct HelpLine {
    HelpRow kind;
    // The screen row itself, not an offset: a gap in the numbers, such as 16 in the left table,
    // leaves a blank line, and two rows with the same number in one table would overprint.
    int y;
    const char* text;
    // Read for Command rows alone, as an index into keyBindings; the other kinds carry NoCommand.
    CommandCode command;
};

// Printed from x = 1, so a remark starts at 8 and has 31 characters before it meets the divider at
// 39; the longest here takes 30.
constexpr HelpLine LeftColumn[] = {
    {HelpRow::Heading, 1, "Movement:", NoCommand},
    {HelpRow::Command, 2, "Move/attack northwest", MoveNorthWest},
    {HelpRow::Command, 3, "Move/attack north", MoveNorth},
    {HelpRow::Command, 4, "Move/attack northeast", MoveNorthEast},
    {HelpRow::Command, 5, "Move/attack east", MoveEast},
    {HelpRow::Command, 6, "Move/attack southeast", MoveSouthEast},
    {HelpRow::Command, 7, "Move/attack south", MoveSouth},
    {HelpRow::Command, 8, "Move/attack southwest", MoveSouthWest},
    {HelpRow::Command, 9, "Move/attack west", MoveWest},
    {HelpRow::Command, 10, "Rest one turn", Rest},
    {HelpRow::Command, 11, "Descend stairs", Descend},
    {HelpRow::Command, 12, "Ascend stairs", Ascend},
    {HelpRow::Command, 13, "Quick move/quick rest", QuickMove},
    {HelpRow::Remark, 14, "-Follow the corridor", NoCommand},
    {HelpRow::Remark, 15, "-Rest 50 turns or until healed", NoCommand},
    {HelpRow::Heading, 17, "Ranged combat:", NoCommand},
    {HelpRow::Command, 18, "Shoot with a bow", ShootBow},
    {HelpRow::Command, 19, "Throw", Throw},
    {HelpRow::Command, 20, "Change ranged target", ChangeTarget},
    {HelpRow::Command, 21, "Toggle auto pick up of ammo", ToggleAmmoPickUp},
    {HelpRow::Command, 22, "Swap to readied weapon(s)", SwapWeapons},
};

constexpr HelpLine RightColumn[] = {
    {HelpRow::Heading, 1, "General:", NoCommand},
    {HelpRow::Command, 2, "Inventory", Inventory},
    {HelpRow::Remark, 3, "-Use and drop items", NoCommand},
    {HelpRow::Command, 4, "Equipment screen", Equipment},
    {HelpRow::Remark, 5, "-Equip items. Check upgrades", NoCommand},
    {HelpRow::Command, 6, "Pick something up", PickUp},
    {HelpRow::Command, 7, "Use a dungeon feature under you", UseFeature},
    {HelpRow::Remark, 8, "-Includes sacrificing on altars", NoCommand},
    {HelpRow::Command, 9, "Chat with a sage/smith", Chat},
    {HelpRow::Command, 10, "Change fighting style", ChangeStyle},
    {HelpRow::Command, 11, "Pray", Pray},
    {HelpRow::Command, 12, "Look", Look},
    {HelpRow::Command, 13, "Message buffer", MessageBuffer},
    {HelpRow::Command, 14, "Character info & floor memory", CharacterInfo},
    {HelpRow::Command, 15, "This screen", Help},
    {HelpRow::Command, 16, "Save the game", Save},
    {HelpRow::Command, 17, "Quit without saving", Quit},
    {HelpRow::Heading, 19, "Skills:", NoCommand},
    {HelpRow::Command, 20, "Learn skills", LearnSkills},
    {HelpRow::Command, 21, "Use skills", UseSkills},
    {HelpRow::Command, 22, "Quick use selected skill", QuickUseSkill},
    {HelpRow::Command, 23, "Cycle selected quick skill", CycleQuickSkill},
};

// Headings stand at the column's edge, commands two further in and remarks
// seven.
template <std::size_t N>
void printColumn(const HelpLine (&lines)[N], int x) {
    for (const HelpLine& line : lines) {
        switch (line.kind) {
            case HelpRow::Heading: printTextAt(line.text, x, line.y, Cyan); break;
            case HelpRow::Remark: printTextAt(line.text, x + 7, line.y, Cyan); break;
            case HelpRow::Command: {
                // A command bound to no key shows a blank in the key's place.
                const char key = keyBindings[line.command] > 0 ? static_cast<char>(keyBindings[line.command]) : ' ';
                // The key becomes a string first, since adding a char to a literal would move the
                // pointer instead of joining text. A command's words start at x + 6, one column
                // left of a remark's.
                const std::string text = std::string(1, key) + " = " + line.text;
                printTextAt(text, x + 2, line.y, LightCyan);
                break;
            }
        }
    }
}

}  // namespace

// The floor index must be valid for dungeon, as it is used unchecked.
void helpCommand(Player& p) {
    clearScreen();
    // Rows 1 to 23 leave row 0 to the title and row 24 to the prompt.
    for (int y = 1; y <= 23; ++y) printCharAt('|', 39, y, Cyan);
    printTextAt("Help Screen", 34, 0, Cyan);
    printColumn(LeftColumn, 1);
    printColumn(RightColumn, 41);
    printTextAt("Press a key to exit", 30, 24, Cyan);
    terminalRefresh();
    waitForAnyKey();
    clearScreen();
    dungeon[p.floorIndex].drawRemembered();
    fieldOfView.compute(dungeon[p.floorIndex], p.x, p.y, p.sightRadius);
    refreshGameScreen();
}
