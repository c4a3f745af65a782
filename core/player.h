#pragma once
// The one record of the player character.

#include <cstdint>
#include <string>
#include <vector>

#include "items/item_data.h"

struct Monster;
class ImageWriter;
class ImageReader;
enum CommandCode : std::int32_t;

enum Race { Human = 1, Elf = 2, Dwarf = 3 };
enum Training { Warrior = 1, Archer = 2, Ranger = 3 };
enum FightingStyle { StyleNormal = 1, StyleAggressive = 2, StyleDefensive = 3, StyleAccurate = 4, StyleFast = 5 };
enum StartMode { MainEntrance = 0, Shortcut = 1 };
enum BerserkState {
    BerserkNone = 0,
    MaskAbsorbed = 1,
    BerserkStronger = 2,
    BerserkPiercing = 3,
    BerserkFaster = 4,
    BerserkDeadlier = 5,
    BerserkAccurate = 6,
    BerserkRegenerating = 7,
    BerserkImproved = 8,
    BerserkSwifter = 9,
};

// Directions share their numbers with the move commands; y grows southwards.
enum DirectionCode {
    North = 2,
    South = 3,
    West = 4,
    East = 5,
    NorthWest = 6,
    NorthEast = 7,
    SouthWest = 8,
    SouthEast = 9,
};
// The step of a direction code 2..9; (0, 0) for any other value.
int directionDx(int direction);
int directionDy(int direction);

constexpr int EquipmentSlotCount = 19;
// The slots of Player::equipment, in field order.
enum EquipmentSlot : int {
    SlotMainWeapon = 0,
    SlotSecondWeapon = 1,
    SlotThrownWeapon = 2,
    SlotShield = 3,
    SlotChest = 4,
    SlotBoots = 5,
    SlotHelmet = 6,
    SlotLeggings = 7,
    SlotGauntlets = 8,
    SlotRightRing = 9,
    SlotLeftRing = 10,
    SlotAmulet = 11,
    SlotClothShirt = 12,
    SlotClothSocks = 13,
    SlotClothCap = 14,
    SlotClothTrousers = 15,
    SlotClothGloves = 16,
    SlotMainHandSwap = 17,
    SlotSecondHandSwap = 18,
};
constexpr std::uint8_t NoRepeatKey = 189;

struct Player {
    char name[16] = "";
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t floorIndex = 0;
    std::int32_t deepestFloorIndex = 0;
    std::int32_t gold = 0;

    // The equipment block: 19 slots, each an index into carriedItems or -1.
    union {
        struct {
            std::int32_t mainWeapon;
            std::int32_t secondWeapon;
            std::int32_t thrownWeapon;
            std::int32_t shield;
            std::int32_t chestArmour;
            std::int32_t boots;
            std::int32_t helmet;
            std::int32_t leggings;
            std::int32_t gauntlets;
            std::int32_t rightRing;
            std::int32_t leftRing;
            std::int32_t amulet;
            std::int32_t clothShirt;
            std::int32_t clothSocks;
            std::int32_t clothCap;
            std::int32_t clothTrousers;
            std::int32_t clothGloves;
            std::int32_t mainHandSwap;
            std::int32_t secondHandSwap;
        };
        std::int32_t equipment[EquipmentSlotCount];
    };

