// The soak test: the whole game under random keys.
//
// Each seed runs in a child process of its own (this program re-run with
// --child): the child seeds the game's generator, starts a new game on the
// in-memory terminal in a folder of its own, and runs ticks on keys drawn
// from a generator of its own, until the keys are used up or the game ends.
// The parent watches every child: a crash, a sanitizer report, a fatal error
// of the start-up, a hang or a broken invariant fails the run.
//
//   skarn_soak                                     every seed, in children
//   SKARN_SOAK_SEED=17 SKARN_SOAK_KEYS=2214 skarn_soak
//                                                  seed 17 alone, in the
//                                                  foreground, up to key 2214
//   SKARN_SOAK_JOBS=n                              children at once

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/globals.h"
#include "core/key_bindings.h"
#include "core/map_drawing.h"
#include "core/startup.h"
#include "core/tick_loop.h"
#include "monsters/monster.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/soak_keys.h"

namespace fs = std::filesystem;

namespace {

constexpr int SeedCount = 50;
constexpr std::size_t KeysPerSeed = 3000;
constexpr std::size_t CheckEvery = 500;
constexpr int HangSeconds = 60;
// The floors of the five named demons.
constexpr int DemonFloors[] = {6, 13, 20, 27, 34};

// How a child ends, apart from the game's own status 1 and signals.
constexpr int KeysUsedUpStatus = 70;
constexpr int InvariantBrokenStatus = 71;
constexpr int AddressSanitizerStatus = 72;
constexpr int UndefinedBehaviourStatus = 73;
constexpr int HarnessErrorStatus = 74;

// What a child tells its parent, through a file both map.
struct SoakStatus {
    std::atomic<std::uint32_t> keysRead;
    std::atomic<std::uint32_t> ticking;  // 1 once the start-up is over
    char reason[2048];
};

SoakStatus* status = nullptr;

void setReason(const std::string& text) {
    std::snprintf(status->reason, sizeof status->reason, "%s", text.c_str());
}

// ---- the invariants ----

// An item of a kind in use and at least one unit.
std::string brokenItem(const ItemData& item) {
    if (item.type < 0 || item.type >= ItemTypeCount || !itemTypes[item.type].inUse)
        return "an item of kind " + std::to_string(item.type) + ", which is not in use";
    if (item.quantity < 1) return "an item of quantity " + std::to_string(item.quantity);
    return "";
}

// The pack, its slots and the item lists of the cells.
std::string brokenItemInvariant() {
    const int packSize = static_cast<int>(player.carriedItems.size());
    std::set<int> worn;
    for (int s = 0; s < EquipmentSlotCount; ++s) {
        const int slot = player.equipment[s];
        if (slot == -1) continue;
        if (slot < 0 || slot >= packSize)
            return "slot " + std::to_string(s) + " holds " + std::to_string(slot) + " with a pack of " +
                   std::to_string(packSize);
        if (!worn.insert(slot).second) return "pack item " + std::to_string(slot) + " is in two slots";
    }
    for (const ItemData& item : player.carriedItems) {
        const std::string broken = brokenItem(item);
        if (!broken.empty()) return "the pack holds " + broken;
    }
    Player sortedAgain = player;
    sortedAgain.sortInventory();
    for (int i = 0; i < packSize; ++i) {
        const ItemData& a = player.carriedItems[i];
        const ItemData& b = sortedAgain.carriedItems[i];
        if (a.type != b.type || a.quantity != b.quantity || a.durability != b.durability)
            return "a second sort moves pack item " + std::to_string(i);
    }
    for (int f = 0; f < FloorCount; ++f) {
        for (int x = 0; x < MapWidth; ++x) {
            for (int y = 0; y < MapHeight; ++y) {
                const std::vector<ItemData>& items = dungeon[f].at(x, y).items;
                auto where = [&] {
                    return "floor " + std::to_string(f) + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                };
                if (items.size() > 22) return where() + " holds " + std::to_string(items.size()) + " stacks";
                for (const ItemData& item : items) {
                    const std::string broken = brokenItem(item);
                    if (!broken.empty()) return where() + " holds " + broken;
                }
            }
        }
    }
    return "";
}

// betweenTicks: no screen is open. The keys may run out inside one, where the
// learning screen may hold the skills in another order.
std::string brokenInvariant(bool betweenTicks) {
    std::ostringstream why;
    int count = 0;
    for (Monster* m = monsterList; m; m = m->next) {
        if (++count > 100000) return "the monster list has more than 100000 records (a cycle?)";
        why.str("");
        why << "monster \"" << m->name << "\" at (" << m->x << "," << m->y << ") on floor " << m->floor;
        if (m->floor < 0 || m->floor >= FloorCount) return why.str() + ": no such floor";
        if (m->x < 0 || m->x >= MapWidth || m->y < 0 || m->y >= MapHeight) return why.str() + ": off the map";
        int occupied = dungeon[m->floor].at(m->x, m->y).occupied;
        if (occupied != 1) return why.str() + ": its cell has occupied " + std::to_string(occupied);
    }
    why.str("");
    why << "the player at (" << player.x << "," << player.y << ") on floor " << player.floorIndex;
    if (player.floorIndex < 0 || player.floorIndex >= FloorCount) return why.str() + ": no such floor";
    if (player.x < 1 || player.x > MapWidth - 2 || player.y < 1 || player.y > MapHeight - 2)
        return why.str() + ": on or beyond the map's frame";
    // Steps, stairs, the trap teleport and the trapdoor all leave the
    // player's cell marked and free of monsters.
    const int playerCellOccupied = dungeon[player.floorIndex].at(player.x, player.y).occupied;
    if (playerCellOccupied != 1) return why.str() + ": his cell has occupied " + std::to_string(playerCellOccupied);
    for (Monster* m = monsterList; m; m = m->next) {
        if (m->floor == player.floorIndex && m->x == player.x && m->y == player.y && m->hitPoints > 0)
            return why.str() + ": the monster \"" + std::string(m->name) + "\" stands on his cell";
    }
    if (player.specialPoints < 0) return "the special points fell to " + std::to_string(player.specialPoints);
    // The quick skill names a row of the default order, which the learning
    // screen may have sorted away while the keys ran out.
    const int quick = player.quickSkill;
    if (quick != -1 && betweenTicks) {
        const bool usable = quick >= 0 && quick < SkillCount && skills[quick].available && skills[quick].known &&
                            skills[quick].spCost != -1;
        if (!usable) return "the quick skill " + std::to_string(quick) + " is no known skill that can be used";
    }
    // Only the learning screen reorders the skills, and it puts them back.
    for (int row = 0; row < SkillCount && betweenTicks; ++row) {
        if (skills[row].defaultOrder != row)
            return "skill row " + std::to_string(row) + " holds the row of default order " +
                   std::to_string(skills[row].defaultOrder);
    }
    const std::pair<const char*, int> traits[] = {
        {"extra HP", player.extraHp},
        {"extra SP", player.extraSp},
        {"extra dodge", player.extraDodge},
        {"extra speed", player.extraSpeed},
        {"extra SP regeneration", player.extraSpRegeneration},
        {"extra HP regeneration", player.extraHpRegeneration},
        {"extra skill point", player.extraSkillPoint},
        {"extra carrying capacity", player.extraCarryingCapacity},
        {"extra melee critical", player.extraMeleeCritical},
        {"extra ranged critical", player.extraRangedCritical},
        {"extra melee to hit", player.extraMeleeToHit},
        {"extra ranged to hit", player.extraRangedToHit},
        {"extra thrown damage", player.extraThrownDamage},
    };
    for (const auto& [trait, level] : traits) {
        if (level < 0 || level > 5) return std::string("the trait ") + trait + " stands at " + std::to_string(level);
    }
    return brokenItemInvariant();
}

void checkInvariants(bool betweenTicks) {
    std::string broken = brokenInvariant(betweenTicks);
    if (broken.empty()) return;
    setReason(broken);
    std::exit(InvariantBrokenStatus);
}

// ---- the child ----

void noteKey(std::size_t keysRead) { status->keysRead.store(static_cast<std::uint32_t>(keysRead)); }

bool keysWereUsedUp = false;
bool inForeground = false;

void keysUsedUp() {
    keysWereUsedUp = true;
    checkInvariants(false);
    std::exit(inForeground ? 0 : KeysUsedUpStatus);
}

// Any end through exit: before the tick loop that is a fatal error of the
// start-up or of generation, and its text is on the screen.
void noteExit() {
    if (status->ticking.load() != 0) return;
    std::string screen;
    for (int y = 0; y < 25; ++y) {
        std::string row = memterm::rowText(y);
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty()) screen += "\n  | " + row;
    }
    setReason("the game ended during the start-up; the screen:" + screen);
}

