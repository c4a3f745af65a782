#include "lifecycle/save_image.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <new>
#include <utility>

#include "character/skill_table.h"
#include "core/globals.h"
#include "dungeon/floor_kinds.h"
#include "lifecycle/character_name.h"
#include "lifecycle/save_ranges.h"
#include "monsters/monster_save.h"
#include "world/trap_kind.h"
#include "world/weather.h"

namespace {

// The builders number their layouts 1..5; 0 is a floor no builder made.
constexpr int LastFloorLayout = 5;
constexpr std::size_t NameImageSize = 15;
// Everything in the image before the player.
constexpr std::size_t TablesImageSize = PotionAppearanceCount * AppearanceImageSize +
                                        WandAppearanceCount * AppearanceImageSize +
                                        AccessoryAppearanceCount * AccessoryAppearanceImageSize + SkillCount;

// Packing may make a stretch half again as long, and a run may reach 255
// bytes past its end.
constexpr std::size_t PackedStretchRoom = (PackingStretch + 255) * 3 / 2 + 4;

bool within(std::int64_t value, std::int64_t low, std::int64_t high) { return value >= low && value <= high; }

// Read for each of a dungeon's 53200 cells, mostly to find no items there:
// a call costs more than that reading.
[[gnu::always_inline]] inline bool readItemRecords(ImageReader& in, std::int32_t count,
                                                   std::vector<ItemData>& items);

// An item record at at.
ItemData fetchItem(const std::uint8_t* at) {
    unsigned char bytes[ItemDataImageSize];
    std::memcpy(bytes, at, ItemDataImageSize);
    ItemData item;
    decodeItemData(bytes, item);
    return item;
}

void writeItem(ImageWriter& out, const ItemData& item) {
    unsigned char bytes[ItemDataImageSize];
    encodeItemData(item, bytes);
    out.raw(bytes, ItemDataImageSize);
}

// The records of a list of items whose count was read. A count of 0 or
// below reads nothing.
bool readItemRecords(ImageReader& in, std::int32_t count, std::vector<ItemData>& items) {
    if (!in.hasRecords(count, ItemDataImageSize)) return false;
    if (count <= 0) return true;
    items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const ItemData item = fetchItem(in.here());
        in.skip(ItemDataImageSize);
        if (!within(item.type, 0, ItemTypeCount - 1)) return false;
        items.push_back(item);
    }
    return true;
}

// A list of items: its count, then the records.
bool readItems(ImageReader& in, std::vector<ItemData>& items) {
    const std::int32_t count = in.i32();
    return !in.damaged() && readItemRecords(in, count, items);
}

void writeItems(ImageWriter& out, const std::vector<ItemData>& items) {
    out.i32(static_cast<std::int32_t>(items.size()));
    for (const ItemData& item : items) writeItem(out, item);
}

void writeSage(ImageWriter& out, const cSage& sage) {
    out.i32(sage.x);
    out.i32(sage.y);
    out.i32(sage.floor);
    out.i32(sage.price);
    out.u8(sage.seen);
    out.zeros(3);
}

bool readSage(ImageReader& in, cSage& sage) {
    sage.x = in.i32();
    sage.y = in.i32();
    sage.floor = in.i32();
    sage.price = in.i32();
    sage.seen = in.u8();
    in.skip(3);
    return onMap(sage.x, sage.y) && within(sage.floor, 0, FloorCount - 1);
}

void writeAppearance(ImageWriter& out, const Appearance& row) {
    out.i32(row.itemType);
    out.u8(row.taken);
    out.u16(row.colour);
    out.text(row.name.c_str(), NameFieldSize);
}

bool readAppearance(ImageReader& in, Appearance& row) {
    row.itemType = in.i32();
    row.taken = in.u8();
    row.colour = in.u16();
    row.name = in.text(NameFieldSize);
    return within(row.itemType, -1, ItemTypeCount - 1);
}

void writeAccessoryAppearance(ImageWriter& out, const AccessoryAppearance& row) {
    out.i32(row.itemType);
    out.u8(row.taken);
    out.u16(row.colour);
    out.u8(row.isRing);
    out.text(row.name.c_str(), NameFieldSize);
}

bool readAccessoryAppearance(ImageReader& in, AccessoryAppearance& row) {
    row.itemType = in.i32();
    row.taken = in.u8();
    row.colour = in.u16();
    row.isRing = in.u8();
    row.name = in.text(NameFieldSize);
    return within(row.itemType, -1, ItemTypeCount - 1);
}

