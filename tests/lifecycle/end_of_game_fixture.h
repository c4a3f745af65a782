#pragma once
// The end of a game on the in-memory terminal, in a scratch folder with the
// built data files: the real item kinds and prefixes, the data version of
// the release, the post-mortem clock fixed at 5 March 2011 9:07 and a
// character named Tess, a level 7 dwarven warrior.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/item_type.h"
#include "lifecycle/hall_of_fame.h"
#include "lifecycle/post_mortem.h"
#include "tests/support/game_fixture.h"
#include "tests/support/memory_terminal.h"

class EndOfGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dataVersion = 105;
        loadItemTypes(itemTypes);
        mapItemTypeColours(itemTypes);
        initItemPrefixes();
        fixPostMortemTime(&stampMoment());
        std::strcpy(player.name, "Tess");
        player.race = Dwarf;
        player.training = Warrior;
        player.level = 7;
    }

public:
    static const std::tm& stampMoment() {
        static std::tm moment = [] {
            std::tm m{};
            m.tm_mday = 5;
            m.tm_mon = 2;
            m.tm_year = 111;
            m.tm_hour = 9;
            m.tm_min = 7;
            return m;
        }();
        return moment;
    }

    // Puts an item of the named kind into the pack; answers its index.
    static int carry(const char* kindName, int quantity = 1, int durability = 10) {
        const int type = findItemType(kindName);
        if (type < 0) throw std::runtime_error(std::string("no item kind ") + kindName);
        ItemData item;
        item.type = type;
        item.quantity = quantity;
        item.durability = durability;
        item.identified = 1;
        player.carriedItems.push_back(item);
        return static_cast<int>(player.carriedItems.size()) - 1;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static std::vector<std::uint8_t> readBytes(const std::string& path) {
        const std::string text = readFile(path);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }

    // The files in a folder of the scratch folder, by name.
    static std::vector<std::string> filesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }
};
