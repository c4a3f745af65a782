/*
 * Describes the byte layout of a save image as tables of named, fixed-width fields, and answers
 * questions about an image by walking it from byte 0 with those tables. One private walker follows
 * the image's counts, works out where a record starts and hands that place to a visitor;
 * recordStarts, placeInImage and imageSections differ in the visitor they pass. The tables are
 * function-local statics whose addresses tell the kinds of record apart, so callers must pass the
 * references these functions return, not copies. The image is only read, and one cut short ends
 * the walk early.
 */
#include "tests/lifecycle/save_layout.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <stdexcept>

#include "character/skill.h"
#include "core/floor.h"
#include "items/appearance.h"

namespace {

// Joins the partial lists in the order given, and that order is the byte order: a field stores no
// offset, so its place is the sum of the widths before it. Moving or resizing one part moves the
// fields after it.
ImageRecord fields(std::initializer_list<ImageRecord> parts) {
    ImageRecord record;
    for (const ImageRecord& part : parts) record.insert(record.end(), part.begin(), part.end());
    return record;
}

// The names are kept as bare pointers and must outlive the record, which the string literals in
// the tables do. For example, width 4 with "x" and "y" puts x at byte 0 and y at byte 4.
ImageRecord ofWidth(std::size_t width, std::initializer_list<const char*> names) {
    ImageRecord record;
    for (const char* name : names) record.push_back({name, width});
    return record;
}

// Reads a little-endian signed number: bytes 2C 01 00 00 give 300, and four bytes of FF give -1.
std::int64_t readI32(const std::vector<std::uint8_t>& image, std::size_t at) {
    // A number that does not fit whole in the image reads as 0, which countAt takes for an empty
    // list.
    if (at + 4 > image.size()) return 0;
    // The bytes are widened to unsigned 32 bits before the shift; a plain uint8_t would promote to
    // int, and a top byte of 0x80 or more would be shifted into its sign bit.
    const std::uint32_t bits = static_cast<std::uint32_t>(image[at]) | static_cast<std::uint32_t>(image[at + 1]) << 8 |
                               static_cast<std::uint32_t>(image[at + 2]) << 16 |
                               static_cast<std::uint32_t>(image[at + 3]) << 24;
    return static_cast<std::int32_t>(bits);
}

// Visits each record of the image in order with its section's name (made
// only when asked for), where it starts and its fields; a list's count is
// followed as far as the image holds its records. The walk stops when the
// visitor answers false or the image ends.
using SectionName = std::function<std::string()>;
using Visitor = std::function<bool(const SectionName& section, std::size_t start, const ImageRecord& record)>;

// Keeps references to the image and the visitor, so both must outlive it; the functions below
// build one as a temporary and call run() in the same statement. The position only moves forward,
// so one object serves one walk.
class ImageWalk {
public:
    ImageWalk(const std::vector<std::uint8_t>& image, const Visitor& visit) : image_(image), visit_(visit) {}

