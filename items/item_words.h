#pragma once
// The fixed words of item names, shared by the game and the data compiler
// (which refuses kind names that would read wrong with them): the names that
// take "a pair of " and the other article keys, and the appearance names and
// colours of unidentified potions, wands, rings and amulets.

#include <cstdint>
#include <string_view>

#include "core/item_type.h"

// A piece worn in pairs; a kind name holding the key reads "a pair of ...".
struct PairOfKey {
    const char* key;
    int itemClass;     // the class of the kind of that name
    int wearLocation;  // its WearLocation
};
inline constexpr int PairOfKeyCount = 32;
inline constexpr PairOfKey pairOfKeys[PairOfKeyCount] = {
    {"leather gauntlets", ClassArmour, WearHands},
    {"leather shorts", ClassArmour, WearLegs},
    {"leather shoes", ClassArmour, WearFeet},
    {"linen socks", ClassCloth, WearFeet},
    {"linen trousers", ClassCloth, WearLegs},
    {"linen mittens", ClassCloth, WearHands},
    {"bronze gauntlets", ClassArmour, WearHands},
    {"bronze leg plates", ClassArmour, WearLegs},
    {"bronze plated boots", ClassArmour, WearFeet},
    {"cotton socks", ClassCloth, WearFeet},
    {"cotton pants", ClassCloth, WearLegs},
    {"cotton gloves", ClassCloth, WearHands},
    {"iron knuckles", ClassArmour, WearHands},
    {"iron leggings", ClassArmour, WearLegs},
    {"iron boots", ClassArmour, WearFeet},
    {"silk socks", ClassCloth, WearFeet},
    {"silk trousers", ClassCloth, WearLegs},
    {"silk gloves", ClassCloth, WearHands},
    {"mithril gauntlets", ClassArmour, WearHands},
    {"mithril leggings", ClassArmour, WearLegs},
    {"mithril boots", ClassArmour, WearFeet},
    {"wool socks", ClassCloth, WearFeet},
    {"wool pants", ClassCloth, WearLegs},
    {"wool mittens", ClassCloth, WearHands},
    {"dragon scale gauntlets", ClassArmour, WearHands},
    {"dragon scale leggings", ClassArmour, WearLegs},
    {"dragon scale boots", ClassArmour, WearFeet},
    {"cashmere socks", ClassCloth, WearFeet},
    {"cashmere trousers", ClassCloth, WearLegs},
    {"cashmere gloves", ClassCloth, WearHands},
    {"leather greaves", ClassArmour, WearLegs},
    {"leather boots", ClassArmour, WearFeet},
};

// The article keys after the pairs, in the order they are tried. The two
// appearances keep "a " although they begin with a y.
struct ArticleKey {
    const char* key;
    const char* article;
};
inline constexpr int OtherArticleKeyCount = 5;
inline constexpr ArticleKey otherArticleKeys[OtherArticleKeyCount] = {
    {"firemead", "a bottle of "},  {"volcanic honey", "a jar of "}, {"warm goo", "a pile of "},
    {"yellow potion", "a "},       {"yellow wand", "a "},
};

// The indefinite article a name reads with: that of the first pair key, else
// of the first other key the name holds; otherwise "an " before a vowel (a y
// counts as one) and "a " before anything else.
inline const char* indefiniteArticle(std::string_view name) {
    for (const PairOfKey& pair : pairOfKeys) {
        if (name.find(pair.key) != std::string_view::npos) return "a pair of ";
    }
    for (const ArticleKey& key : otherArticleKeys) {
        if (name.find(key.key) != std::string_view::npos) return key.article;
    }
    const char first = name.empty() ? '\0' : name[0];
    const bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u' || first == 'y';
    return vowel ? "an " : "a ";
}