// The version, the sages, the appearances and the learned flags.
bool readTables(ImageReader& in, SavedGameButFloors& game) {
    const std::int32_t sageCount = in.i32();
    if (in.damaged() || !in.hasRecords(sageCount, SageImageSize)) return false;
    if (sageCount > 0) game.sages.reserve(static_cast<std::size_t>(sageCount));
    for (std::int32_t i = 0; i < sageCount; ++i) {
        cSage sage;
        if (!readSage(in, sage)) return false;
        game.sages.push_back(sage);
    }
    if (!in.has(TablesImageSize)) return false;
    for (Appearance& row : game.potionAppearances) {
        if (!readAppearance(in, row)) return false;
    }
    for (Appearance& row : game.wandAppearances) {
        if (!readAppearance(in, row)) return false;
    }
    for (AccessoryAppearance& row : game.accessoryAppearances) {
        if (!readAccessoryAppearance(in, row)) return false;
    }
    for (std::uint8_t& known : game.learnedSkills) known = in.u8();
    return true;
}

}  // namespace

// ---- the writer and the reader ----

void ImageWriter::text(const char* text, std::size_t size) {
    const std::size_t length = strnlen(text, size - 1);
    raw(reinterpret_cast<const std::uint8_t*>(text), length);
    zeros(size - length);
}

void ImageWriter::pack() {
    if (pieces_ != nullptr) pieces_->pack(bytes_);
}

void ImageWriter::finish() {
    if (pieces_ != nullptr) pieces_->finish(bytes_);
}

namespace {
// Whether the next packing meets no memory part-way (injectPackingMemoryFault).
bool packingMemoryFault = false;
}  // namespace

void injectPackingMemoryFault(bool on) { packingMemoryFault = on; }

PackedPieces::PackedPieces(PackedPieceSink sink) : sink_(std::move(sink)), packer_(packed_) {
    // A piece, and what packing a stretch adds to it before it is handed on.
    packed_.reserve(SavePieceSize + PackedStretchRoom);
}

void PackedPieces::pack(std::vector<std::uint8_t>& unpacked) {
    if (refused_) {
        unpacked.clear();
        return;
    }
    // A stretch at a time, each handed on as soon as it makes a piece, so
    // that the packed bytes held stay below a piece and a stretch. Each
    // stretch starts with the tail the last one left.
    std::size_t taken = 0;
    while (unpacked.size() - taken > 0) {
        const std::size_t stretch = std::min(PackingStretch, unpacked.size() - taken);
        const std::size_t took = packer_.pack(unpacked.data() + taken, stretch);
        if (took == 0) break;
        taken += took;
        handOn(false);
        // Once something is packed, as a need of the packing's own would.
        if (std::exchange(packingMemoryFault, false)) throw std::bad_alloc();
    }
    unpacked.erase(unpacked.begin(), unpacked.begin() + static_cast<std::ptrdiff_t>(taken));
}

void PackedPieces::finish(std::vector<std::uint8_t>& unpacked) {
    pack(unpacked);
    if (!refused_) packer_.finish(unpacked.data(), unpacked.size());
    unpacked.clear();
    handOn(true);
}

void PackedPieces::handOn(bool all) {
    std::size_t handed = 0;
    while (!refused_ && (packed_.size() - handed >= SavePieceSize || (all && handed < packed_.size()))) {
        const std::size_t size = std::min(SavePieceSize, packed_.size() - handed);
        refused_ = !sink_(packed_.data() + handed, size);
        handed += size;
    }
    if (refused_) {
        packed_.clear();
        return;
    }
    packed_.erase(packed_.begin(), packed_.begin() + static_cast<std::ptrdiff_t>(handed));
}

bool ImageReader::fill(std::size_t count) {
    if (source_ == nullptr) return false;
    // What is ready moves to the front, and the rest of the window is
    // unpacked into; the window grows only when it is full and more bytes
    // are wanted and still coming, so a wild count costs no more than the
    // bytes there are.
    constexpr std::size_t Stretch = 1 << 16;
    const std::size_t kept = ready();
    if (kept > 0 && at_ != window_.data()) std::memmove(window_.data(), at_, kept);
    std::size_t filled = kept;
    while (filled < count && !sourceEnded_) {
        if (filled == window_.size()) {
            std::vector<std::uint8_t> larger(std::max(window_.size() * 2, Stretch));
            if (filled > 0) std::memcpy(larger.data(), window_.data(), filled);
            window_.swap(larger);
        }
        const std::size_t room = window_.size() - filled;
        const std::size_t got = source_->read(window_.data() + filled, room);
        if (got < room) sourceEnded_ = true;
        filled += got;
    }
    at_ = window_.data();
    end_ = at_ + filled;
    return count <= filled;
}

std::size_t ImageReader::left() {
    fill(std::numeric_limits<std::size_t>::max());
    return ready();
}

std::string ImageReader::text(std::size_t size) {
    const std::uint8_t* field = take(size);
    if (!field) return std::string();
    const char* chars = reinterpret_cast<const char*>(field);
    return std::string(chars, strnlen(chars, size - 1));
}

// ---- the player ----