    // Nothing in the image marks where a record begins. The order of these steps is therefore the
    // format itself, and a step left out or a wrong width would misplace the records after it.
    void run() {
        if (!record([] { return std::string("version"); }, versionRecord())) return;
        // The count has to be read before record() moves at_ past it. With a count of 3 at byte 4,
        // the sages start at 8, 28 and 48, and the first appearance at 68.
        const std::size_t sageCount = countAt(at_, sageRecord());
        if (!record([] { return std::string("sage count"); }, sageCountRecord())) return;
        for (std::size_t i = 0; i < sageCount; ++i) {
            if (!record([i] { return "sage " + std::to_string(i); }, sageRecord())) return;
        }
        // The appearance tables carry no count in the image; their lengths come from the game's
        // constants. Potions and wands share one kind of record, so recordStarts lists both for
        // it, potions first.
        for (int i = 0; i < PotionAppearanceCount; ++i) {
            if (!record([i] { return "potion appearance " + std::to_string(i); }, appearanceRecord())) return;
        }
        for (int i = 0; i < WandAppearanceCount; ++i) {
            if (!record([i] { return "wand appearance " + std::to_string(i); }, appearanceRecord())) return;
        }
        for (int i = 0; i < AccessoryAppearanceCount; ++i) {
            if (!record([i] { return "ring and amulet appearance " + std::to_string(i); },
                        accessoryAppearanceRecord()))
                return;
        }
        if (!record([] { return std::string("learned skills"); }, learnedSkillsRecord())) return;
        if (!itemList([] { return std::string("player"); }, playerRecord(), [](std::size_t i) {
                return "pack item " + std::to_string(i);
            }))
            return;
        for (int f = 0; f < FloorCount; ++f) {
            for (int c = 0; c < MapWidth * MapHeight; ++c) {
                // Cells run down a column before moving to the next, so the quotient is x and the
                // remainder is y: with a MapHeight of 19, cell 200 is (10, 10). Capturing f and c
                // by value lets the item names below reuse this function.
                auto cell = [f, c] {
                    return "floor " + std::to_string(f) + ", cell (" + std::to_string(c / MapHeight) + ", " +
                           std::to_string(c % MapHeight) + ")";
                };
                // A cell's items follow it directly, so cells are not evenly spaced and a later
                // cell can't be found by multiplication alone.
                if (!itemList(cell, cellRecord(), [cell](std::size_t i) { return cell() + ", item " + std::to_string(i); }))
                    return;
            }
            if (!record([f] { return "floor " + std::to_string(f) + " words"; }, floorWordsRecord())) return;
        }
        const std::size_t monsterCount = countAt(at_, monsterRecord());
        if (!record([] { return std::string("monster block"); }, monsterCountRecord())) return;
        for (std::size_t i = 0; i < monsterCount; ++i) {
            if (!record([i] { return "monster " + std::to_string(i); }, monsterRecord())) return;
        }
    }

private:
    // The list count at the given place, cut to the records that fit after
    // it; 0 for a count below 1.
    std::size_t countAt(std::size_t at, const ImageRecord& each) const {
        // The count is signed in the image, so a negative one is caught by the test below before
        // the cast to an unsigned size could make it huge.
        const std::int64_t count = readI32(image_, at);
        if (count < 1 || at + 4 > image_.size()) return 0;
        // The range test above keeps this unsigned subtraction from wrapping. For a 100-byte image
        // with a count of 10 sages at byte 4, 92 bytes remain and 92 / 20 gives 4, so the result
        // is 4.
        const std::size_t fit = (image_.size() - at - 4) / recordSize(each);
        return std::min(static_cast<std::size_t>(count), fit);
    }

    // Visits one record and then steps over it. False means the walk is over, and the callers pass
    // that straight up so that no later record is visited.
    bool record(const SectionName& section, const ImageRecord& fields) {
        // Only the start has to lie inside the image: a record whose tail is cut off is still
        // visited, so a visitor must not assume that its last bytes exist.
        if (at_ >= image_.size()) return false;
        if (!visit_(section, at_, fields)) return false;
        at_ += recordSize(fields);
        return true;
    }

    // A record whose last field counts the items after it.
    bool itemList(const SectionName& section, const ImageRecord& fields,
                  const std::function<std::string(std::size_t)>& itemSection) {
        // Takes the count from the last four bytes of the record, before record() moves on. For a
        // player at P that is P + 732, so a new field placed after the count in playerRecord or
        // cellRecord would be read as the count instead.
        const std::size_t count = countAt(at_ + recordSize(fields) - 4, itemRecord());
        if (!record(section, fields)) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!record([&itemSection, i] { return itemSection(i); }, itemRecord())) return false;
        }
        return true;
    }

    const std::vector<std::uint8_t>& image_;
    const Visitor& visit_;
    // Offset of the next record to visit. It can pass the image's size after a record that is cut
    // off, because the full width is added.
    std::size_t at_ = 0;
};

}  // namespace

const ImageRecord& versionRecord() {
    static const ImageRecord record = {{"dataVersion", 4}};
    return record;
}

const ImageRecord& sageCountRecord() {
    static const ImageRecord record = {{"sage count", 4}};
    return record;
}