    std::int32_t carryCapacity = 0;
    std::int32_t carriedWeight = 0;
    std::vector<ItemData> carriedItems;
    std::int32_t turnCount = 0;
    std::int32_t level = 1;
    std::uint8_t identifiedTypes[250] = {};
    std::uint8_t demonSlain[5] = {};
    std::uint8_t bestEnding = 0;
    std::int32_t dodgeChance = 0;
    std::uint8_t burdened = 0;
    std::int32_t hitPoints = 28;
    std::int32_t maxHitPoints = 28;
    std::int32_t specialPoints = 10;
    std::int32_t maxSpecialPoints = 10;
    std::int32_t sightRadius = 6;
    std::int32_t warmth = 6000;
    std::uint16_t glyphColour = 4;
    std::int32_t piety = 0;
    std::int32_t pendingDamageBonus = 0;
    char glyph = '@';
    std::int32_t strength = 12;
    std::int32_t vitality = 11;
    std::int32_t dexterity = 9;
    std::int32_t agility = 9;
    std::int32_t stamina = 9;
    std::int32_t speed = 10000;
    std::int32_t actionCost = 10000;
    std::int32_t energy = 0;
    std::int32_t hpRegenCounter = 0;
    std::int32_t hpRegenPeriod = 33;
    std::int32_t hpRegenAmount = 1;
    std::int32_t spRegenCounter = 0;
    std::int32_t spRegenPeriod = 33;
    std::int32_t spRegenAmount = 1;
    std::int64_t experience = 0;
    std::int64_t experienceForNextLevel = 42;
    std::int32_t hitThreshold = 475;
    std::int32_t naturalArmour = 0;
    std::int32_t race = Human;
    std::int32_t training = Warrior;
    Monster* target = nullptr;
    std::uint8_t repeatKey = NoRepeatKey;
    std::int32_t quickRestTurns = 50;
    std::uint8_t lowHpWarned = 0;
    std::uint8_t autoPickUpAmmo = 1;
    std::int32_t poisonTurns = 0;
    std::int32_t bleedingTurns = 0;
    std::int32_t feverTurns = 0;
    std::int32_t sicknessTurns = 0;
    std::int32_t confusionTurns = 0;
    std::int32_t sleepTurns = 0;
    std::int32_t paralysisTurns = 0;
    std::int32_t clumsinessTurns = 0;
    std::int32_t frostbite = 0;
    std::int32_t slownessTurns = 0;
    std::int32_t immobilisedTurns = 0;
    std::int32_t horrorTurns = 0;
    std::int32_t berserkState = BerserkNone;
    std::int32_t berserkTurns = 0;
    std::int32_t oneHandedProficiency = 0;
    std::int32_t twoHandedProficiency = 0;
    std::int32_t shieldProficiency = 0;
    std::int32_t throwingProficiency = 0;
    std::int32_t rangedProficiency = 0;
    std::int32_t twoWeaponProficiency = 0;
    std::int32_t fightingStyle = StyleNormal;
    std::int32_t monstersSlain = 0;
    std::uint8_t cellTrapHandled = 0;
    std::int32_t preparedAttack = 0;
    std::int32_t activeBuff = 0;
    std::int32_t timesSaved = 0;
    std::int32_t skillPoints = 1;
    std::int32_t strengthBoost = 0;
    std::int32_t dexterityBoost = 0;
    std::int32_t agilityBoost = 0;
    std::int32_t speedBoost = 0;
    std::int32_t stoneSkin = 0;
    std::int32_t quickSkill = -1;
    std::int32_t prayersMade = 0;
    std::int32_t goldPaidToSages = 0;
    std::int32_t goldPaidToSmiths = 0;
    std::int32_t resurrectionBet = '-';
    std::int32_t frostbiteMaxHpLoss = 0;
    std::int32_t frostbiteHpLoss = 0;
    std::uint8_t actedThisTurn = 0;
    std::uint8_t resurrectionInsured = 0;
    std::int32_t resurrections = 0;
    std::int32_t iceBlockTargeted = 0;
    std::int32_t lastThrownType = -1;
    std::int32_t keypadDigit = 0;
    std::uint8_t dotKeyBound = 0;
    std::uint8_t greetingShown = 0;
    std::int32_t extraHp = 0;
    std::int32_t extraSp = 0;
    std::int32_t extraDodge = 0;
    std::int32_t extraSpeed = 0;
    std::int32_t extraSpRegeneration = 0;
    std::int32_t extraHpRegeneration = 0;
    std::int32_t extraSkillPoint = 0;
    std::int32_t extraCarryingCapacity = 0;
    std::int32_t extraMeleeCritical = 0;
    std::int32_t extraRangedCritical = 0;
    std::int32_t extraMeleeToHit = 0;
    std::int32_t extraRangedToHit = 0;
    std::int32_t extraThrownDamage = 0;
    std::int32_t startMode = MainEntrance;

    Player();

    // The player's part of a saved game (lifecycle/save_image.cpp). Reading
    // answers false for a damaged image: a count beyond the bytes there are,
    // or a value the game would use as an index or a position out of range.
    void writeTo(ImageWriter& out) const;
    bool readFrom(ImageReader& in);

