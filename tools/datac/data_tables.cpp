/*
 * Turns a text table of item or monster kinds into fixed-layout binary records, and writes such
 * bytes to disk. Text passes through readRawTable, which settles the header and row widths, then
 * buildTable, which hands each row to a RowReader and a fill lambda that checks every value
 * against its range or word list. The first fault throws a DataError and ends the parse, so a
 * returned table has passed all the checks here. The encoders then emit the records field by field
 * through ByteWriter. Column lookup relies on the header check having run first.
 */
#include "tools/datac/data_tables.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "monsters/monster.h"

namespace datac {

// The parameters hide the members of the same names, so the base gets the joined text while file,
// line and message stay available separately. For "items.txt", 7 and "bad", what() reads
// "items.txt:7: bad".
DataError::DataError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message), file(file), line(line), message(message) {}

namespace {

// One word accepted in a table and the number stored for it; RowReader::choice searches lists of
// these.
struct Choice {
    const char* word;
    int value;
};

// File colour codes by name, in code order.
const std::vector<Choice> colourChoices = {
    {"red", 0},        {"blue", 1},         {"green", 2},      {"darkgrey", 3},   {"brown", 4},
    {"magenta", 5},    {"cyan", 6},         {"lightred", 7},   {"lightgreen", 8}, {"lightblue", 9},
    {"yellow", 10},    {"lightmagenta", 11}, {"lightcyan", 12}, {"white", 13},     {"lightgrey", 14},
};

// There is no "-" entry here, unlike the sub-kind and ability lists, so an item row must name a
// class.
const std::vector<Choice> classChoices = {
    {"Armour", ClassArmour},   {"Weapon", ClassWeapon},         {"Potion", ClassPotion},
    {"Accessory", ClassAccessory}, {"Ammunition", ClassAmmunition}, {"Food", ClassFood},
    {"Valuable", ClassValuable}, {"Cloth", ClassCloth},         {"Wand", ClassWand},
    {"Material", ClassMaterial},
};

// Weapon grips and wear locations; '-' for kinds that have neither.
const std::vector<Choice> subKindChoices = {
    {"-", 0},
    {"OneHanded", GripOneHanded},
    {"TwoHanded", GripTwoHanded},
    {"Bow", GripBow},
    {"Shield", WearShield},
    {"Head", WearHead},
    {"Hands", WearHands},
    {"Legs", WearLegs},
    {"Feet", WearFeet},
    {"Chest", WearChest},
    {"Ring", WearRing},
    {"Amulet", WearAmulet},
};

// RowReader::choice matches one whole word, so a kind has exactly one ability or "-" for none.
const std::vector<Choice> abilityChoices = {
    {"-", 0}, {"CausesConfusion", MonsterAbility::CausesConfusion}, {"DrainsLife", MonsterAbility::DrainsLife},
    {"Blinks", MonsterAbility::Blinks}, {"ContagiousSickness", MonsterAbility::ContagiousSickness},
    {"Poisonous", MonsterAbility::Poisonous}, {"ColdTouch", MonsterAbility::ColdTouch},
    {"WarmTouch", MonsterAbility::WarmTouch}, {"Knockbacks", MonsterAbility::Knockbacks},
    {"CausesBleeding", MonsterAbility::CausesBleeding}, {"Paralyzes", MonsterAbility::Paralyzes},
    {"Reincarnates", MonsterAbility::Reincarnates}, {"Explodes", MonsterAbility::Explodes},
    {"DeflectsMissiles", MonsterAbility::DeflectsMissiles}, {"SummonsHelp", MonsterAbility::SummonsHelp},
    {"BurnsEnergy", MonsterAbility::BurnsEnergy}, {"SlowingTouch", MonsterAbility::SlowingTouch},
    {"Frostbites", MonsterAbility::Frostbites}, {"Immobilizes", MonsterAbility::Immobilizes},
    {"CausesClumsiness", MonsterAbility::CausesClumsiness}, {"DeterioratesItems", MonsterAbility::DeterioratesItems},
    {"CrumblesWalls", MonsterAbility::CrumblesWalls}, {"TerrainSpecific", MonsterAbility::TerrainSpecific},
    {"Spiky", MonsterAbility::Spiky}, {"Stalker", MonsterAbility::Stalker}, {"Chameleon", MonsterAbility::Chameleon},
    {"PackCreature", MonsterAbility::PackCreature}, {"ThreeStrikes", MonsterAbility::ThreeStrikes},
    {"Charges", MonsterAbility::Charges}, {"CounterAttacks", MonsterAbility::CounterAttacks},
    {"StillDeciding", MonsterAbility::StillDeciding}, {"CausesFear", MonsterAbility::CausesFear},
    {"SoaksClothes", MonsterAbility::SoaksClothes},
};

// These are the only names a header may use, and it must use them all. Their order here is free,
// because values are looked up by column name. A new column needs an entry here as well as a read
// in parseItemTable.
const std::vector<std::string> itemColumns = {"name",  "class",  "sub",        "glyph",  "colour", "level",
                                              "price", "weight", "durability", "value1", "value2", "rare"};

// Works like itemColumns: the header may list these in any order, but can't leave one out.
const std::vector<std::string> monsterColumns = {"name",  "glyph",  "colour", "level",   "hp",      "dmin",   "dmax",
                                                 "dodge", "miss",   "speed",  "cost",    "exp",     "regper", "regamt",
                                                 "armour", "rarmour", "ability", "ranged", "living", "spare"};

// number counts from 1 and includes blank and comment lines, so it matches what an editor shows.
struct Line {
    int number = 0;
    std::vector<std::string> values;
};

// Once readRawTable returns, each row has as many values as there are columns, and values[i]
// belongs to columns[i]. A headerLine of 0 means that no header has been met yet.
struct RawTable {
    std::string file;
    int headerLine = 0;
    std::vector<std::string> columns;
    std::vector<Line> rows;
};

// Splits a line into blank-separated values; a value in double quotes may
// hold blanks, \" and \\.
std::vector<std::string> splitValues(const std::string& text, const std::string& file, int number) {
    // For example, the text "long sword" in quotes followed by Weapon gives two values, long sword
    // and Weapon.
    std::vector<std::string> values;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        if (at >= text.size()) break;
        std::string value;
        // A pair of quotes with nothing between them still yields a value, an empty one, so it
        // counts towards the row's width. Quotes are special only at the start of a value; later
        // in an unquoted one they are ordinary characters.
        if (text[at] == '"') {
            ++at;
            bool closed = false;
            while (at < text.size()) {
                char ch = text[at++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                // Only a backslash before a quotation mark or another backslash is dropped; before
                // anything else it stays in the value. An escaped quotation mark is consumed here
                // and so can't close the value.
                if (ch == '\\' && at < text.size() && (text[at] == '"' || text[at] == '\\')) ch = text[at++];
                value += ch;
            }
            if (!closed) throw DataError(file, number, "a quoted value has no closing quotation mark");
            // Without this check, a quoted value with text directly behind it would silently
            // become two values.
            if (at < text.size() && text[at] != ' ' && text[at] != '\t')
                throw DataError(file, number, "a closing quotation mark must be followed by a blank");
        } else {
            while (at < text.size() && text[at] != ' ' && text[at] != '\t') value += text[at++];
        }
        values.push_back(value);
    }
    return values;
}

// The first line that is neither blank nor a comment is the header; every later one is a row. Row
// values stay text here, and their meaning is checked in buildTable.
RawTable readRawTable(std::istream& in, const std::string& file, const std::vector<std::string>& known) {
    RawTable table;
    table.file = file;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // getline removes only the line feed, so a file with CR LF line ends would otherwise carry
        // a stray CR in the last value of each line.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::size_t first = text.find_first_not_of(" \t");
        // A # starts a comment only as the first non-blank character. Further along a row it is
        // data, and a row whose first value is # can be written with that value in quotes.
        if (first == std::string::npos || text[first] == '#') continue;
        std::vector<std::string> values = splitValues(text, file, number);
        if (table.headerLine == 0) {
            table.headerLine = number;
            for (const std::string& column : values) {
                if (std::find(known.begin(), known.end(), column) == known.end())
                    throw DataError(file, number, "unknown column \"" + column + "\"");
                if (std::find(table.columns.begin(), table.columns.end(), column) != table.columns.end())
                    throw DataError(file, number, "column \"" + column + "\" is named twice");
                table.columns.push_back(column);
            }
            // Unknown and repeated names were refused above, so passing this loop means that the
            // columns are exactly the known ones in some order.
            for (const std::string& column : known) {
                if (std::find(table.columns.begin(), table.columns.end(), column) == table.columns.end())
                    throw DataError(file, number, "missing column \"" + column + "\"");
            }
            continue;
        }
        // RowReader::value indexes a row by column position without a bounds check and depends on
        // this equality.
        if (values.size() != table.columns.size())
            throw DataError(file, number,
                            "row has " + std::to_string(values.size()) + " values, the header names " +
                                std::to_string(table.columns.size()) + " columns");
        table.rows.push_back(Line{number, std::move(values)});
    }
    if (table.headerLine == 0) throw DataError(file, std::max(number, 1), "no header line of column names");
    return table;
}