void Player::writeTo(ImageWriter& out) const {
    out.text(name, NameImageSize);
    for (std::int32_t value : {x, y, floorIndex, deepestFloorIndex, gold}) out.i32(value);
    // The slots in the image's own order, which is not the record's.
    for (std::int32_t slot : {mainWeapon, secondWeapon, thrownWeapon, shield, chestArmour, leggings, helmet, boots,
                              gauntlets, rightRing, leftRing, amulet, clothShirt, clothTrousers, clothCap, clothSocks,
                              clothGloves, mainHandSwap, secondHandSwap}) {
        out.i32(slot);
    }
    for (std::int32_t value : {carryCapacity, carriedWeight, turnCount, level}) out.i32(value);
    out.raw(identifiedTypes, sizeof identifiedTypes);
    out.raw(demonSlain, sizeof demonSlain);
    out.u8(bestEnding);
    out.i32(dodgeChance);
    out.u8(burdened);
    for (std::int32_t value : {hitPoints, maxHitPoints, specialPoints, maxSpecialPoints, sightRadius, warmth}) {
        out.i32(value);
    }
    out.u16(glyphColour);
    out.i32(piety);
    out.i32(pendingDamageBonus);
    out.u8(static_cast<std::uint8_t>(glyph));
    for (std::int32_t value : {strength, dexterity, stamina, agility, vitality, speed, actionCost, energy,
                               hpRegenCounter, hpRegenPeriod, hpRegenAmount, spRegenCounter, spRegenPeriod,
                               spRegenAmount}) {
        out.i32(value);
    }
    out.i64(experience);
    out.i64(experienceForNextLevel);
    for (std::int32_t value : {hitThreshold, naturalArmour, race, training}) out.i32(value);
    out.u8(repeatKey);
    out.i32(quickRestTurns);
    out.u8(autoPickUpAmmo);
    out.u8(lowHpWarned);
    for (std::int32_t value :
         {poisonTurns, bleedingTurns, feverTurns, sicknessTurns, confusionTurns, sleepTurns, paralysisTurns,
          clumsinessTurns, frostbite, slownessTurns, immobilisedTurns, horrorTurns, berserkState, berserkTurns,
          oneHandedProficiency, twoHandedProficiency, shieldProficiency, throwingProficiency, rangedProficiency,
          twoWeaponProficiency, fightingStyle, monstersSlain}) {
        out.i32(value);
    }
    out.u8(cellTrapHandled);
    for (std::int32_t value : {preparedAttack, timesSaved, skillPoints, strengthBoost, dexterityBoost, agilityBoost,
                               speedBoost, stoneSkin, quickSkill, prayersMade, goldPaidToSages, resurrectionBet,
                               frostbiteMaxHpLoss, frostbiteHpLoss}) {
        out.i32(value);
    }
    out.u8(resurrectionInsured);
    for (std::int32_t value :
         {resurrections, goldPaidToSmiths, lastThrownType, extraHp, extraSp, extraDodge, extraSpeed,
          extraSpRegeneration, extraHpRegeneration, extraSkillPoint, extraCarryingCapacity, extraMeleeCritical,
          extraRangedCritical, extraMeleeToHit, extraRangedToHit, extraThrownDamage, startMode}) {
        out.i32(value);
    }
    writeItems(out, carriedItems);
}