    // The index of the floor the game started on: floor 7 with the shortcut.
    int firstFloorIndex() const { return startMode == Shortcut ? 7 : 0; }

    // Small commands and checks of the player's turn.
    int swapWeapons();
    void toggleAmmoAutoPickUp();
    void warnLowHitPoints();
    bool seesHostileMonster() const;

    // While confused: the random replacement of a rest or move command.
    CommandCode stagger();

    // Statistics that follow from attributes, gear, skills, warmth and floor.
    void updateDerivedStats();
    void updateGlyphColour();
    // Whether a worn armour piece or the shield carries the prefix kind.
    bool hasArmourPrefix(int prefixKind) const;
    // The quantity of the carried arrow stack; 0 without one.
    int countArrows() const;

    // Melee: 1 a strike was made, -1 refused or a dead monster's death tried
    // again (no time), 0 no monster in that direction.
    int attackInDirection(int direction);
    // Regeneration of hit and special points after every action.
    void regenerate();

    // The tick loop, steps and stairs.
    int accumulateEnergy();
    void countTurn();
    int placeOnUpStairs();
    int stepInDirection(int direction);
    int stepNorth();
    int stepSouth();
    int stepWest();
    int stepEast();
    int stepNorthWest();
    int stepNorthEast();
    int stepSouthWest();
    int stepSouthEast();
    bool checkBerserkMove(int dx, int dy);
    int ascendStairs();
    int descendStairs();
    void updateSightRadius(int step);
    void reportPietyLink(bool ascending);
    // The corridor a running quick move turns into; 0 when there is none.
    int followCorridor(int direction);

    // Commands whose screens and rules belong to other parts of the game.
    int shootCommand();
    int quickMove();
    int throwCommand();
    void changeTargetCommand();
    int checkOverburdened();
    int pickUp();
    void triggerNoxiousArmour(int packIndex);
    int useDungeonFeature();
    // The usable features, each acting on the cell under the player
    // (world/usable_features.cpp, spirit_veil.cpp, adventurer_body.cpp,
    // blood_stand.cpp). The veil, the body and the pedestal answer false
    // where their whole action could not begin: nothing happened.
    void useIceMirror();
    void kickSnowman();
    void diveIntoPool();
    bool lookBehindSpiritVeil();
    bool lootAdventurerBody();
    void useBloodStand();
    // The pack index of the weapon or armour piece chosen, or -1.
    int chooseItemForBloodStand();
    bool readPedestalScroll();
    // The Goddess (world/altar.cpp): praying answers 1 when a prayer was
    // said; the picker answers a pack index, -2 to offer gold or -1 for
    // nothing, and the sacrifice offers what it chose (always 0).
    int prayToGoddess();
    int chooseSacrifice();
    int sacrificeAtAltar(int choice);
    int chatWithAdjacentNpc();
    void lookAround();
    void applyTrainingToSkills(int loading);
    int chooseSkillToUse();
    int useQuickSkill();
    void cycleQuickSkill();
    void chooseFightingStyle();