// Reads the values of one row, naming the row's kind in every message.
class RowReader {
public:
    // Only references are kept, so the table and the line must outlive the reader.
    RowReader(const RawTable& table, const Line& line) : table_(table), line_(line) {}

    // Being noreturn lets choice end in a call to it without a return statement.
    [[noreturn]] void fail(const std::string& message) const {
        throw DataError(table_.file, line_.number, prefix_ + message);
    }

    // The column must be one that readRawTable demanded of the header, since a failed search is
    // not tested for here.
    const std::string& value(const std::string& column) const {
        auto at = std::find(table_.columns.begin(), table_.columns.end(), column);
        return line_.values[static_cast<std::size_t>(at - table_.columns.begin())];
    }

    // The kind's name; later messages of the row begin with it.
    std::string name(std::size_t maxLength) {
        // Call this before reading other columns so that their messages carry the kind's name. The
        // prefix is set last, which keeps it out of complaints about the name itself.
        const std::string& text = value("name");
        if (text.empty()) fail("a kind needs a name");
        for (char ch : text) {
            // Bytes above 127 are refused whether char is signed or not: they are either negative,
            // so below 32, or above 126. The size compared below is therefore also the number of
            // characters.
            if (ch < 32 || ch > 126) fail("name \"" + text + "\" may only hold printable ASCII characters");
        }
        if (text.size() > maxLength)
            fail("name \"" + text + "\" has " + std::to_string(text.size()) + " characters, at most " +
                 std::to_string(maxLength) + " fit");
        prefix_ = "\"" + text + "\": ";
        return text;
    }