// One field spans one byte per skill, so placeInImage names a byte by its index, as in "known[3]".
const ImageRecord& learnedSkillsRecord() {
    static const ImageRecord record = {{"known", SkillCount}};
    return record;
}

const ImageRecord& monsterCountRecord() {
    static const ImageRecord record = {{"monster count", 4}};
    return record;
}

// Four numbers, one flag and three bytes of filler make 20 bytes. The filler has to be listed, or
// the next sage would be placed three bytes too early.
const ImageRecord& sageRecord() {
    static const ImageRecord record =
        fields({ofWidth(4, {"x", "y", "floor", "price"}), ofWidth(1, {"seen"}), ofWidth(3, {"filler"})});
    return record;
}

const ImageRecord& appearanceRecord() {
    static const ImageRecord record =
        fields({ofWidth(4, {"itemType"}), ofWidth(1, {"taken"}), ofWidth(2, {"colour"}), ofWidth(80, {"name"})});
    return record;
}

// One byte longer than appearanceRecord, 88 against 87: isRing stands before the name, so the name
// starts at 8 here and at 7 there.
const ImageRecord& accessoryAppearanceRecord() {
    static const ImageRecord record = fields({ofWidth(4, {"itemType"}), ofWidth(1, {"taken"}),
                                              ofWidth(2, {"colour"}), ofWidth(1, {"isRing"}), ofWidth(80, {"name"})});
    return record;
}

// The record takes 736 bytes with the pack count at 732. The 15-byte name leaves the numbers after
// it unaligned, x at 15 and gold at 31, so they have to be put together byte by byte as readI32
// does.
const ImageRecord& playerRecord() {
    static const ImageRecord record = fields({
        ofWidth(15, {"name"}),
        ofWidth(4, {"x", "y", "floorIndex", "deepestFloorIndex", "gold"}),
        ofWidth(4, {"mainWeapon", "secondWeapon", "thrownWeapon", "shield", "chestArmour", "leggings", "helmet",
                    "boots", "gauntlets", "rightRing", "leftRing", "amulet", "clothShirt", "clothTrousers",
                    "clothCap", "clothSocks", "clothGloves", "mainHandSwap", "secondHandSwap"}),
        ofWidth(4, {"carryCapacity", "carriedWeight", "turnCount", "level"}),
        ofWidth(250, {"identifiedTypes"}),
        ofWidth(5, {"demonSlain"}),
        ofWidth(1, {"bestEnding"}),
        ofWidth(4, {"dodgeChance"}),
        ofWidth(1, {"burdened"}),
        ofWidth(4, {"hitPoints", "maxHitPoints", "specialPoints", "maxSpecialPoints", "sightRadius", "warmth"}),
        ofWidth(2, {"glyphColour"}),
        ofWidth(4, {"piety", "pendingDamageBonus"}),
        ofWidth(1, {"glyph"}),
        ofWidth(4, {"strength", "dexterity", "stamina", "agility", "vitality", "speed", "actionCost", "energy",
                    "hpRegenCounter", "hpRegenPeriod", "hpRegenAmount", "spRegenCounter", "spRegenPeriod",
                    "spRegenAmount"}),
        ofWidth(8, {"experience", "experienceForNextLevel"}),
        ofWidth(4, {"hitThreshold", "naturalArmour", "race", "training"}),
        ofWidth(1, {"repeatKey"}),
        ofWidth(4, {"quickRestTurns"}),
        ofWidth(1, {"autoPickUpAmmo", "lowHpWarned"}),
        ofWidth(4, {"poisonTurns", "bleedingTurns", "feverTurns", "sicknessTurns", "confusionTurns", "sleepTurns",
                    "paralysisTurns", "clumsinessTurns", "frostbite", "slownessTurns", "immobilisedTurns",
                    "horrorTurns", "berserkState", "berserkTurns", "oneHandedProficiency", "twoHandedProficiency",
                    "shieldProficiency", "throwingProficiency", "rangedProficiency", "twoWeaponProficiency",
                    "fightingStyle", "monstersSlain"}),
        ofWidth(1, {"cellTrapHandled"}),
        ofWidth(4, {"preparedAttack", "timesSaved", "skillPoints", "strengthBoost", "dexterityBoost",
                    "agilityBoost", "speedBoost", "stoneSkin", "quickSkill", "prayersMade", "goldPaidToSages",
                    "resurrectionBet", "frostbiteMaxHpLoss", "frostbiteHpLoss"}),
        ofWidth(1, {"resurrectionInsured"}),
        ofWidth(4, {"resurrections", "goldPaidToSmiths", "lastThrownType", "extraHp", "extraSp", "extraDodge",
                    "extraSpeed", "extraSpRegeneration", "extraHpRegeneration", "extraSkillPoint",
                    "extraCarryingCapacity", "extraMeleeCritical", "extraRangedCritical", "extraMeleeToHit",
                    "extraRangedToHit", "extraThrownDamage", "startMode"}),
        ofWidth(4, {"pack count"}),
    });
    return record;
}