    // --- Melee, death, regeneration, warmth and ailments ---
    // 0 hit, 1 missed, 2 dodged; with returnAccuracy the accuracy value,
    // drawing nothing.
    int rollToHit(bool thrown, int dodge, bool returnAccuracy);
    // One damage roll of melee (either hand), a shot or a throw.
    int rollDamage(bool ranged, bool thrown, bool secondWeapon);
    // One strike of up to two blows; 0 when there is no monster or it is
    // dead already (its death is tried again instead), else 1. After a
    // death the record may no longer exist (isLiveMonster tells).
    int meleeStrike(Monster* monster, bool animate);
    // Returns only while the player lives on; the final death ends the program.
    void checkDeath(const char* deathText, int killerGlyph);
    void updateWarmth();
    void tickFrostbite();
    // Starts a frostbite of the given strength (added to the counter): a
    // fifth of the maximum hit points and a tenth of the hit points are taken
    // until it ends, and the hit points stay within the new maximum. The
    // caller checks that none is running.
    void startFrostbite(int strength);
    // Ends a frostbite at once: the hit points it took come back.
    void endFrostbite();
    // Clears every ailment a full cure takes away (a potion of it, a
    // comeback): all but sleep and paralysis, which only the comeback adds.
    void cureAilments();
    void tickPoison();
    void tickBleeding();
    void tickFever();
    void tickSickness();
    void tickConfusion();
    void tickSleep();
    void tickParalysis();
    void tickClumsiness();
    void tickSlowness();
    void tickImmobilisation();
    void tickHorror();
    void tickBerserk();
    void checkPossessedWeapon(bool secondHand);
    // The warmth value of the five worn cloth pieces (items/equipment.cpp).
    int computeClothingWarmth() const;
    // Services of the item, progression and lifecycle code that melee, death
    // and the ailments call (see items/, character/).
    void wearDownWeapon(bool secondHand);
    bool wetWornClothes(int amount, int count);
    // Armour against a monster's shot (ranged 1) or blow (0), and the wear
    // a monster's hit puts on the worn clothes and armour (items/).
    int computeArmour(int ranged) const;
    void wearDownClothes();
    void wearDownArmour();
    void sortInventory();
    void shiftSlotsAfterErase(int erasedIndex);
    // The pack's slot bookkeeping and the equipping rules (items/).
    void addArrows(int count);
    int uncurseWornItems(bool apply);
    int cursedItemInSlot(int wearLocation, bool second) const;
    int toggleEquipItem(int index);
    int equipSecondary(int index);
    int toggleReadiedItem(int index, bool secondHand);
    void describeItemEffect(int index);
    int showInventory();
    int showEquipment(int reset, int lastBless);
    void trainProficiency(int kind);
    void levelUp(int atCreation, int skipAnnouncement);
    // Fills the empty pack of a new character with the kit of the
    // weaponry chosen (a WeaponryKit, lifecycle/starting_kit.h) and equips it.
    void giveStartingKit(int kit);
    // The damage range of the wielded weapon(s) as the character pages show
    // it ("2-6", or "2-6/1-3" with a second weapon); the main weapon's upper
    // end goes to *maximum. The text lives until the next call.
    const char* formatWeaponDamageRange(int* maximum);
    int learnSkills(int viewOnly);
    void showCharacterInfo();

    // --- Quick move, targeting, bow combat and throwing ---
    // Ends a running orthogonal quick move where the corridor opens or bends.
    void checkRunStop();
    // The first visible monster cell in growing squares around the player;
    // the player's own cell (and the terminal cursor there) when none.
    void findNearestVisibleMonster(int& column, int& row);
    // Shows the name of a visible monster of the player's floor on row 20.
    bool describeMonsterAt(int column, int row);
    // The target cursor; null when cancelled (or after an iceblock shot).
    Monster* selectTarget(bool forShooting, int mode);
    // The target prompt ("Select a target, Z = exit, <shoot key> or <throw
    // key><actionText>") on a message row and its cursor in the mode of
    // selectTarget; clears the rows from 19 to the prompt's (and row 20 of
    // the monster's name) afterwards. Null when cancelled.
    Monster* promptForTarget(const char* actionText, bool forShooting, int row, int mode);
    // One bow shot at the monster; the record may be gone afterwards.
    void shootAt(Monster& monster);
    // Lands one spent missile on a cell of the player's floor, or breaks it.
    void dropSpentArrow(int column, int row, int itemType, bool keepAlways);
    // One throw from the thrown-weapon stack; the record may be gone
    // afterwards.
    void throwAt(Monster& monster);
    // The damage range of the thrown stack; the upper end goes to *maximum
    // ("-" and 0 for an empty slot). The text lives until the next call.
    const char* formatThrownDamageRange(int* maximum);
    // The carried weight as a percentage of the carrying capacity.
    int computeBurdenPercent() const;
    // Where the body temperature is heading, as a coloured word; the trend
    // value goes to *trend.
    const char* describeTemperatureTrend(int* trend) const;

    // --- Progression screens (character/) ---
    // The training room: one trait step and a full heal. It neither clears
    // the screen first nor draws the map afterwards. False where it could
    // not begin: nothing was trained.
    bool trainTrait();
    // The skill-learning screen's page (frame and list, nothing selected) and
    // one list row followed by the requirement panel of that row.
    void drawSkillLearnPage(int page);
    void drawSkillLearnLine(bool selected, int screenRow, int skillIndex);
    // The second character page: traits, chances, ailments; waits for a key.
    void showCharacterInfoPage2();