bool Player::readFrom(ImageReader& in) {
    if (!in.has(PlayerImageSize)) return false;
    const std::uint8_t* nameField = in.here();
    in.skip(NameImageSize);
    const std::size_t nameLength = strnlen(reinterpret_cast<const char*>(nameField), NameImageSize);
    // Paths are built from the name, so it must be one a character can have.
    if (nameLength < 1 || nameLength > static_cast<std::size_t>(MaxNameLength)) return false;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, nameField, nameLength);
    if (!usableName(name)) return false;
    for (std::int32_t* field : {&x, &y, &floorIndex, &deepestFloorIndex, &gold}) *field = in.i32();
    for (std::int32_t* slot : {&mainWeapon, &secondWeapon, &thrownWeapon, &shield, &chestArmour, &leggings, &helmet,
                               &boots, &gauntlets, &rightRing, &leftRing, &amulet, &clothShirt, &clothTrousers,
                               &clothCap, &clothSocks, &clothGloves, &mainHandSwap, &secondHandSwap}) {
        *slot = in.i32();
    }
    for (std::int32_t* field : {&carryCapacity, &carriedWeight, &turnCount, &level}) *field = in.i32();
    for (std::uint8_t& known : identifiedTypes) known = in.u8();
    for (std::uint8_t& slain : demonSlain) slain = in.u8();
    bestEnding = in.u8();
    dodgeChance = in.i32();
    burdened = in.u8();
    for (std::int32_t* field : {&hitPoints, &maxHitPoints, &specialPoints, &maxSpecialPoints, &sightRadius, &warmth}) {
        *field = in.i32();
    }
    glyphColour = in.u16();
    piety = in.i32();
    pendingDamageBonus = in.i32();
    glyph = static_cast<char>(in.u8());
    for (std::int32_t* field : {&strength, &dexterity, &stamina, &agility, &vitality, &speed, &actionCost, &energy,
                                &hpRegenCounter, &hpRegenPeriod, &hpRegenAmount, &spRegenCounter, &spRegenPeriod,
                                &spRegenAmount}) {
        *field = in.i32();
    }
    experience = in.i64();
    experienceForNextLevel = in.i64();
    for (std::int32_t* field : {&hitThreshold, &naturalArmour, &race, &training}) *field = in.i32();
    repeatKey = in.u8();
    quickRestTurns = in.i32();
    autoPickUpAmmo = in.u8();
    lowHpWarned = in.u8();
    for (std::int32_t* field :
         {&poisonTurns, &bleedingTurns, &feverTurns, &sicknessTurns, &confusionTurns, &sleepTurns, &paralysisTurns,
          &clumsinessTurns, &frostbite, &slownessTurns, &immobilisedTurns, &horrorTurns, &berserkState,
          &berserkTurns, &oneHandedProficiency, &twoHandedProficiency, &shieldProficiency, &throwingProficiency,
          &rangedProficiency, &twoWeaponProficiency, &fightingStyle, &monstersSlain}) {
        *field = in.i32();
    }
    cellTrapHandled = in.u8();
    for (std::int32_t* field : {&preparedAttack, &timesSaved, &skillPoints, &strengthBoost, &dexterityBoost,
                                &agilityBoost, &speedBoost, &stoneSkin, &quickSkill, &prayersMade, &goldPaidToSages,
                                &resurrectionBet, &frostbiteMaxHpLoss, &frostbiteHpLoss}) {
        *field = in.i32();
    }
    resurrectionInsured = in.u8();
    for (std::int32_t* field :
         {&resurrections, &goldPaidToSmiths, &lastThrownType, &extraHp, &extraSp, &extraDodge, &extraSpeed,
          &extraSpRegeneration, &extraHpRegeneration, &extraSkillPoint, &extraCarryingCapacity, &extraMeleeCritical,
          &extraRangedCritical, &extraMeleeToHit, &extraRangedToHit, &extraThrownDamage, &startMode}) {
        *field = in.i32();
    }
    carriedItems.clear();
    if (!readItems(in, carriedItems)) return false;

    // Values the game uses as indices, positions or table rows.
    const auto packSize = static_cast<std::int64_t>(carriedItems.size());
    for (std::int32_t slot : equipment) {
        if (!within(slot, -1, packSize - 1)) return false;
    }
    return onMap(x, y) && within(floorIndex, 0, FloorCount - 1) && within(deepestFloorIndex, 0, FloorCount - 1) &&
           within(quickSkill, -1, SkillCount - 1) && within(preparedAttack, 0, SkillEffect::Taunt) &&
           within(race, Human, Dwarf) && within(training, Warrior, Ranger) &&
           within(fightingStyle, StyleNormal, StyleFast) && within(startMode, MainEntrance, Shortcut) &&
           within(berserkState, BerserkNone, BerserkSwifter) && within(lastThrownType, -1, ItemTypeCount - 1) &&
           level >= 1 && experienceForNextLevel >= 1;
}

// ---- cells and floors ----

namespace {

// Stores a field little-endian; answers the place after it.
template <typename Field>
std::uint8_t* store(std::uint8_t* at, Field value) {
    auto bits = static_cast<std::make_unsigned_t<Field>>(value);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &bits, sizeof bits);
    } else {
        for (std::size_t i = 0; i < sizeof bits; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return at + sizeof bits;
}

// Reads a field stored by store; answers the place after it.
template <typename Field>
const std::uint8_t* fetch(const std::uint8_t* at, Field& value) {
    std::make_unsigned_t<Field> bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&bits, at, sizeof bits);
    } else {
        for (std::size_t i = 0; i < sizeof bits; ++i) bits |= static_cast<decltype(bits)>(at[i]) << (8 * i);
    }
    value = static_cast<Field>(bits);
    return at + sizeof bits;
}

std::size_t cellImageSize(const Cell& cell) { return CellImageSize + cell.items.size() * ItemDataImageSize; }

