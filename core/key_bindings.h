#pragma once
// Key bindings, the accessibility marker and command input.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>

// The command numbers. The key-bindings file binds them in this order,
// skipping NoCommand and Idle; the moves share their numbers with the
// direction codes.
enum CommandCode : std::int32_t {
    Rest = 0,
    Quit = 1,
    MoveNorth = 2,
    MoveSouth = 3,
    MoveWest = 4,
    MoveEast = 5,
    MoveNorthWest = 6,
    MoveNorthEast = 7,
    MoveSouthWest = 8,
    MoveSouthEast = 9,
    Ascend = 10,
    Descend = 11,
    NoCommand = 12,  // a key bound to nothing
    Idle = 13,       // no key produces it
    PickUp = 14,
    Inventory = 15,
    Equipment = 16,
    ShootBow = 17,
    Chat = 18,
    SwapWeapons = 19,
    QuickMove = 20,
    ToggleAmmoPickUp = 21,
    Look = 22,
    Throw = 23,
    UseFeature = 24,
    Pray = 25,
    LearnSkills = 26,
    UseSkills = 27,
    Save = 28,
    Help = 29,
    MessageBuffer = 30,
    CharacterInfo = 31,
    ChangeStyle = 32,
    QuickUseSkill = 33,
    CycleQuickSkill = 34,
    ChangeTarget = 35,
};
constexpr int CommandCodeCount = 36;

// What a key-bindings file binds: the quick-move delay, the symbol of every
// command code (0 where none) and whether '.' is one of them.
struct KeyBindingTable {
    std::int32_t quickMoveDelay = 0;
    std::uint8_t keys[40] = {};  // as many as keyBindings holds
    std::uint8_t dotKeyBound = 0;
    char collidingSymbol = 0;  // the symbol bound twice, with CollidingSymbol
};
enum class KeyBindingsVerdict {
    Read,
    MessedUp,         // no delay number, or something after the end marker
    CollidingSymbol,  // a printable symbol bound to two commands
};
// Parses the bytes of a key-bindings file into the table.
KeyBindingsVerdict parseKeyBindings(const std::uint8_t* data, std::size_t size, KeyBindingTable& table);
// Reads "Keybindings.txt" (a named player's own file first) into
// quickMoveDelay and keyBindings; a missing or bad file ends the program.
// In a game run for a game group the player's own file serves only where it
// may give his game its orders (core/orders_file_rule.h); any other is
// passed over for the common file, with a line that names it and its owner
// ("Data/Anna/Keybindings.txt is bob's, not yours: the common ones are
// used."), one that says what would make it read, and a key to go on; so is
// anything there that is no plain file ("... is a symbolic link: ...").
void loadKeyBindings();
// For the tests, which run neither set-group-ID nor as a player: from now on
// a named player's own bindings are judged as in a game run for a game group,
// the one playing being the user given; std::nullopt puts the game's own way
// back.
void judgeOwnKeyBindingsAsGameGroupPlayer(std::optional<uid_t> player);
// Whether the key is the one bound to the command. Keys are compared with the
// bound symbols as signed bytes, so a symbol above 127 never matches; an
// unbound entry matches nothing.
bool keyIsBound(int key, int code);
// Whether the command has a key of its own; a hint that names the key is
// left out of a text when it has none.
bool commandHasKey(int code);
// Whether the accessibility marker "sokeille.txt" is in the game folder as a
// plain file (a link or a FIFO of that name marks nothing).
bool accessibilityFileExists();
// Puts the next command into commandCode: 1 when a command was produced, 0
// with NoCommand.
int readCommand();
// The keypad digit '1'..'9' of the move command the key is bound to, 0 when
// it is bound to no move; the cursors use it to steer with the move keys.
char boundMoveDigit(int key);
// Asks for a direction; answers a keypad digit '1'..'9' ('5' = here).
char promptDirection();
// The step (dx, dy) of a keypad digit, y growing southwards: '7' is (-1, -1),
// '3' is (+1, +1) and '5' is (0, 0). False for any other key.
bool digitStep(int key, int& dx, int& dy);
// The key in lower case, for prompts that take a letter in either case. Only
// the codes of single characters (0..255) are changed; the terminal's special
// keys (keys::Down and the others, all above 255) and keys::Error come back
// as they are, never as the letter their low byte would make.
int lowerCaseKey(int key);
