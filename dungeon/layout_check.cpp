/*
 * Checks premade layouts held as text and collects what is wrong as messages with a row or line
 * number, instead of stopping at the first fault. checkFloorsText splits a whole text into lines,
 * steps over the separators and hands each block of up to 19 rows to checkPremadeLayout, turning
 * row numbers into line numbers. checkPremadeLayout works in stages: row count, then row shape,
 * then frame, stairs, connection and floor area. The later stages index the rows without bounds
 * tests, so they depend on the earlier ones having passed. Nothing is kept between calls.
 */
#include "dungeon/layout_check.h"

#include <cstring>
#include <utility>

#include "core/floor.h"

namespace {

constexpr const char* KnownCodes = "#.'<>,^msaA";

// The codes that count towards the 100 floor cells. Stairs, slush ',' and '\'' are left out
// although a step may cross them.
bool isFloorCode(char c) { return c == '.' || c == '^' || c == 'm' || c == 's' || c == 'a' || c == 'A'; }
// Cells a step may cross; a rich spot may become a sage or a deep smith.
bool isPassable(char c) { return c != '#' && c != 'A'; }

// Answers '\0' for an empty or blank line, so such a line never passes for a separator.
char firstNonBlank(const std::string& line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return c;
    return '\0';
}

std::string describeCell(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Whether a plain '.' lies in the 3 x 3 of the stairs at (x, y), so that the
// followers have somewhere to arrive.
bool plainFloorBeside(const std::vector<std::string>& rows, int x, int y) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (onMap(x + dx, y + dy) && rows[y + dy][x + dx] == '.') return true;
    return false;
}

// A depth-first flood fill over the eight neighbours, so a diagonal step between two wall corners
// counts as a way through. The rows must already have their full size, and the start cell is not
// tested itself.
bool connected(const std::vector<std::string>& rows, std::pair<int, int> from, std::pair<int, int> to) {
    std::vector<char> seen(MapWidth * MapHeight, 0);
    std::vector<std::pair<int, int>> stack{from};
    seen[from.second * MapWidth + from.first] = 1;
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        if (x == to.first && y == to.second) return true;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int nx = x + dx;
                int ny = y + dy;
                if (!onMap(nx, ny) || seen[ny * MapWidth + nx] || !isPassable(rows[ny][nx])) continue;
                // Marked when pushed, not when popped, so a cell enters the stack at most once.
                seen[ny * MapWidth + nx] = 1;
                stack.push_back({nx, ny});
            }
    }
    return false;
}

}  // namespace