// A cell's fields and items into cellImageSize(cell) bytes; answers the
// place after them.
std::uint8_t* storeCell(const Cell& cell, std::uint8_t* at) {
    at = store(at, cell.coins);
    at = store(at, cell.glyph);
    at = store(at, cell.inView);
    at = store(at, cell.colour);
    at = store(at, cell.shownAsRemembered);
    at = store(at, cell.seen);
    at = store(at, cell.visible);
    at = store(at, cell.remembered);
    // The last flag and the three zero bytes after it, as one word.
    at = store(at, static_cast<std::uint32_t>(cell.iceblockCandidate));
    at = store(at, cell.occupied);
    at = store(at, cell.wallDrawn);
    at = store(at, cell.trapKind);
    at = store(at, cell.featureState);
    at = store(at, cell.memoryGlyph);
    at = store(at, cell.memoryColour);
    at = store(at, static_cast<std::int32_t>(cell.items.size()));
    for (const ItemData& item : cell.items) {
        unsigned char bytes[ItemDataImageSize];
        encodeItemData(item, bytes);
        std::memcpy(at, bytes, ItemDataImageSize);
        at += ItemDataImageSize;
    }
    return at;
}

// How a cell's occupied mark is read: as the image holds it, or cleared,
// by a load that reads its floors straight into the dungeon and whose
// commit marks who stands where afresh.
enum class OccupiedMark { AsSaved, Cleared };

// A cell's fields and items, as storeCell wrote them. A floor reads 1520
// cells in a row: a call for each costs a tenth of that.
[[gnu::always_inline]] inline bool readCell(Cell& cell, ImageReader& in);

}  // namespace

void Cell::writeTo(ImageWriter& out) const { storeCell(*this, out.extend(cellImageSize(*this))); }

bool Cell::readFrom(ImageReader& in) { return readCell(*this, in); }

namespace {

// The fixed fields of a cell as storeCell wrote them, from CellImageSize
// bytes at at; answers the count of items that follow.
template <OccupiedMark Mark>
std::int32_t fetchCellFields(const std::uint8_t* at, Cell& cell) {
    at = fetch(at, cell.coins);
    cell.glyph = static_cast<char>(*at++);
    cell.inView = *at++;
    at = fetch(at, cell.colour);
    cell.shownAsRemembered = *at++;
    cell.seen = *at++;
    cell.visible = *at++;
    cell.remembered = *at++;
    cell.iceblockCandidate = *at;
    at += 4;
    if constexpr (Mark == OccupiedMark::Cleared) {
        cell.occupied = 0;
        at += 4;
    } else {
        at = fetch(at, cell.occupied);
    }
    // Every wall is drawn afresh in the loaded game.
    cell.wallDrawn = 0;
    ++at;
    at = fetch(at, cell.trapKind);
    at = fetch(at, cell.featureState);
    cell.memoryGlyph = static_cast<char>(*at++);
    at = fetch(at, cell.memoryColour);
    std::int32_t count = 0;
    fetch(at, count);
    return count;
}

// Only the numbers of a cell, from the same bytes: its four int32 fields,
// the only ones a range of a cell can name; answers the count of items.
std::int32_t fetchCellNumbers(const std::uint8_t* at, Cell& cell) {
    fetch(at, cell.coins);
    fetch(at + 16, cell.occupied);
    fetch(at + 21, cell.trapKind);
    fetch(at + 25, cell.featureState);
    std::int32_t count = 0;
    fetch(at + 32, count);
    return count;
}

bool readCell(Cell& cell, ImageReader& in) {
    // The fixed fields are read from one checked stretch: a floor's 1520
    // cells make this the busiest loop of a parse.
    if (!in.has(CellImageSize)) return false;
    const std::int32_t count = fetchCellFields<OccupiedMark::AsSaved>(in.here(), cell);
    in.skip(CellImageSize);
    cell.items.clear();
    return readItemRecords(in, count, cell.items) && within(cell.trapKind, NoTrap, TrapKindCount);
}

}  // namespace

void Floor::writeTo(ImageWriter& out) const {
    // The cells gather in a small buffer that is appended whenever it fills,
    // so that the image's memory is written once and the small stores stay
    // in the nearest cache.
    constexpr std::size_t BufferSize = 8192;
    std::uint8_t buffer[BufferSize];
    std::size_t used = 0;
    for (const Cell& cell : cells) {
        const std::size_t size = cellImageSize(cell);
        if (size > BufferSize - used) {
            out.raw(buffer, used);
            used = 0;
        }
        if (size > BufferSize) {
            storeCell(cell, out.extend(size));
        } else {
            storeCell(cell, buffer + used);
            used += size;
        }
    }
    out.raw(buffer, used);
    for (std::int32_t word : {generatorScratch, kind, layout, weather}) out.i32(word);
}

namespace {

// The four words after a floor's cells, read and checked.
bool readFloorWords(Floor& floor, ImageReader& in) {
    if (!in.has(FloorWordsSize)) return false;
    floor.generatorScratch = in.i32();
    floor.kind = in.i32();
    floor.layout = in.i32();
    floor.weather = in.i32();
    return within(floor.kind, KindOrdinary, KindStupid) && within(floor.layout, 0, LastFloorLayout) &&
           within(floor.weather, WeatherNone, WeatherFreezingDrizzle);
}

bool readFloor(Floor& floor, ImageReader& in) {
    for (Cell& cell : floor.cells) {
        if (!readCell(cell, in)) return false;
    }
    return readFloorWords(floor, in);
}

}  // namespace