    // Both bounds are inclusive, and callers rely on them when they cast the result to a narrower
    // type.
    long long integer(const std::string& column, long long low, long long high) const {
        const std::string& text = value(column);
        long long number = 0;
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        // from_chars accepts a leading minus but not a plus, so a plus is stepped over first.
        if (begin != end && *begin == '+') ++begin;
        auto [stop, error] = std::from_chars(begin, end, number);
        // A number too big even for long long gets the same message as one outside low..high; the
        // next test would call it not a whole number.
        if (error == std::errc::result_out_of_range)
            fail(column + " " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        // With stop short of end, text such as 12x is refused; an empty value or a lone plus
        // leaves nothing to parse.
        if (error != std::errc() || stop != end || begin == end) fail(column + " \"" + text + "\" is not a whole number");
        if (number < low || number > high)
            fail(column + " " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return number;
    }

    // The match is exact, including case, so Red is not red. The list of accepted words is put
    // together only once the search has failed.
    int choice(const std::string& column, const std::vector<Choice>& choices) const {
        const std::string& text = value(column);
        for (const Choice& c : choices) {
            if (text == c.word) return c.value;
        }
        std::string words;
        for (const Choice& c : choices) words += std::string(words.empty() ? "" : " ") + c.word;
        fail("unknown " + column + " \"" + text + "\" (one of: " + words + ")");
    }

    char glyph() const {
        const std::string& text = value("glyph");
        // The range starts at 33 so that a quoted blank is refused, although a name may contain
        // blanks.
        if (text.size() != 1 || text[0] < 33 || text[0] > 126)
            fail("glyph \"" + text + "\" must be one printable character");
        return text[0];
    }

private:
    const RawTable& table_;
    const Line& line_;
    std::string prefix_;
};

// Fills the rows in order, refusing more rows than the table holds and a name
// used twice.
template <typename Row, typename Fill>
Table<Row> buildTable(const RawTable& raw, std::size_t capacity, std::size_t maxNameLength, Fill fill) {
    // rowLines.size() serves both as the number of filled rows and as the index of the next free
    // one, so it grows only after a row is complete.
    Table<Row> table;
    table.file = raw.file;
    table.headerLine = raw.headerLine;
    // All rows exist from the start with the record's defaults, and the table keeps its full size
    // however few lines the file has.
    table.rows.resize(capacity);
    std::map<std::string, int> firstLine;
    for (const Line& line : raw.rows) {
        // This must come before the row is indexed below: with every row filled, the index would
        // equal capacity and lie past the end.
        if (table.rowLines.size() == capacity)
            throw DataError(raw.file, line.number, "more than " + std::to_string(capacity) + " rows");
        RowReader reader(raw, line);
        std::string name = reader.name(maxNameLength);
        auto [at, fresh] = firstLine.emplace(name, line.number);
        if (!fresh) reader.fail("name used twice (first on line " + std::to_string(at->second) + ")");
        Row& row = table.rows[table.rowLines.size()];
        // The whole field is cleared so that the copied name ends in a NUL, which requires
        // maxNameLength to be below the field's size. Both callers pass the name size less one.
        std::memset(row.name, 0, sizeof row.name);
        std::memcpy(row.name, name.data(), name.size());
        fill(reader, row);
        table.rowLines.push_back(line.number);
    }
    return table;
}

// Kinds that the game looks up by name, with the class each must have.
struct RequiredItem {
    const char* name;
    int itemClass;
    // Used only in the error text; the comparison uses itemClass, so the two must be kept in step.
    const char* className;
};
const RequiredItem requiredItems[] = {
    {"arrow", ClassAmmunition, "Ammunition"},
};

// Appends to a vector owned by the caller, low byte first on any host. Writing single values keeps
// struct padding out of the output.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void i32(std::int32_t value) {
        // Converting to unsigned keeps the two's complement bits and makes the shifts well
        // defined: 105 becomes the bytes 69 00 00 00 in hex, and -1 becomes four FF.
        auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void i64(std::int64_t value) {
        auto bits = static_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    // The text up to its NUL, then NUL bytes to the field's size.
    void text(const char* value, std::size_t size) {
        // Reading at most size - 1 characters leaves room for at least one NUL, so size must not
        // be 0. With size 8, arrow gives 5 letters and 3 NULs.
        std::size_t length = strnlen(value, size - 1);
        bytes_.insert(bytes_.end(), value, value + length);
        bytes_.insert(bytes_.end(), size - length, 0);
    }

private:
    std::vector<std::uint8_t>& bytes_;
};

}  // namespace

ItemTable parseItemTable(std::istream& in, const std::string& fileName) {
    RawTable raw = readRawTable(in, fileName, itemColumns);
    // Values are checked in the order of these calls, not in the order of the columns, which
    // decides the fault reported when a row has several.
    ItemTable table = buildTable<ItemType>(raw, ItemTypeCount, MaxItemNameLength, [](RowReader& r, ItemType& row) {
        // Marks a row that came from the file; no column sets it.
        row.inUse = 1;
        row.itemClass = r.choice("class", classChoices);
        row.subKind = r.choice("sub", subKindChoices);
        row.glyph = r.glyph();
        row.fileColour = r.choice("colour", colourChoices);
        row.level = static_cast<std::int32_t>(r.integer("level", 0, 100));
        row.price = static_cast<std::int32_t>(r.integer("price", 0, 1000000));
        row.weight = static_cast<std::int32_t>(r.integer("weight", 0, 1000));
        row.maxDurability = static_cast<std::int32_t>(r.integer("durability", 0, 1000));
        row.primaryValue = static_cast<std::int32_t>(r.integer("value1", -1000000, 1000000));
        row.secondaryValue = static_cast<std::int32_t>(r.integer("value2", -1000000, 1000000));
        row.rare = static_cast<std::uint8_t>(r.integer("rare", 0, 1));
    });
    // Rows that no line fills are unused: no name, no class, no level.
    for (std::size_t r = table.rowLines.size(); r < table.rows.size(); ++r) table.rows[r].name[0] = '\0';
    for (const RequiredItem& required : requiredItems) {
        // The number of filled rows stands for "not found" and also keeps the loop running; a hit
        // replaces it with a smaller index and ends the loop.
        std::size_t found = table.rowLines.size();
        for (std::size_t i = 0; i < table.rowLines.size() && found == table.rowLines.size(); ++i) {
            if (std::strcmp(table.rows[i].name, required.name) == 0) found = i;
        }
        // An absent kind has no line of its own, so the message points at the header.
        if (found == table.rowLines.size())
            throw DataError(fileName, table.headerLine, std::string("required kind \"") + required.name + "\" is missing");
        if (table.rows[found].itemClass != required.itemClass)
            throw DataError(fileName, table.rowLines[found],
                            std::string("\"") + required.name + "\" must be " + required.className);
    }
    return table;
}

MonsterTable parseMonsterTable(std::istream& in, const std::string& fileName) {
    RawTable raw = readRawTable(in, fileName, monsterColumns);
    return buildTable<MonsterType>(raw, MonsterTypeCount, MonsterNameSize - 1, [](RowReader& r, MonsterType& row) {
        row.glyph = r.glyph();
        row.fileColour = r.choice("colour", colourChoices);
        row.level = static_cast<std::int32_t>(r.integer("level", 0, 100));
        row.hitPoints = static_cast<std::int32_t>(r.integer("hp", 0, 1000000));
        row.damageMin = static_cast<std::int32_t>(r.integer("dmin", 0, 100000));
        row.damageMax = static_cast<std::int32_t>(r.integer("dmax", 0, 100000));
        // Runs after both values have passed their own ranges. Equal values are allowed, while
        // dmin 5 with dmax 3 is refused.
        if (row.damageMin > row.damageMax)
            r.fail("dmin " + std::to_string(row.damageMin) + " is above dmax " + std::to_string(row.damageMax));
        row.dodge = static_cast<std::int32_t>(r.integer("dodge", 0, 1000));
        row.missChance = static_cast<std::int32_t>(r.integer("miss", 0, 1000));
        row.speed = static_cast<std::int32_t>(r.integer("speed", 0, 100000));
        row.actionCost = static_cast<std::int32_t>(r.integer("cost", -100000, 100000));
        // Kept as 64 bits without a cast, because the upper limit of 10^12 doesn't fit in 32.
        row.experience = r.integer("exp", 0, 1000000000000LL);
        row.regenPeriod = static_cast<std::int32_t>(r.integer("regper", 0, 10000));
        row.regenAmount = static_cast<std::int32_t>(r.integer("regamt", 0, 1000000));
        row.meleeArmour = static_cast<std::int32_t>(r.integer("armour", 0, 10000));
        row.rangedArmour = static_cast<std::int32_t>(r.integer("rarmour", 0, 10000));
        row.ability = r.choice("ability", abilityChoices);
        row.hasRangedAttack = static_cast<std::int32_t>(r.integer("ranged", 0, 1));
        row.livingBeing = static_cast<std::int32_t>(r.integer("living", 0, 1));
        row.spareFlag = static_cast<std::uint8_t>(r.integer("spare", 0, 255));
    });
}

// The order of the writes is the file format, so it must change together with the loaders. Each
// record takes 39 bytes plus the name field: nine 4-byte numbers and three single bytes.
std::vector<std::uint8_t> encodeItemFile(const std::vector<ItemType>& rows, std::int32_t version) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(ItemFileSize));
    ByteWriter out(bytes);
    out.i32(version);
    // The loop runs to the fixed count, not to rows.size(), so the file's length never varies;
    // rows beyond the count are not written.
    for (std::size_t r = 0; r < static_cast<std::size_t>(ItemTypeCount); ++r) {
        ItemType row = r < rows.size() ? rows[r] : ItemType{};
        out.i32(row.fileColour);
        out.i32(row.maxDurability);
        out.i32(row.primaryValue);
        out.i32(row.secondaryValue);
        out.text(row.name, sizeof row.name);
        out.u8(static_cast<std::uint8_t>(row.glyph));
        out.i32(row.price);
        out.i32(row.level);
        out.i32(row.subKind);
        out.i32(row.itemClass);
        out.u8(row.rare);
        out.u8(row.inUse);
        out.i32(row.weight);
    }
    return bytes;
}