// An empty answer means that all stages ran and found nothing. A wrong row count or a malformed
// row ends the check early, so the answer may then lack faults of the later stages.
std::vector<LayoutProblem> checkPremadeLayout(const std::vector<std::string>& rows, int layoutNumber) {
    std::vector<LayoutProblem> problems;
    std::string layoutName = "layout " + std::to_string(layoutNumber);
    if (static_cast<int>(rows.size()) != MapHeight) {
        problems.push_back({-1, layoutName + " has " + std::to_string(rows.size()) + " rows, expected 19"});
        return problems;
    }
    bool shapeSound = true;
    for (int y = 0; y < MapHeight; ++y) {
        const std::string& row = rows[y];
        if (firstNonBlank(row) == '!') {
            problems.push_back({y, "row starts with '!', which would read as a separator"});
            shapeSound = false;
            // Such a row is reported once, without further messages about its length or codes.
            continue;
        }
        if (static_cast<int>(row.size()) != MapWidth) {
            problems.push_back({y, "row has " + std::to_string(row.size()) + " characters, expected 80"});
            shapeSound = false;
        }
        for (std::size_t x = 0; x < row.size(); ++x) {
            // strchr also finds the terminating '\0' of KnownCodes, so a zero character in the row
            // needs its own test.
            if (!std::strchr(KnownCodes, row[x]) || row[x] == '\0') {
                problems.push_back({y, std::string("unknown code '") + row[x] + "' at column " + std::to_string(x)});
                shapeSound = false;
                // One unknown code per row is enough; a shifted or garbled row would otherwise
                // give up to a message per column.
                break;
            }
        }
    }
    // From here on rows[y][x] is read for the whole 80 x 19 map, which a short row would not
    // allow.
    if (!shapeSound) return problems;

    for (int y = 0; y < MapHeight; ++y)
        for (int x = 0; x < MapWidth; ++x) {
            bool frame = x == 0 || y == 0 || x == MapWidth - 1 || y == MapHeight - 1;
            if (frame && rows[y][x] != '#') problems.push_back({y, "frame cell " + describeCell(x, y) + " is not '#'"});
        }

    std::vector<std::pair<int, int>> ups;
    std::vector<std::pair<int, int>> downs;
    int floorCells = 0;
    for (int y = 0; y < MapHeight; ++y)
        for (int x = 0; x < MapWidth; ++x) {
            char c = rows[y][x];
            if (c == '<') ups.push_back({x, y});
            if (c == '>') downs.push_back({x, y});
            // The bounds leave out the frame, so a floor code on the frame, already reported
            // above, does not help to reach 100.
            if (isFloorCode(c) && x >= 1 && x <= 78 && y >= 1 && y <= 17) ++floorCells;
        }
    bool stairsSound = true;
    // The pairs hold pointers, so the lists are not copied. Both stairs are looked at even when
    // the first is wrong.
    for (auto [list, glyph] : {std::pair{&ups, '<'}, std::pair{&downs, '>'}}) {
        if (list->size() != 1) {
            problems.push_back({-1, layoutName + " has " + std::to_string(list->size()) + " '" + glyph + "'"});
            stairsSound = false;
            continue;
        }
        auto [x, y] = list->front();
        if (!plainFloorBeside(rows, x, y)) {
            problems.push_back({y, std::string("'") + glyph + "' at " + describeCell(x, y) + " has no '.' beside it"});
        }
    }
    // front() needs a non-empty list, and stairsSound says that each list holds exactly one cell.
    if (stairsSound && !connected(rows, ups.front(), downs.front()))
        problems.push_back({-1, "'<' and '>' are not connected"});
    if (floorCells < 100)
        problems.push_back({-1, layoutName + " has only " + std::to_string(floorCells) + " floor cells, at least 100"});
    return problems;
}

std::vector<FileProblem> checkFloorsText(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final '\n' adds no empty line: "a\nb\n" and "a\nb" both give two lines. A '\r' stays in
    // its line, so a row with CRLF endings fails for length and code.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<FileProblem> problems;
    int layouts = 0;
    std::size_t at = 0;
    while (at < lines.size()) {
        // Separators stand between layouts only, so 50 layouts take 50 * 19 + 49 = 999 lines.
        // Without a separator the place of the following layouts is unknown, and the check ends
        // here.
        if (layouts > 0) {
            if (firstNonBlank(lines[at]) != '!') {
                problems.push_back({static_cast<int>(at) + 1, "expected a separator line starting with '!'"});
                return problems;
            }
            ++at;
        }
        int firstLine = static_cast<int>(at) + 1;
        std::vector<std::string> rows;
        while (rows.size() < MapHeight && at < lines.size()) rows.push_back(lines[at++]);
        for (const LayoutProblem& problem : checkPremadeLayout(rows, layouts)) {
            int line = problem.row >= 0 ? firstLine + problem.row : firstLine;
            problems.push_back({line, problem.message});
        }
        ++layouts;
    }
    // Layouts with problems are counted too; this is about their number alone.
    if (layouts < PremadeLayoutsNeeded)
        problems.push_back({static_cast<int>(lines.size()),
                            "only " + std::to_string(layouts) + " layouts, at least " +
                                std::to_string(PremadeLayoutsNeeded)});
    return problems;
}