bool Floor::readFrom(ImageReader& in) { return readFloor(*this, in); }

// ---- the whole image ----

namespace {

// Everything of the image before the monster block; with a packer, each
// floor is packed once it is written.
void writeImageHead(ImageWriter& out, const std::vector<cSage>& sageList, const Appearance* potions,
                    const Appearance* wands, const AccessoryAppearance* accessories, const std::uint8_t* learned,
                    const Player& hero, const Floor* floors) {
    out.i32(dataVersion);
    out.i32(static_cast<std::int32_t>(sageList.size()));
    for (const cSage& sage : sageList) writeSage(out, sage);
    for (int i = 0; i < PotionAppearanceCount; ++i) writeAppearance(out, potions[i]);
    for (int i = 0; i < WandAppearanceCount; ++i) writeAppearance(out, wands[i]);
    for (int i = 0; i < AccessoryAppearanceCount; ++i) writeAccessoryAppearance(out, accessories[i]);
    for (int i = 0; i < SkillCount; ++i) out.u8(learned[i]);
    hero.writeTo(out);
    out.pack();
    for (int f = 0; f < FloorCount; ++f) {
        floors[f].writeTo(out);
        out.pack();
    }
}

// The whole image of the running game.
void writeRunningGame(ImageWriter& out) {
    std::uint8_t learned[SkillCount];
    for (int i = 0; i < SkillCount; ++i) learned[i] = skills[i].known;
    writeImageHead(out, sages, potionAppearances, wandAppearances, accessoryAppearances, learned, player, dungeon);
    saveMonsterList(out);
}

// ---- the numbers play computes with, section by section ----

bool itemsPlayable(const std::vector<ItemData>& items) {
    const std::vector<NumberRange<ItemData>>& ranges = itemNumberRanges();
    for (const ItemData& item : items) {
        if (!numbersInRange(item, ranges)) return false;
    }
    return true;
}

bool tablesPlayable(const SavedGameButFloors& game) {
    for (const cSage& sage : game.sages) {
        if (!numbersInRange(sage, sageNumberRanges())) return false;
    }
    return true;
}

bool playerPlayable(const Player& hero) {
    return numbersInRange(hero, playerNumberRanges()) && itemsPlayable(hero.carriedItems);
}

// Where a cell's int32 field stands in the cell's image, for the fields a
// range of a cell may name; CellImageSize for any other.
std::size_t cellFieldPlace(std::int32_t Cell::*field) {
    if (field == &Cell::coins) return 0;
    if (field == &Cell::occupied) return 16;
    if (field == &Cell::trapKind) return 21;
    if (field == &Cell::featureState) return 25;
    return CellImageSize;
}

// The numbers of a cell's image against the cells' ranges, through a probe
// that takes them, for ranges the plain bounds below cannot check.
[[gnu::noinline]] bool cellNumbersPlayable(const std::uint8_t* at) {
    static Cell probe;
    fetchCellNumbers(at, probe);
    return numbersInRange(probe, cellNumberRanges());
}

// The trap kind and the cells' ranges as plain bounds on the places of their
// fields in a cell's image, checked where the bytes stand: a load meets them
// 1520 times a floor. A value is in its bounds when it lies no more than the
// span above the lowest, counted without sign.
class CellImageBounds {
public:
    CellImageBounds() {
        bounds_[0] = {21, NoTrap, static_cast<std::uint64_t>(TrapKindCount - NoTrap)};
        count_ = 1;
        for (const NumberRange<Cell>& range : cellNumberRanges()) {
            const std::size_t place = range.narrow != nullptr ? cellFieldPlace(range.narrow) : CellImageSize;
            flat_ = flat_ && place < CellImageSize && count_ < MostBounds;
            if (flat_) {
                bounds_[count_++] = {place, range.bottom(), static_cast<std::uint64_t>(range.top() - range.bottom())};
            }
        }
        // Ranges on other fields, or more of them, are checked on the probe.
        if (!flat_) count_ = 1;
    }

