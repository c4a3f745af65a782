/*
 * Fills the monster table from the bytes of monsters.shd. loadMonsterTypes fetches the file and
 * hands it to parseMonsterTypes, which checks version and length before readMonsterRecord decodes
 * each row in turn. The parser only returns a verdict; the loader turns a bad one into a message
 * and the end of the program.
 */
#include "core/monster_type.h"

#include <vector>

#include "core/binary_file.h"
#include "core/globals.h"
#include "core/item_type.h"
#include "core/output.h"
#include "core/screen_copy.h"
#include "core/startup.h"
#include "lifecycle/game_file_open.h"

namespace {

struct PlacedText {
    int x;
    int y;
    const char* text;
};

// Shown when the file is missing: most players who meet it started the game
// from somewhere other than its own folder.
const PlacedText missingFileHelp[] = {
    {22, 2, "You don't have the monsters.shd file!"},
    {0, 4, "Windows:"},
    {1, 5, "If you're using the pre-configured shortcut for the first time now, you didn't"},
    {1, 6, "enter the working directory correctly to the shortcut. The first line in the"},
    {1, 7, "shortcut should point to the .exe, you did this correctly, but the second line"},
    {1, 8, "needs to point to the folder where the data files are: this folder. Go back"},
    {1, 9, "and make sure the first line is for example \"C:\\...\\SH\\Skarn Hollows.exe\""},
    {1, 10, "and the second is \"C:\\...\\SH\\ This should fix it.    "},
    {0, 12, "Linux/OS X/General:"},
    {1, 13, "If you're sure you have the file next to this executable file, make sure that"},
    {1, 14, "your working directory is set to the folder where the files are. Your computer"},
    {1, 15, "could be looking for the files from your home folder. Consult Google or try"},
    {1, 16, "running the executable from the terminal instead of double clicking the file."},
    {28, 18, "Press a key to exit."},
};

// Being noreturn rests on fatalQuit not coming back, so loadMonsterTypes goes on only when the
// file was there.
[[noreturn]] void stopWithMissingFileHelp() {
    for (const PlacedText& line : missingFileHelp) printTextAt(line.text, line.x, line.y, Red);
    terminalRefresh();
    waitForAnyKey();
    fatalQuit();
}

// Each read moves the reader on, so the calls must follow the file's field order, which is not the
// struct's. The widths add up to MonsterTypeRecordSize: sixteen 4-byte numbers, one of 8, a name
// of 64 and two single bytes make 138.
void readMonsterRecord(LittleEndianReader& in, MonsterType& row) {
    row.meleeArmour = in.i32();
    row.rangedArmour = in.i32();
    row.fileColour = in.i32();
    row.dodge = in.i32();
    row.experience = in.i64();
    row.hitPoints = in.i32();
    row.damageMax = in.i32();
    row.damageMin = in.i32();
    row.missChance = in.i32();
    in.text(row.name, sizeof row.name);
    row.glyph = static_cast<char>(in.u8());
    row.hasRangedAttack = in.i32();
    row.livingBeing = in.i32();
    row.regenAmount = in.i32();
    row.regenPeriod = in.i32();
    row.ability = in.i32();
    row.speed = in.i32();
    row.actionCost = in.i32();
    row.spareFlag = in.u8();
    row.level = in.i32();
    // Not in the file: derived from fileColour, so it has to follow that read.
    row.colour = fileColourToColourIndex(row.fileColour);
}

}  // namespace

MonsterFileVerdict parseMonsterTypes(const std::uint8_t* bytes, std::size_t size, std::int32_t expectedVersion,
                                     MonsterType (&table)[MonsterTypeCount], std::int32_t& version) {
    // A file too short for its rows would leave them partly read; it is
    // refused like a wrong version is.
    if (size < 4) return MonsterFileVerdict::Damaged;
    // The reader gets no size, so the length checks around it are what keep its reads inside the
    // buffer.
    LittleEndianReader in(bytes);
    version = in.i32();
    if (version != expectedVersion) return MonsterFileVerdict::WrongVersion;
    // 4 + 250 * 138 = 34504 bytes are needed; extra bytes at the end are ignored. As the version
    // is compared first, a short file of another version answers WrongVersion.
    if (size < static_cast<std::size_t>(MonsterFileSize)) return MonsterFileVerdict::Damaged;
    for (MonsterType& row : table) readMonsterRecord(in, row);
    return MonsterFileVerdict::Read;
}

void loadMonsterTypes(MonsterType (&table)[MonsterTypeCount]) {
    std::vector<std::uint8_t> bytes;
    const int reason = readGameFolderFile("monsters.shd", bytes);
    // A missing file is picked out first, for the longer help; other read errors are refused by
    // their reason.
    if (nothingThere(reason)) stopWithMissingFileHelp();
    if (reason != 0) refuseUnreadableFile("monsters.shd", reason, 4);
    switch (parseMonsterTypes(bytes.data(), bytes.size(), dataVersion, table, monsterTypesVersion)) {
        case MonsterFileVerdict::Read: return;
        case MonsterFileVerdict::WrongVersion: quitWithMessage("The monster file's version isn't correct.", 20, 4);
        case MonsterFileVerdict::Damaged: break;
    }
    quitWithMessage("The monsters.shd file is damaged.", 20, 4);
}