// 36 bytes, with the item count at 32. It must stay last, since itemList looks for it there.
const ImageRecord& cellRecord() {
    static const ImageRecord record = fields({
        ofWidth(4, {"coins"}),
        ofWidth(1, {"glyph", "inView"}),
        ofWidth(2, {"colour"}),
        ofWidth(1, {"shownAsRemembered", "seen", "visible", "remembered", "iceblockCandidate"}),
        ofWidth(3, {"filler"}),
        ofWidth(4, {"occupied"}),
        ofWidth(1, {"wallDrawn"}),
        ofWidth(4, {"trapKind", "featureState"}),
        ofWidth(1, {"memoryGlyph"}),
        ofWidth(2, {"memoryColour"}),
        ofWidth(4, {"item count"}),
    });
    return record;
}

const ImageRecord& itemRecord() {
    static const ImageRecord record =
        fields({ofWidth(4, {"type", "durability", "blessState", "quantity"}),
                ofWidth(1, {"identified", "knownEmpty"}), ofWidth(2, {"filler"}), ofWidth(4, {"prefixOrWetness"})});
    return record;
}

const ImageRecord& floorWordsRecord() {
    static const ImageRecord record = ofWidth(4, {"generatorScratch", "kind", "layout", "weather"});
    return record;
}

// 200 bytes. Two coordinates, a colour and a glyph come first, which puts the name at 11.
const ImageRecord& monsterRecord() {
    static const ImageRecord record = fields({
        ofWidth(4, {"x", "y"}),
        ofWidth(2, {"colour"}),
        ofWidth(1, {"glyph"}),
        ofWidth(70, {"name"}),
        ofWidth(4, {"alive", "dangerRating", "previousX", "previousY", "floor"}),
        ofWidth(8, {"experience"}),
        ofWidth(4, {"hitPoints", "maxHitPoints", "damageMin", "damageMax", "dodge", "meleeArmour", "rangedArmour",
                    "speed", "actionCost", "energy", "regenCounter", "regenPeriod", "regenAmount", "missChance",
                    "ability", "hasRangedAttack", "livingBeing", "lastDirection"}),
        ofWidth(1, {"aware", "seenPlayer"}),
        ofWidth(4, {"stunTurns", "tauntTurns", "bleedDamage", "bleedTurns"}),
        ofWidth(1, {"trickVariant"}),
    });
    return record;
}

// The sum of the widths is also the distance to what follows the record: an item is 16 + 2 + 2 + 4
// = 24 bytes.
std::size_t recordSize(const ImageRecord& record) {
    std::size_t size = 0;
    for (const ImageField& field : record) size += field.width;
    return size;
}

// In a sage record, offset 16 gives "seen" and offset 18 gives "", as it falls inside the filler.
// The record's own size gives "" too.
std::string fieldStartingAt(const ImageRecord& record, std::size_t offset) {
    std::size_t at = 0;
    for (const ImageField& field : record) {
        if (at == offset) return field.name;
        at += field.width;
    }
    return "";
}