// The player goes to the '<' of a demon floor, so that its demon and its
// tricks take part.
void moveToDemonFloor(int floorIndex) {
    dungeon[player.floorIndex].at(player.x, player.y).occupied = 0;
    player.floorIndex = floorIndex;
    if (player.placeOnUpStairs() == 0) {
        setReason("demon floor " + std::to_string(floorIndex) + " has no '<'");
        std::exit(HarnessErrorStatus);
    }
    fieldOfView.compute(dungeon[player.floorIndex], player.x, player.y, player.sightRadius);
    refreshGameScreen();
}

[[noreturn]] void runSeed(std::uint32_t seed, std::size_t keyLimit) {
    memterm::reset(80, 25);
    std::atexit(noteExit);
    char programName[] = "skarn";
    char* argv[] = {programName, nullptr};
    takeProgramArgs(1, argv);
    // The bound keys come from the game's own loading of the bindings file.
    loadKeyBindings();
    for (int key : keysForSeed(seed, KeysPerSeed, keyLimit)) memterm::pushKey(key);
    memterm::enterSoakMode(keysUsedUp, noteKey);
    rng.seed(seed);
    initGame();
    if (seed % 3 == 0) moveToDemonFloor(DemonFloors[(seed / 3) % 5]);
    status->ticking.store(1);
    std::size_t nextCheck = CheckEvery;
    for (;;) {
        runTick();
        if (memterm::keysRead() >= nextCheck) {
            checkInvariants(true);
            while (nextCheck <= memterm::keysRead()) nextCheck += CheckEvery;
        }
    }
}

