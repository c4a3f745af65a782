/*
 * Builds the words for items from the type table, the prefix table and what the player knows.
 * shownItemName first decides whether the kind itself is known and otherwise uses an appearance
 * name; formatItemName then adds the prefix or wetness of the single item. The article and plural
 * helpers work on finished text and append a blank, so their results can be followed directly by
 * more words.
 */
#include "items/item_names.h"

#include "core/globals.h"
#include "core/output.h"
#include "items/item_words.h"

std::string formatItemName(int itemType, int prefixOrWetness, int identified) {
    if (itemType < 0 || itemType >= ItemTypeCount) return "";
    const ItemType& kind = itemTypes[itemType];
    std::string name = kind.name;
    if (kind.itemClass == ClassArmour || kind.itemClass == ClassWeapon) {
        // Rows past the table are caught first, so the branch below indexes itemPrefixes only with
        // a row inside it. A wet cloth, unlike a prefix, shows without being identified.
        if (prefixOrWetness >= ItemPrefixCount && identified) {
            name = "Undefined";
        } else if (prefixOrWetness >= 0 && identified) {
            name = std::string(itemPrefixes[prefixOrWetness].name) + " " + kind.name;
        }
    } else if (kind.itemClass == ClassCloth && prefixOrWetness >= 0) {
        name = "wet " + name;
    }
    if (name.size() > MaxItemNameLength) name.resize(MaxItemNameLength);
    return name;
}

std::string shownItemName(const ItemData& item) {
    if (item.type < 0 || item.type >= ItemTypeCount) return "";
    const int itemClass = itemTypes[item.type].itemClass;
    // This flag belongs to the kind and covers all its instances, while item.identified below
    // concerns only the one item's prefix.
    if (!player.identifiedTypes[item.type]) {
        if (itemClass == ClassPotion) return potionAppearanceName(item.type);
        if (itemClass == ClassWand) return wandAppearanceName(item.type);
        if (itemClass == ClassAccessory) return accessoryAppearanceName(item.type);
    }
    return formatItemName(item.type, item.prefixOrWetness, item.identified);
}

std::string addIndefiniteArticle(std::string name) { return indefiniteArticle(name) + name + " "; }

std::string pluralizeItemName(std::string name) {
    struct Whole {
        const char* name;
        const char* plural;
    };
    // Whole names must be tried before the phrases: "exploding potion of acid" contains "potion of
    // ", and cutting its first ten characters would give "potions of potion of acid ".
    static const Whole wholeNames[] = {
        {"firemead", "bottles of firemead "},
        {"volcanic honey", "jars of volcanic honey "},
        {"warm goo", "piles of warm goo "},
        {"everburning leaf", "everburning leaves "},
        {"exploding potion of acid", "exploding potions of acid "},
    };
    for (const Whole& whole : wholeNames) {
        if (name == whole.name) return whole.plural;
    }
    // A name that begins with one of these phrases takes its plural on the
    // phrase: "potion of healing" gives "potions of healing".
    struct Phrase {
        const char* phrase;
        const char* plural;
    };
    static const Phrase phrases[] = {
        {"potion of ", "potions of "},
        {"piece of ", "pieces of "},
        {"lump of ", "lumps of "},
        {"pile of ", "piles of "},
    };
    for (const Phrase& p : phrases) {
        const std::string phrase = p.phrase;
        if (name.find(phrase) == std::string::npos) continue;
        // The rest after as many characters as the phrase has, wherever the
        // phrase stands.
        return p.plural + name.substr(phrase.size()) + " ";
    }
    if (endsInS(name.c_str())) return name + "es ";
    return name + "s ";
}
