#pragma once
// The dungeon: 35 floors of 80 x 19 cells, stored column by column.

#include <cstdint>
#include <string>
#include <vector>

#include "items/item_data.h"

constexpr int MapWidth = 80;
constexpr int MapHeight = 19;
constexpr int FloorCount = 35;

// Layout building (dungeon/).
class ImageWriter;
class ImageReader;
struct LayoutGrid;
struct MapSpot;
enum class FloorPalette : int;

// The fields stand widest first, so that a cell takes 56 bytes rather than
// 64: the dungeon and a load's copy of it hold 53200 cells each. The order
// of the saved fields is the save's own (lifecycle/save_image.cpp).
struct Cell {
    std::vector<ItemData> items;  // the first stack is the one shown; at most MaxItemStacks
    std::int32_t coins = 0;
    std::int32_t occupied = 0;
    std::int32_t trapKind = 0;
    std::int32_t featureState = 0;
    std::uint16_t colour = 0;
    std::uint16_t memoryColour = 0;
    char glyph = '#';
    std::uint8_t inView = 0;
    std::uint8_t shownAsRemembered = 0;
    std::uint8_t seen = 0;
    std::uint8_t visible = 0;
    std::uint8_t remembered = 0;
    std::uint8_t iceblockCandidate = 0;
    std::uint8_t wallDrawn = 0;
    char memoryGlyph = ' ';

    // The cell's part of a saved game (lifecycle/save_image.cpp); reading
    // answers false for a damaged image.
    void writeTo(ImageWriter& out) const;
    bool readFrom(ImageReader& in);
};

// Whether (x, y) lies on the 80 x 19 map; negative coordinates are outside.
inline bool onMap(int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(MapWidth) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(MapHeight);
}

// Whether floor is the index of one of the dungeon's floors.
inline bool isFloorIndex(int floor) { return floor >= 0 && floor < FloorCount; }

struct Floor {
    Cell cells[MapWidth * MapHeight];
    std::int32_t generatorScratch = 0;
    std::int32_t kind = 0;
    std::int32_t layout = 0;
    std::int32_t weather = 0;

    Floor();

    // The floor's part of a saved game: its cells column by column, then
    // the four floor words (lifecycle/save_image.cpp).
    void writeTo(ImageWriter& out) const;
    bool readFrom(ImageReader& in);

    // The cell at column x, row y; the caller keeps (x, y) on the map.
    Cell& at(int x, int y) { return cells[x * MapHeight + y]; }
    const Cell& at(int x, int y) const { return cells[x * MapHeight + y]; }
    // The colour of the floor's walls, kept in its corner cell (0, 0).
    std::uint16_t wallColour() const { return at(0, 0).colour; }

    bool blocksSight(int x, int y) const;
    void markVisible(int x, int y);
    bool rectIsSolid(int x, int y, int w, int h) const;
    int countFloorInRect(int x, int y, int w, int h) const;
    void sealBorder();
    void clearWallDrawnFlags();

    // Map drawing of the player's floor.
    void drawView();
    void drawRemembered();

    // Layout building, defined in dungeon/. A random search that gives up
    // answers false (or AttachGaveUp); the builder then starts the floor
    // again, and a builder answers false when it could not finish a floor.
    bool randomWallBesideFloor(MapSpot& spot) const;
    bool placeStairs(int which);
    void carveRoom(int x, int y, int w, int h, bool plain);
    void copyGridToCells(const LayoutGrid& grid);
    void applyPalette(FloorPalette scheme);
    bool generateRoomsAndCorridors(int attempts);
    bool growCorridorFromWall(MapSpot& spot);
    MapSpot carveCorridor(int direction, int length, MapSpot start);
    bool placeRoomAtCorridorEnd(int x, int y, int w, int h);
    bool tryRoomsAround(int x, int y) const;
    bool countRoomFitsAround(int x, int y, int from) const;
    bool generateRegionFloor();
    bool digGridCorridor(MapSpot& spot, LayoutGrid& grid, char letter);
    bool carveGridRoom(int x, int y, LayoutGrid& grid, char letter);
    bool validateRegionGrid(const LayoutGrid& grid, int sx, int sy) const;
    void placeMarkedIceblocks();
    bool generateCave();
    void floodCountOpenCells(int x, int y);
    bool generateGrownRooms();
    int attachFeature(MapSpot& spot, LayoutGrid& grid, int type);
    bool findFeatureWallSpot(MapSpot& spot) const;
    bool placePassageIceblocks();

    // Contents, kinds, patches, premade and demon layouts and the reveal,
    // defined in dungeon/.
    void scatterItemsAndGold(int floorNumber);
    void populateWithMonsters(int floorIndex, int count);
    void chooseKind(int floorNumber);
    void paintPatches(int mode);
    void spreadSlush();
    // floors is the unpacked floors file (unpackFloorsFile, dungeon/premade.h).
    void loadPremadeLayout(const std::string& floors, int layoutId, int floorIndex);
    void stampLayoutRow(const char* row, int y, int floorIndex);
    void revealOrForgetLayout(bool forget);

    // The generation driver and the feature placers, defined in dungeon/.
    void generateLayout(int floorIndex);
    void placeDeepSmith(int floorIndex);
    void placeHoveringLights();
    void placeRotatingMasks();
    void placeAbandonedCamps();
    void placeBloodyStands();
    void placeIceMirrors();
    void placeIceHoles();
    void placeSnowmen();
    void placeScrollPedestals();
    void placeSpiritVeils();
    void placeAdventurerBodies();
    int placeAltar(int floorIndex, bool force);
    int placeSage(int floorIndex, bool force);
    void placeTraps();
    void buryItemsInSnow();
};

// The glyph at (x, y), or rock for any spot off the map, so that a search
// may look past the frame without reading outside the floor.
inline char glyphOrRock(const Floor& floor, int x, int y) { return onMap(x, y) ? floor.at(x, y).glyph : '#'; }

// Whether a glyph is ground that a walker crosses freely: floor, a revealed
// trap, slush or a fallen adventurer.
inline bool isOpenGround(char glyph) { return glyph == '.' || glyph == '^' || glyph == ',' || glyph == '|'; }

// The floor the player stands on; the caller knows that he is in the
// dungeon.
Floor& playerFloor();

// Whether the floor holds a remembered altar, deep smith or sage.
bool floorHasKnownFeature(int floorIndex);