SoakStatus* mapStatus(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ftruncate(fd, sizeof(SoakStatus)) != 0) return nullptr;
    void* memory = mmap(nullptr, sizeof(SoakStatus), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return memory == MAP_FAILED ? nullptr : static_cast<SoakStatus*>(memory);
}

// ---- the parent ----

void copyGameData(const fs::path& folder) {
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(SKARN_GAME_DIR)) {
        std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".shd" || name == "Keybindings.txt") fs::copy_file(entry.path(), folder / name);
    }
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sanitizer's own report in a child's error output: from its first line
// to its summary, at most 40 lines.
std::string sanitizerReport(const std::string& errors) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "WARNING: AddressSanitizer"}) {
        std::size_t at = errors.find(mark);
        if (at == std::string::npos) continue;
        std::size_t lineStart = errors.rfind('\n', at);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        std::istringstream lines(errors.substr(lineStart));
        std::string report, line;
        for (int count = 0; count < 40 && std::getline(lines, line); ++count) {
            if (line.rfind("Shadow bytes", 0) == 0) break;
            report += line + "\n";
            if (line.rfind("SUMMARY:", 0) == 0) break;
        }
        return report;
    }
    return "";
}

std::string lastLines(const std::string& text, int count) {
    std::size_t at = text.size();
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i) at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