// Adds up the widths before the first field of that name, so "floor" in a sage record is 8. A
// misspelt name throws instead of yielding a plausible but wrong place.
std::size_t fieldOffset(const ImageRecord& record, const std::string& name) {
    std::size_t at = 0;
    for (const ImageField& field : record) {
        if (name == field.name) return at;
        at += field.width;
    }
    throw std::invalid_argument("the record has no field " + name);
}

std::vector<std::size_t> recordStarts(const std::vector<std::uint8_t>& image, const ImageRecord& kind) {
    std::vector<std::size_t> starts;
    const Visitor collect = [&](const SectionName&, std::size_t start, const ImageRecord& record) {
        // Kinds are compared by address, not by content, so a copy of a record would match
        // nothing. The section name is not asked for, which spares building a string per cell.
        if (&record == &kind) starts.push_back(start);
        return true;
    };
    ImageWalk(image, collect).run();
    return starts;
}

ImagePlace placeInImage(const std::vector<std::uint8_t>& image, std::size_t offset) {
    // This answer stands when the walk ends before reaching a record that covers the offset.
    ImagePlace place{"past the end of the image", ""};
    const Visitor find = [&](const SectionName& section, std::size_t start, const ImageRecord& record) {
        // Records follow each other without gaps from byte 0, so the first one that ends beyond
        // the offset is the one that holds it.
        if (offset >= start + recordSize(record)) return true;
        place.section = section();
        std::size_t at = start;
        for (const ImageField& field : record) {
            if (offset < at + field.width) {
                // Numbers are at most 8 bytes wide and are named without an index; a longer field
                // is a text or an array, where the index tells which byte is meant. Byte 129 of
                // the player lies 2 into the field at 127, giving "identifiedTypes[2]".
                const bool wide = field.width > 8;
                place.field = wide ? std::string(field.name) + "[" + std::to_string(offset - at) + "]" : field.name;
                break;
            }
            at += field.width;
        }
        return false;
    };
    ImageWalk(image, find).run();
    return place;
}

// With three sages, byte 56 reads "byte 56 (sage 2: floor)". The colon is dropped when there is no
// field to name.
std::string describePlace(const std::vector<std::uint8_t>& image, std::size_t offset) {
    const ImagePlace place = placeInImage(image, offset);
    return "byte " + std::to_string(offset) + " (" + place.section + (place.field.empty() ? "" : ": " + place.field) +
           ")";
}

std::vector<ImageSection> imageSections(const std::vector<std::uint8_t>& image) {
    std::vector<ImageSection> sections;
    auto startsWith = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
    std::string lastGroup;
    const Visitor collect = [&](const SectionName& section, std::size_t start, const ImageRecord& record) {
        // Cells and their items open no section of their own: a floor starts
        // at its first cell.
        std::string name;
        if (&record == &cellRecord() || &record == &itemRecord() || &record == &floorWordsRecord()) {
            name = section();
            if (startsWith(name, "pack item")) {
                name = "pack";
            } else if (&record == &cellRecord()) {
                name = name.substr(0, name.find(", cell"));
            } else {
                // Items lying on a floor and the floor's closing words belong to the section its
                // first cell opened.
                return true;
            }
        } else {
            name = section();
            // One section for the sages, each appearance table and the
            // monsters.
            for (const char* table : {"sage", "potion appearance", "wand appearance", "ring and amulet appearance",
                                      "monster"}) {
                // The space and the final digit keep "sage count" and "monster block" as sections
                // of their own, while "sage 0" and "sage 1" both become "sages".
                if (startsWith(name, (table + std::string(" ")).c_str()) && std::isdigit(static_cast<unsigned char>(name.back()))) {
                    name = table + std::string("s");
                }
            }
        }
        // Records of one section are adjacent, so comparing with the previous name is enough to
        // open it once, at its first record.
        if (name == lastGroup) return true;
        lastGroup = name;
        sections.push_back({name, start});
        return true;
    };
    ImageWalk(image, collect).run();
    // Gives the last real section an upper bound. For an empty image it is the only entry, at 0.
    sections.push_back({"end", image.size()});
    return sections;
}