    // Whether the cell image at at (CellImageSize bytes) is within them.
    bool hold(const std::uint8_t* at) const {
        for (std::size_t b = 0; b < count_; ++b) {
            std::int32_t value = 0;
            fetch(at + bounds_[b].place, value);
            if (static_cast<std::uint64_t>(value - bounds_[b].low) > bounds_[b].span) return false;
        }
        return flat_ || cellNumbersPlayable(at);
    }

private:
    struct Bound {
        std::size_t place;
        std::int64_t low;
        std::uint64_t span;
    };
    static constexpr std::size_t MostBounds = 5;
    Bound bounds_[MostBounds] = {};
    std::size_t count_ = 0;
    bool flat_ = true;
};

// A floor of a load, read straight into its place in the dungeon and
// checked as it is read, as readFrom and floorPlayable check it: each
// cell's numbers where its bytes stand, before they are taken. The cells'
// occupied marks are cleared; the commit sets who stands where afresh.
bool readCheckedFloorIntoDungeon(Floor& floor, ImageReader& in) {
    const CellImageBounds bounds;
    for (Cell& cell : floor.cells) {
        if (!in.has(CellImageSize) || !bounds.hold(in.here())) return false;
        const std::int32_t count = fetchCellFields<OccupiedMark::Cleared>(in.here(), cell);
        in.skip(CellImageSize);
        cell.items.clear();
        if (!readItemRecords(in, count, cell.items)) return false;
        if (!cell.items.empty() && !itemsPlayable(cell.items)) return false;
    }
    return readFloorWords(floor, in);
}

bool floorPlayable(const Floor& floor) {
    const std::vector<NumberRange<Cell>>& ranges = cellNumberRanges();
    for (const Cell& cell : floor.cells) {
        if (!numbersInRange(cell, ranges)) return false;
        if (!cell.items.empty() && !itemsPlayable(cell.items)) return false;
    }
    return true;
}

// Who stands where follows from the player, the sages and the monster list,
// not from the cells' marks in the image: a save that lost a monster would
// leave its cell held for good. The cells' marks are all clear before.
void markOccupiedCells() {
    dungeon[player.floorIndex].at(player.x, player.y).occupied = 1;
    for (const cSage& sage : sages) dungeon[sage.floor].at(sage.x, sage.y).occupied = 1;
    for (const Monster* m = monsterList; m; m = m->next) dungeon[m->floor].at(m->x, m->y).occupied = 1;
}

}  // namespace

bool writePackedSaveImage(const PackedPieceSink& sink) {
    PackedPieces pieces(sink);
    // What is written before it is packed: a stretch and a floor's buffer
    // of cells (more only for a cell of many items).
    std::vector<std::uint8_t> unpacked;
    unpacked.reserve(PackingStretch + (16u << 10));
    ImageWriter out(unpacked, pieces);
    writeRunningGame(out);
    out.finish();
    return pieces.taken();
}

std::vector<std::uint8_t> buildPackedSaveImage() {
    // A new game packs to about 600 kB. Room taken and not written to costs
    // no memory, so the packed bytes rarely move as they grow.
    std::vector<std::uint8_t> packed;
    packed.reserve(1u << 20);
    writePackedSaveImage([&packed](const std::uint8_t* piece, std::size_t size) {
        packed.insert(packed.end(), piece, piece + size);
        return true;
    });
    return packed;
}

std::vector<std::uint8_t> buildSaveImage() {
    std::vector<std::uint8_t> bytes;
    // A game without items, sages or monsters takes about 1.9 MB.
    bytes.reserve(2u << 20);
    ImageWriter out(bytes);
    writeRunningGame(out);
    return bytes;
}

std::vector<std::uint8_t> buildSaveImage(const SavedGame& game) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2u << 20);
    ImageWriter out(bytes);
    writeImageHead(out, game.sages, game.potionAppearances, game.wandAppearances, game.accessoryAppearances,
                   game.learnedSkills, game.player, game.floors.get());
    out.i32(static_cast<std::int32_t>(game.monsters.size()));
    for (const std::unique_ptr<Monster>& monster : game.monsters) {
        unsigned char record[MonsterRecordSize];
        encodeMonsterRecord(*monster, record);
        out.raw(record, MonsterRecordSize);
    }
    return bytes;
}

namespace {

// Where a parse puts the floors: each in its own place of a row of
// FloorCount, read whole and then checked; or, for a load, straight into
// the dungeon, each cell checked before it is taken (a damaged floor stops
// the parse part-way through it).
struct FloorPlaces {
    Floor* floors;
    bool intoDungeon = false;
};

// Everything before the monster block.
ImageVerdict parseHeadAndFloors(ImageReader& in, SavedGameButFloors& head, FloorPlaces places) {
    const std::int32_t version = in.i32();
    if (in.damaged()) return ImageVerdict::Damaged;
    if (version != dataVersion) return ImageVerdict::WrongVersion;
    if (!readTables(in, head) || !tablesPlayable(head)) return ImageVerdict::Damaged;
    if (!head.player.readFrom(in) || !playerPlayable(head.player)) return ImageVerdict::Damaged;
    for (int f = 0; f < FloorCount; ++f) {
        Floor& floor = places.floors[f];
        const bool sound = places.intoDungeon ? readCheckedFloorIntoDungeon(floor, in)
                                              : floor.readFrom(in) && floorPlayable(floor);
        if (!sound) return ImageVerdict::Damaged;
    }
    return ImageVerdict::Loaded;
}

ImageVerdict parseImage(ImageReader& in, SavedGameButFloors& head, FloorPlaces places) {
    const ImageVerdict verdict = parseHeadAndFloors(in, head, places);
    if (verdict != ImageVerdict::Loaded) return verdict;
    // The rest is made ready before its start is taken.
    const std::size_t rest = in.left();
    switch (readMonsterBlock(in.here(), rest, head.monsters)) {
        case MonsterBlockVerdict::Read: return ImageVerdict::Loaded;
        case MonsterBlockVerdict::OutOfMemory: return ImageVerdict::OutOfMemory;
        case MonsterBlockVerdict::Damaged: break;
    }
    return ImageVerdict::MonstersDamaged;
}

}  // namespace