struct Child {
    std::uint32_t seed = 0;
    pid_t pid = -1;
    fs::path folder;
    SoakStatus* status = nullptr;
    std::uint32_t lastKeys = 0;
    std::chrono::steady_clock::time_point lastProgress;
};

std::string withOptions(const char* name, const char* ours) {
    const char* theirs = std::getenv(name);
    return (theirs && *theirs) ? std::string(theirs) + ":" + ours : std::string(ours);
}

bool startChild(Child& child, const fs::path& runFolder, const std::string& self) {
    child.folder = runFolder / ("seed-" + std::to_string(child.seed));
    copyGameData(child.folder / "game");
    fs::path statusPath = child.folder / "status";
    child.status = mapStatus(statusPath.string());
    if (!child.status) return false;
    std::string asan = withOptions("ASAN_OPTIONS", "exitcode=72");
    std::string ubsan = withOptions("UBSAN_OPTIONS", "exitcode=73:print_stacktrace=1:halt_on_error=1");
    std::string seedText = std::to_string(child.seed);
    std::string keysText = std::to_string(KeysPerSeed + newGameScript(child.seed).size());
    fs::path errorsPath = child.folder / "errors";
    fs::path gameFolder = child.folder / "game";
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // A child does not outlive a parent that was stopped (a time-out).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int nothing = open("/dev/null", O_WRONLY);
        if (errors < 0 || nothing < 0 || chdir(gameFolder.c_str()) != 0) _exit(HarnessErrorStatus);
        dup2(nothing, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        setenv("UBSAN_OPTIONS", ubsan.c_str(), 1);
        std::string statusText = statusPath.string();
        execl(self.c_str(), self.c_str(), "--child", seedText.c_str(), keysText.c_str(), statusText.c_str(), static_cast<char*>(nullptr));
        _exit(HarnessErrorStatus);
    }
    child.pid = pid;
    child.lastProgress = std::chrono::steady_clock::now();
    return true;
}

// What went wrong with a child that ended, or "" when it passed.
std::string judge(const Child& child, int waitStatus) {
    std::string errors = readText(child.folder / "errors");
    std::string report = sanitizerReport(errors);
    if (!report.empty()) return "sanitizer report:\n" + report;
    if (WIFSIGNALED(waitStatus)) {
        int signal = WTERMSIG(waitStatus);
        return "crashed with signal " + std::to_string(signal) + " (" + strsignal(signal) + ")" +
               (errors.empty() ? "" : "\n" + lastLines(errors, 20));
    }
    int code = WEXITSTATUS(waitStatus);
    switch (code) {
    case KeysUsedUpStatus:
        return "";
    case 1:
        // The game's own endings go through status 1 too; only those after
        // the start-up pass.
        return child.status->ticking.load() ? "" : std::string(child.status->reason);
    case InvariantBrokenStatus:
        return std::string("broken invariant: ") + child.status->reason;
    case AddressSanitizerStatus:
    case UndefinedBehaviourStatus:
        return "sanitizer status " + std::to_string(code) + "\n" + lastLines(errors, 30);
    case HarnessErrorStatus:
        return std::string("the soak could not run the seed: ") + child.status->reason;
    default:
        return "unexpected exit status " + std::to_string(code) + (errors.empty() ? "" : "\n" + lastLines(errors, 20));
    }
}