// Whether the name is a plural ("leather boots", "wet silk socks"), which
// takes "are" where a single thing takes "is". What counts is its head word,
// the last one before any " of " ("wand of rays" is one wand, "potion of
// weakness" one potion), and an s of "ss", "us", "is" or "'s" ends a singular
// ("leather cuirass", "demonhide aegis").
inline bool isPluralName(std::string_view name) {
    const std::string_view head = name.substr(0, name.find(" of "));
    if (!head.ends_with('s')) return false;
    for (const char* singular : {"ss", "us", "is", "'s"}) {
        if (head.ends_with(singular)) return false;
    }
    return true;
}

// One fixed appearance: its name and its map colour.
struct AppearanceWords {
    const char* name;
    std::uint16_t colour;
};
inline constexpr AppearanceWords potionAppearanceWords[30] = {
    {"purple potion", 5},      {"yellow potion", 14},   {"blue potion", 1},        {"red potion", 4},
    {"green potion", 2},       {"gray potion", 7},      {"black potion", 8},       {"pink potion", 13},
    {"orange potion", 6},      {"light blue potion", 11}, {"white potion", 15},    {"shimmering potion", 10},
    {"bubbly potion", 3},      {"shaking potion", 6},   {"golden potion", 14},     {"clean potion", 11},
    {"stinking potion", 2},    {"heavy potion", 7},     {"light potion", 9},       {"bloody potion", 12},
    {"snowy potion", 15},      {"screaming potion", 3}, {"thick potion", 8},       {"chunky potion", 12},
    {"cute potion", 10},       {"swirly potion", 6},    {"light green potion", 10}, {"smoky potion", 7},
    {"dull potion", 9},        {"transparent potion", 14},
};
inline constexpr AppearanceWords wandAppearanceWords[30] = {
    {"purple wand", 5},     {"yellow wand", 14},      {"blue wand", 1},       {"red wand", 4},
    {"green wand", 2},      {"gray wand", 7},         {"black wand", 8},      {"pink wand", 13},
    {"orange wand", 6},     {"light blue wand", 11},  {"white wand", 15},     {"hard wand", 10},
    {"ancient wand", 3},    {"carved wand", 6},       {"golden wand", 14},    {"clean wand", 11},
    {"warped wand", 2},     {"heavy wand", 7},        {"light wand", 9},      {"bloody wand", 12},
    {"itching wand", 15},   {"perforated wand", 3},   {"fat wand", 8},        {"tiny wand", 12},
    {"stone wand", 8},      {"twisted wand", 6},      {"light green wand", 10}, {"burnt wand", 7},
    {"decorated wand", 9},  {"radiating wand", 14},
};

// A ring appearance may only go to a ring kind, an amulet or necklace
// appearance only to an amulet kind.
struct AccessoryAppearanceWords {
    const char* name;
    std::uint16_t colour;
    std::uint8_t isRing;
};
inline constexpr AccessoryAppearanceWords accessoryAppearanceWords[35] = {
    {"slimy ring", 5, 1},           {"golden ring", 14, 1},       {"old ring", 1, 1},
    {"emerald ring", 2, 1},         {"snake ring", 2, 1},         {"iron ring", 7, 1},
    {"big ring", 8, 1},             {"bronze ring", 6, 1},        {"opal ring", 9, 1},
    {"ruby ring", 4, 1},            {"magenta ring", 13, 1},      {"shiny ring", 10, 1},
    {"cyan ring", 11, 1},           {"engraved ring", 6, 1},      {"wedding ring", 14, 1},
    {"steel ring", 3, 1},           {"twisted ring", 2, 1},       {"heavy ring", 7, 1},
    {"spiral ring", 9, 1},          {"amethyst amulet", 5, 0},    {"diamond amulet", 15, 0},
    {"spiky amulet", 11, 0},        {"dark amulet", 8, 0},        {"small amulet", 12, 0},
    {"beautiful necklace", 10, 0},  {"citrine necklace", 14, 0},  {"cracked necklace", 10, 0},
    {"weird amulet", 7, 0},         {"soft amulet", 9, 0},        {"silver necklace", 15, 0},
    {"ethereal amulet", 15, 0},     {"glass ring", 15, 1},        {"jasper ring", 4, 1},
    {"quartz ring", 14, 1},         {"indigo ring", 5, 1},
};