ImageVerdict parseSaveImage(const std::uint8_t* data, std::size_t size, SavedGame& game) {
    ImageReader in(data, size);
    return parseImage(in, game, {game.floors.get()});
}

ImageVerdict parsePackedSaveImage(RunLengthReader& source, SavedGame& game) {
    ImageReader in(source);
    const ImageVerdict verdict = parseImage(in, game, {game.floors.get()});
    // Whatever the parse found, the whole must unpack within the limit.
    if (!source.restFits()) return ImageVerdict::Damaged;
    return verdict;
}

ImageVerdict parsePackedSaveImage(const std::uint8_t* packed, std::size_t size, std::size_t limit, SavedGame& game) {
    RunLengthReader source(packed, size, limit);
    return parsePackedSaveImage(source, game);
}

ImageVerdict readPackedSaveIntoDungeon(RunLengthReader& source, SavedGameButFloors& head) {
    ImageVerdict verdict = ImageVerdict::Damaged;
    {
        ImageReader in(source);
        verdict = parseImage(in, head, {dungeon, true});
    }
    // Whatever the parse found, the whole must unpack within the limit; and
    // part of a file (its reading failed) is no sound save, whatever the
    // part says.
    if (!source.restFits() || source.failed()) verdict = ImageVerdict::Damaged;
    if (verdict == ImageVerdict::Loaded) return verdict;
    // The floors read before the fault hold part of the save, which is no
    // game. A game loads only before it starts, when the dungeon is blank,
    // so blanking it puts it back as it was.
    blankDungeon();
    return verdict;
}

void blankDungeon() {
    for (Floor& floor : dungeon) floor = Floor{};
}

ImageVerdict readPackedSaveIntoDungeon(const std::uint8_t* packed, std::size_t size, std::size_t limit,
                                       SavedGameButFloors& head) {
    RunLengthReader source(packed, size, limit);
    return readPackedSaveIntoDungeon(source, head);
}

ImageVerdict loadPackedSaveImage(const std::uint8_t* packed, std::size_t size, std::size_t limit) {
    SavedGameButFloors head;
    const ImageVerdict verdict = readPackedSaveIntoDungeon(packed, size, limit, head);
    if (verdict == ImageVerdict::Loaded) commitSavedGameButFloors(head);
    return verdict;
}

void commitSavedGame(SavedGame& game) {
    for (int f = 0; f < FloorCount; ++f) {
        dungeon[f] = std::move(game.floors[f]);
        for (Cell& cell : dungeon[f].cells) cell.occupied = 0;
    }
    commitSavedGameButFloors(game);
}

void commitSavedGameButFloors(SavedGameButFloors& game) {
    sages = std::move(game.sages);
    for (int i = 0; i < PotionAppearanceCount; ++i) potionAppearances[i] = game.potionAppearances[i];
    for (int i = 0; i < WandAppearanceCount; ++i) wandAppearances[i] = game.wandAppearances[i];
    for (int i = 0; i < AccessoryAppearanceCount; ++i) accessoryAppearances[i] = game.accessoryAppearances[i];
    initSkillTable();
    for (int i = 0; i < SkillCount; ++i) skills[i].known = game.learnedSkills[i];

    // Fields outside the image belong to this run.
    Player& loaded = game.player;
    loaded.target = nullptr;
    loaded.activeBuff = 0;
    loaded.actedThisTurn = player.actedThisTurn;
    loaded.iceBlockTargeted = player.iceBlockTargeted;
    loaded.keypadDigit = player.keypadDigit;
    loaded.dotKeyBound = player.dotKeyBound;
    loaded.greetingShown = player.greetingShown;
    player = std::move(loaded);

    if (monsterList) freeMonsterList();
    Monster* tail = nullptr;
    for (std::unique_ptr<Monster>& owned : game.monsters) {
        Monster* monster = owned.release();
        monster->next = nullptr;
        if (tail) {
            tail->next = monster;
        } else {
            monsterList = monster;
        }
        tail = monster;
    }
    game.monsters.clear();
    markOccupiedCells();
    // Which cells hold monsters comes from the records, never from the save.
    rebuildMonsterIndex();
}