int runAllSeeds() {
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string pattern = (fs::temp_directory_path() / "skarn-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "soak: cannot make a scratch folder\n");
        return 1;
    }
    fs::path runFolder = pattern;
    unsigned jobs = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    if (const char* text = std::getenv("SKARN_SOAK_JOBS")) jobs = static_cast<unsigned>(std::max(1, std::atoi(text)));

    auto started = std::chrono::steady_clock::now();
    std::vector<Child> running;
    std::uint32_t nextSeed = 1;
    int failures = 0;
    int gameEndings = 0;
    unsigned long long totalKeys = 0;
    while (nextSeed <= static_cast<std::uint32_t>(SeedCount) || !running.empty()) {
        while (running.size() < jobs && nextSeed <= static_cast<std::uint32_t>(SeedCount)) {
            Child child;
            child.seed = nextSeed++;
            if (!startChild(child, runFolder, self)) {
                std::printf("soak failure: seed %u, after key 0: the child could not be started\n", child.seed);
                ++failures;
                continue;
            }
            running.push_back(child);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < running.size();) {
            Child& child = running[i];
            std::uint32_t keys = child.status->keysRead.load();
            if (keys != child.lastKeys) {
                child.lastKeys = keys;
                child.lastProgress = now;
            }
            int waitStatus = 0;
            std::string failure;
            bool ended = waitpid(child.pid, &waitStatus, WNOHANG) == child.pid;
            if (!ended && now - child.lastProgress > std::chrono::seconds(HangSeconds)) {
                kill(child.pid, SIGKILL);
                waitpid(child.pid, &waitStatus, 0);
                failure = "hang: no key read for " + std::to_string(HangSeconds) + " s";
                ended = true;
            } else if (ended) {
                failure = judge(child, waitStatus);
                if (failure.empty() && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 1) ++gameEndings;
            }
            if (!ended) {
                ++i;
                continue;
            }
            keys = child.status->keysRead.load();
            totalKeys += keys;
            if (!failure.empty()) {
                ++failures;
                std::printf("soak failure: seed %u, after key %u: %s\n", child.seed, keys, failure.c_str());
                std::printf("  rerun: SKARN_SOAK_SEED=%u SKARN_SOAK_KEYS=%u %s\n", child.seed, keys, self.c_str());
                std::fflush(stdout);
            }
            munmap(child.status, sizeof(SoakStatus));
            std::error_code ignored;
            fs::remove_all(child.folder, ignored);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::error_code ignored;
    fs::remove_all(runFolder, ignored);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: %d seeds, %llu keys read, %d ended by the game itself, %d failed, %.1f s\n", SeedCount,
                totalKeys, gameEndings, failures, seconds);
    return failures == 0 ? 0 : 1;
}

// ---- one seed in the foreground ----

fs::path foregroundFolder;

void showForegroundEnd() {
    std::printf("%s", memterm::screenText().c_str());
    std::printf("keys read: %zu\n", memterm::keysRead());
    if (status->reason[0])
        std::printf("soak: %s\n", status->reason);
    else if (keysWereUsedUp)
        std::printf("soak: the keys are used up, every invariant holds\n");
    else
        std::printf("soak: the game ended by itself\n");
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(foregroundFolder, ignored);
}

int runForeground(std::uint32_t seed, std::size_t keyLimit) {
    std::string pattern = (fs::temp_directory_path() / "skarn-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return HarnessErrorStatus;
    foregroundFolder = pattern;
    copyGameData(foregroundFolder);
    fs::current_path(foregroundFolder);
    inForeground = true;
    static SoakStatus local{};
    status = &local;
    std::atexit(showForegroundEnd);
    std::printf("soak: seed %u, up to key %zu\n", seed, keyLimit);
    runSeed(seed, keyLimit);
}

}  // namespace

int main(int argc, char** argv) {
    // The terminal's state is built before any exit handler is registered, so
    // that it outlives them.
    memterm::reset(80, 25);
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        status = mapStatus(argv[4]);
        if (!status) return HarnessErrorStatus;
        runSeed(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)), std::strtoul(argv[3], nullptr, 10));
    }
    if (const char* seedText = std::getenv("SKARN_SOAK_SEED")) {
        const auto seed = static_cast<std::uint32_t>(std::strtoul(seedText, nullptr, 10));
        std::size_t limit = KeysPerSeed + newGameScript(seed).size();
        if (const char* keysText = std::getenv("SKARN_SOAK_KEYS")) limit = std::strtoul(keysText, nullptr, 10);
        return runForeground(seed, limit);
    }
    return runAllSeeds();
}