    // --- Item lists, pick-up and drop, the inventory and the use command ---
    // The row of a carried item, and the pager of carried-item lists; a mode
    // other than 0 prints only the page label and blanks row 24
    // (items/item_rows.cpp).
    void drawItemRow(bool highlight, int screenRow, int index) const;
    void drawItemListPage(int page, int mode = 0) const;
    // One unit, or the whole stack, of an unequipped pack item onto the cell
    // under the player; true when the last record of a pack of two or more
    // left (items/pick_up.cpp).
    bool dropItem(int index, bool wholeStack, bool showHint);
    // Eats food, drinks a potion or zaps a wand (items/eating.cpp); each
    // answers false where nothing happened and no time passes (no item at
    // the index, or a whole action that could not begin).
    bool useItem(int index);
    bool drinkPotion(int index);
    // Zaps the wand at the pack index: the charge, the message and the
    // effect of its kind (items/wand_zap.cpp).
    bool zapWand(int index);
    // The holy-water and repair pickers (items/item_pickers.cpp). Blessing
    // answers 1 when an item was blessed; repairing with apply answers 1
    // when an item was repaired, without apply the pack index of the chosen
    // item, left as it was. Both answer -1 for an empty pack or when the
    // player left the list.
    int chooseItemToBless();
    int chooseItemToRepair(bool apply);
    // The picker of the curse-detection wand: the pack index of an unknown
    // wearable item, or -1 (items/item_wands.cpp).
    int chooseItemToDetectCurse();
    // The identification picker of the sages and the identify wand
    // (world/identify_picker.cpp).
    int chooseItemToIdentify(std::uint8_t fromItemEffect);
    // The pickers and selling of the sages and smiths (world/item_pickers.cpp):
    // each picker answers a pack index or -1; selling asks first.
    int chooseItemToSell();
    void sellItem(int index);
    int chooseEquippedItem();
    int chooseMaterialItem();
    // The sage's menu and services (world/sage_services.cpp): the menu
    // answers 1 when a turn passed; sage is a row of sages, index a pack
    // index or -1.
    int openSageMenu();
    void buyHealing(int sage);
    void buyUncursing(int index, int sage);
    void buyIdentification(int index, int sage);
    void buyHeatingOrFood(int sage);
    void buyArrows(int sage);
    void buyResurrectionInsurance();
    // The deep smith's forge (world/deep_smith.cpp): the menu answers 1 when
    // a turn passed.
    int openSmithMenu();
    void smithRepairItem();
    void smithDestroyItem(int index);
    void smithExchangeMaterial();
    void smithCraftItem();

    // --- Equipment screen and menu (items/) ---
    // Paints the equipment in the full layout (a..s) or the short one (a..p)
    // on a cleared screen; neither clears nor refreshes.
    void drawEquipmentScreen(bool shortLayout) const;
    // The menu's list of the pack items that fit a slot, and the equipping
    // of the chosen one: its result, or 0 when nothing was chosen or the
    // equipping was refused.
    int pickItemForSlot(int slotKind, bool clothOrSwap, bool thrown, bool secondSlot);
    // Whether the slot under a menu letter may not be changed now (a curse);
    // the reason has been shown and acknowledged.
    bool checkSlotLocked(char slotLetter);

    // --- Hit effects ---
    // A burst of heat (above 0) dries one worn wet cloth piece; 0 is the
    // per-turn drying of the pack (items/cloth_wetness.cpp).
    void dryClothes(int heat);

    // --- Using skills ---
    // Carries out a skill's effect once the skill-use command has paid its
    // cost: 1 when the turn was used, 0 when not (the caller then flushes the
    // message log). An effect outside the table does nothing.
    int useSkill(int effect);
    // The skill-use menu: a page of the list of skill rows (none of them
    // highlighted), and the entry line of one row.
    void drawSkillUsePage(int page, const std::vector<int>& list);
    void drawSkillUseLine(bool selected, int screenRow, int skillIndex);
};