// Each record takes 74 bytes plus the name field: sixteen 4-byte numbers, one of 8 bytes and two
// single bytes.
std::vector<std::uint8_t> encodeMonsterFile(const std::vector<MonsterType>& rows, std::int32_t version) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(MonsterFileSize));
    ByteWriter out(bytes);
    out.i32(version);
    for (std::size_t r = 0; r < static_cast<std::size_t>(MonsterTypeCount); ++r) {
        MonsterType row = r < rows.size() ? rows[r] : MonsterType{};
        out.i32(row.meleeArmour);
        out.i32(row.rangedArmour);
        out.i32(row.fileColour);
        out.i32(row.dodge);
        out.i64(row.experience);
        out.i32(row.hitPoints);
        // The maximum goes before the minimum here, and regenAmount before regenPeriod below, the
        // reverse of the order in which parseMonsterTable reads them.
        out.i32(row.damageMax);
        out.i32(row.damageMin);
        out.i32(row.missChance);
        out.text(row.name, sizeof row.name);
        out.u8(static_cast<std::uint8_t>(row.glyph));
        out.i32(row.hasRangedAttack);
        out.i32(row.livingBeing);
        out.i32(row.regenAmount);
        out.i32(row.regenPeriod);
        out.i32(row.ability);
        out.i32(row.speed);
        out.i32(row.actionCost);
        out.u8(row.spareFlag);
        out.i32(row.level);
    }
    return bytes;
}

void writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Staying in the same folder keeps both names on one file system, which rename needs.
    std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + temporary);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that it runs even after a short write. It also flushes buffered data,
    // so a full disk may show up only here.
    ok = std::fclose(file) == 0 && ok;
    // The rename is tried only after a complete write; on either failure the temporary file is
    // removed and path is not replaced.
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace datac
