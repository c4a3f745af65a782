// A shared game folder and what one player can plant in it for another's
// game: a link, a FIFO or a folder at the name of a file the game writes
// there, or a link swapped in while it writes. The game writes only into
// plain files it made itself, never through a link and never outside the
// folder; a lock file that is not the folder's plain file refuses its name;
// and a load refused after the name was claimed leaves the name free.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/output.h"
#include "lifecycle/file_lock.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/hall_of_fame_entry.h"
#include "lifecycle/name_claim.h"
#include "lifecycle/post_mortem.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"
#include "tests/lifecycle/end_of_game_fixture.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/memory_terminal.h"

namespace planted_files_tests {

namespace fs = std::filesystem;

// A folder beside the game folder with a player's own file in it, which a
// link planted in the game folder may lead to.
class OutsideFolder {
public:
    static constexpr const char* PrivateText = "a letter nobody else may read\n";
    static constexpr mode_t PrivateMode = 0640;

    OutsideFolder() {
        std::string pattern = (fs::temp_directory_path() / "skarn-outside-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make the outside folder");
        path_ = pattern;
        writeFileBytes(privateFile(), std::vector<std::uint8_t>(PrivateText, PrivateText + std::strlen(PrivateText)));
        if (::chmod(privateFile().c_str(), PrivateMode) != 0) throw std::runtime_error("cannot narrow the file");
    }
    ~OutsideFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    OutsideFolder(const OutsideFolder&) = delete;
    OutsideFolder& operator=(const OutsideFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string privateFile() const { return path_ + "/private"; }
    // Where a dangling link leads: a write through it would make the file.
    std::string missingFile() const { return path_ + "/missing"; }

    // Checks that nothing of the folder was written, made or changed.
    void expectUntouched() const {
        const std::vector<std::uint8_t> bytes = readFileBytes(privateFile());
        EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == PrivateText)
            << "the outside file was written: it holds " << bytes.size() << " bytes";
        struct stat info {};
        ASSERT_EQ(::lstat(privateFile().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, PrivateMode) << "the outside file's mode was changed";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"private"}) << "a file was made outside the game folder";
    }

private:
    std::string path_;
};

enum class Plant { LinkToOutsideFile, DanglingLink, Fifo, EmptyFolder, FolderWithAFile, PlainFile };

struct PlantKind {
    Plant plant;
    const char* what;
};

constexpr PlantKind Plants[] = {
    {Plant::LinkToOutsideFile, "a link to a file outside the folder"},
    {Plant::DanglingLink, "a dangling link"},
    {Plant::Fifo, "a FIFO"},
    {Plant::EmptyFolder, "an empty folder"},
    {Plant::FolderWithAFile, "a folder with a file in it"},
    {Plant::PlainFile, "a plain file of another player"},
};

void plant(Plant kind, const std::string& at, const OutsideFolder& outside) {
    int made = 0;
    switch (kind) {
        case Plant::LinkToOutsideFile: made = ::symlink(outside.privateFile().c_str(), at.c_str()); break;
        case Plant::DanglingLink: made = ::symlink(outside.missingFile().c_str(), at.c_str()); break;
        case Plant::Fifo: made = ::mkfifo(at.c_str(), 0666); break;
        case Plant::EmptyFolder: made = ::mkdir(at.c_str(), 0777); break;
        case Plant::FolderWithAFile:
            made = ::mkdir(at.c_str(), 0777);
            writeFileBytes(at + "/inside", {'x'});
            break;
        case Plant::PlainFile: writeFileBytes(at, {'o', 'l', 'd'}); break;
    }
    if (made != 0) throw std::runtime_error("cannot plant at " + at + ": " + std::strerror(errno));
}

// What stands at a name, as the file system shows it without following a
// link: enough to tell whether a planted thing was changed.
std::string standingAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "nothing";
    if (S_ISLNK(info.st_mode)) {
        std::error_code ignored;
        return "a link to " + fs::read_symlink(path, ignored).string();
    }
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISDIR(info.st_mode)) {
        std::string text = "a folder of";
        for (const auto& entry : fs::directory_iterator(path)) text += " " + entry.path().filename().string();
        return text;
    }
    if (S_ISREG(info.st_mode)) {
        const std::vector<std::uint8_t> bytes = readFileBytes(path);
        return "a plain file of " + std::to_string(bytes.size()) + " bytes";
    }
    return "something else";
}

// What standingAt shows of a planted thing that nobody changed.
std::string asPlanted(Plant kind, const OutsideFolder& outside) {
    switch (kind) {
        case Plant::LinkToOutsideFile: return "a link to " + outside.privateFile();
        case Plant::DanglingLink: return "a link to " + outside.missingFile();
        case Plant::Fifo: return "a FIFO";
        case Plant::EmptyFolder: return "a folder of";
        case Plant::FolderWithAFile: return "a folder of inside";
        case Plant::PlainFile: return "a plain file of 3 bytes";
    }
    return "?";
}

bool plainFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

ScoreEntry scoreRow(int score) {
    ScoreEntry entry;
    entry.score = score;
    entry.level = 3;
    entry.floorNumber = 2;
    std::strcpy(entry.name, "Kay");
    std::strcpy(entry.deathText, "He froze to death.");
    std::strcpy(entry.race, "human");
    std::strcpy(entry.training, "archer");
    entry.used = 1;
    return entry;
}

const char* recordWord(ScoreRecord record) {
    switch (record) {
        case ScoreRecord::Entered: return "entered";
        case ScoreRecord::TooLow: return "too low";
        case ScoreRecord::NotMade: return "not made";
        case ScoreRecord::NotWritten: return "not written";
    }
    return "?";
}

constexpr const char* PostMortemName = "Tess's post-mortem (5.Mar.2011 0907).txt";
constexpr const char* NextPostMortemName = "Tess's post-mortem (5.Mar.2011 0907) 2.txt";

class PlantedFiles : public EndOfGameTest {};

// Every file a game writes in the folder, each with something planted at its
// name before the write; the save's temporary file is planted while the
// game plays, after it claimed its name, as a co-player would. The outside
// file keeps its bytes and mode, nothing is made outside the folder, the
// game writes only a plain file of its own (a temporary's planted thing is
// removed first; a post-mortem goes to the next free name), or refuses the
// write the way a full disk does, or refuses the lock; nothing waits.
TEST_F(PlantedFiles, NoPlantedThingIsWrittenThroughOrFollowedOut) {
    const std::string oldSave = "an old save";
    struct Written {
        const char* what;
        std::string plantedAt;
        // In the test before the plant.
        std::function<void()> prepare;
        // In a child of its own: plants (through the function given) and
        // writes; answers what came of the write.
        std::function<std::string(const std::function<void()>& plantIt)> write;
        // The answer for the planted kind.
        std::function<std::string(Plant)> expected;
        // Where the game's own file is after the write; "" for a lock.
        std::string gamesFile;
        // Whether the planted thing may be gone: a temporary's is removed
        // before the game makes its own.
        bool removesPlant;
    };
    const auto temporaryOutcome = [](const char* written, const char* refused) {
        return [written, refused](Plant p) { return std::string(p == Plant::FolderWithAFile ? refused : written); };
    };
    const auto lockOutcome = [](const char* taken, std::string lock) {
        return [taken, lock](Plant p) -> std::string {
            switch (p) {
                case Plant::PlainFile: return taken;
                case Plant::Fifo: return "Can't open " + lock + ": Is a FIFO";
                case Plant::EmptyFolder:
                case Plant::FolderWithAFile: return "Can't open " + lock + ": Is a directory";
                default: return "Can't open " + lock + ": Is a symbolic link";
            }
        };
    };
    const auto postMortem = [](const std::function<void()>& plantIt) {
        plantIt();
        writePostMortem("He froze to death.", 0);
        return std::string("done");
    };
    const std::vector<Written> written = {
        {"the save's temporary file", "Kay.shd.tmp", [&] { scratch->write("Kay.shd", oldSave); },
         [](const std::function<void()>& plantIt) {
             SaveTest::makeSmallGame();
             saveName = "Kay";
             if (!claimPlayerName("Kay")) return std::string("the name was refused");
             plantIt();
             return std::string(writeSave() ? "saved" : "not saved");
         },
         temporaryOutcome("saved", "not saved"), "Kay.shd", true},
        {"the hall of fame's temporary file", "scores.shd.tmp",
         [] {
             hallOfFame[0] = scoreRow(90);
             ASSERT_TRUE(saveHallOfFame());
         },
         [](const std::function<void()>& plantIt) {
             plantIt();
             return std::string(recordWord(recordScore(scoreRow(50))));
         },
         temporaryOutcome("entered", "not written"), ScoresFileName, true},
        {"the post-mortem in Mortems", std::string("Mortems/") + PostMortemName,
         [] { fs::create_directory("Mortems"); },
         postMortem, [](Plant) { return "done"; }, std::string("Mortems/") + NextPostMortemName, false},
        {"a named player's post-mortem", std::string("Data/Kay/") + PostMortemName,
         [] {
             fs::create_directories("Data/Kay");
             programArgs = {"-name", "Kay"};
         },
         postMortem, [](Plant) { return "done"; }, std::string("Data/Kay/") + NextPostMortemName, false},
        {"the name's lock file", "Kay.shd.lock", [] {},
         [](const std::function<void()>& plantIt) {
             plantIt();
             return claimPlayerName("Kay") ? std::string("claimed") : nameRefusalText("Kay");
         },
         lockOutcome("claimed", "Kay.shd.lock"), "", false},
        {"the hall of fame's lock file", ScoresLockFileName, [] {},
         [](const std::function<void()>& plantIt) {
             plantIt();
             return std::string(recordWord(recordScore(scoreRow(50))));
         },
         [](Plant p) { return std::string(p == Plant::PlainFile ? "entered" : "not made"); }, "", false},
    };
    for (const Written& file : written) {
        for (const PlantKind& kind : Plants) {
            SCOPED_TRACE(std::string(file.what) + " with " + kind.what + " at its name");
            // A fresh game folder and game for every case.
            scratch.reset();
            SetUp();
            const OutsideFolder outside;
            file.prepare();
            const std::vector<std::uint8_t> gamesFileBefore =
                file.gamesFile.empty() ? std::vector<std::uint8_t>{} : readFileBytes(file.gamesFile);
            const ChildOutcome outcome = runInChild([&] {
                const std::string answer = file.write([&] { plant(kind.plant, file.plantedAt, outside); });
                std::fputs(answer.c_str(), stderr);
            });
            EXPECT_TRUE(outcome.exited) << outcome.errors;
            EXPECT_EQ(outcome.errors, file.expected(kind.plant));
            outside.expectUntouched();

            // A plain file planted is always written over or taken.
            const bool wrote = outcome.errors == file.expected(Plant::PlainFile);
            const std::string planted = standingAt(file.plantedAt);
            if (file.removesPlant && wrote) {
                EXPECT_EQ(planted, "nothing") << "the game's temporary file was left";
            } else {
                EXPECT_EQ(planted, asPlanted(kind.plant, outside)) << "the planted thing was changed";
            }
            if (!file.gamesFile.empty()) {
                EXPECT_TRUE(plainFile(file.gamesFile)) << file.gamesFile << " is " << standingAt(file.gamesFile);
                const std::vector<std::uint8_t> after = readFileBytes(file.gamesFile);
                if (!file.removesPlant) {
                    // The same game as the child's: this process's state is
                    // the one the child started from.
                    EXPECT_TRUE(text(after) == composePostMortem(player, "He froze to death.", 0))
                        << "the post-mortem is not whole: " << after.size() << " bytes";
                } else if (wrote) {
                    EXPECT_NE(after, gamesFileBefore);
                } else {
                    EXPECT_EQ(after, gamesFileBefore) << "a refused write changed the old file";
                }
            }
        }
    }
}

// A temporary file that another player renames away and replaces by a link
// (or a file of his own) after the game wrote it: the game finds that the
// name no longer holds its file and fails the write, so the link never
// becomes the save, and the old save stays.
TEST_F(PlantedFiles, ATemporaryFileSwappedBeforeItsRenameIsNotPutInPlace) {
    const OutsideFolder outside;
    for (const Plant kind : {Plant::LinkToOutsideFile, Plant::PlainFile}) {
        SCOPED_TRACE(kind == Plant::PlainFile ? "a plain file" : "a link");
        scratch->write("Kay.shd", std::string("an old save"));
        ReplacingFile file("Kay.shd");
        const std::string bytes = "the new save";
        ASSERT_TRUE(file.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_EQ(::rename("Kay.shd.tmp", "Moved.tmp"), 0);
        plant(kind, "Kay.shd.tmp", outside);
        const std::string planted = standingAt("Kay.shd.tmp");
        EXPECT_FALSE(file.commit());
        EXPECT_TRUE(plainFile("Kay.shd"));
        EXPECT_EQ(text(readFileBytes("Kay.shd")), "an old save");
        EXPECT_EQ(standingAt("Kay.shd.tmp"), planted) << "the game removed or renamed what is not its own";
        outside.expectUntouched();
        fs::remove("Kay.shd.tmp");
        fs::remove("Moved.tmp");
    }
}

// A replacement dropped without a commit (a save given up half way) removes
// the temporary file it made and nothing else: a thing another player put
// at the temporary's name while the replacement was alive, after taking the
// game's file away, is still there and unchanged once the replacement is
// gone, and so are the old file and the outside file.
TEST_F(PlantedFiles, AReplacementDroppedWithoutACommitLeavesWhatWasPlantedAtItsTemporary) {
    const OutsideFolder outside;
    for (const PlantKind& kind : Plants) {
        SCOPED_TRACE(kind.what);
        scratch->write("Kay.shd", std::string("an old save"));
        std::string planted;
        {
            ReplacingFile file("Kay.shd");
            const std::string bytes = "the new save";
            ASSERT_TRUE(file.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            ASSERT_EQ(::rename("Kay.shd.tmp", "Moved.tmp"), 0);
            plant(kind.plant, "Kay.shd.tmp", outside);
            planted = standingAt("Kay.shd.tmp");
            ASSERT_EQ(planted, asPlanted(kind.plant, outside));
        }
        EXPECT_EQ(standingAt("Kay.shd.tmp"), planted) << "the replacement removed what is not its own";
        if (kind.plant == Plant::PlainFile) {
            EXPECT_EQ(text(readFileBytes("Kay.shd.tmp")), "old");
        }
        EXPECT_EQ(text(readFileBytes("Kay.shd")), "an old save");
        outside.expectUntouched();
        fs::remove_all("Kay.shd.tmp");
        fs::remove("Moved.tmp");
    }
}

// A post-mortem folder that is a link (to a folder outside the game folder)
// takes no post-mortem: it would be written outside.
TEST_F(PlantedFiles, APostMortemFolderThatIsALinkTakesNoPostMortem) {
    const OutsideFolder outside;
    const struct {
        const char* what;
        std::vector<const char*> programArgs;
        std::function<void()> make;
    } cases[] = {
        {"Mortems", {"Noargs"}, [&] { ASSERT_EQ(::symlink(outside.path().c_str(), "Mortems"), 0); }},
        {"Data", {"-name", "Kay"},
         [&] {
             fs::create_directory(outside.path() + "/Kay");
             ASSERT_EQ(::symlink(outside.path().c_str(), "Data"), 0);
         }},
        {"Data/Kay", {"-name", "Kay"},
         [&] {
             fs::create_directory("Data");
             ASSERT_EQ(::symlink(outside.path().c_str(), "Data/Kay"), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programArgs = c.programArgs;
        c.make();
        writePostMortem("He froze to death.", 0);
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(outside.path()))
            names.push_back(entry.path().lexically_relative(outside.path()).string());
        std::sort(names.begin(), names.end());
        const std::vector<std::string> expected =
            fs::exists(outside.path() + "/Kay") ? std::vector<std::string>{"Kay", "private"}
                                                : std::vector<std::string>{"private"};
        EXPECT_EQ(names, expected) << "a post-mortem was written outside the game folder";
        fs::remove("Mortems");
        fs::remove_all("Data");
        fs::remove_all(outside.path() + "/Kay");
    }
}

// Two post-mortems of one name and minute (two games of one character
// name ending together): the second goes to the next free name, both
// whole; with every name taken up to the last one tried, none is written,
// none of them is changed and the game says why.
TEST_F(PlantedFiles, APostMortemWhoseNameIsTakenGoesToTheNextFreeName) {
    fs::create_directory("Mortems");
    writePostMortem("He froze to death.", 0);
    writePostMortem("He froze to death.", 0);
    writePostMortem("He froze to death.", 0);
    const std::string first = text(readFileBytes(std::string("Mortems/") + PostMortemName));
    EXPECT_TRUE(first == composePostMortem(player, "He froze to death.", 0))
        << "not whole: " << first.size() << " bytes";
    EXPECT_EQ(text(readFileBytes(std::string("Mortems/") + NextPostMortemName)), first);
    EXPECT_EQ(text(readFileBytes("Mortems/Tess's post-mortem (5.Mar.2011 0907) 3.txt")), first);

    // The names a game tries: the plain one, then " 2" up to " 99". With
    // all but the last taken, the post-mortem goes to the last; with the
    // last taken too, it goes nowhere.
    const std::string last = "Mortems/Tess's post-mortem (5.Mar.2011 0907) 99.txt";
    for (const int lastTaken : {98, 99}) {
        SCOPED_TRACE("taken up to " + std::to_string(lastTaken));
        fs::remove_all("Mortems");
        fs::create_directory("Mortems");
        scratch->write(std::string("Mortems/") + PostMortemName, std::string("old"));
        for (int number = 2; number <= lastTaken; ++number)
            scratch->write("Mortems/Tess's post-mortem (5.Mar.2011 0907) " + std::to_string(number) + ".txt",
                           std::string("old"));
        EXPECT_EQ(writePostMortem("He froze to death.", 0),
                  lastTaken < 99 ? "" : fileFailureText("write", std::string("Mortems/") + PostMortemName, EEXIST));
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator("Mortems")) {
            ++files;
            if (entry.path() == last && lastTaken < 99) continue;
            EXPECT_EQ(text(readFileBytes(entry.path().string())), "old") << entry.path();
        }
        EXPECT_EQ(files, 99u);
        if (lastTaken < 99) {
            EXPECT_EQ(text(readFileBytes(last)), first) << "the post-mortem is not at the last name";
        }
    }
}

// Everything that keeps a name's lock file from serving refuses the name
// with the file and the reason, before the game would play beside another
// one of the name; only a folder that lets no file be made at all (nor a
// save, then) leaves the name free. Nothing planted is removed.
TEST_F(PlantedFiles, ANameWhoseLockFileCannotServeIsRefusedWithTheReason) {
    const OutsideFolder outside;
    const auto planting = [&outside](Plant kind) {
        return [kind, &outside](const std::string& lock) { plant(kind, lock, outside); };
    };
    const auto creating = [](int error) {
        return [error](const std::string& lock) { injectCreateFault(lock, error); };
    };
    const struct {
        const char* what;
        std::function<void(const std::string& lock)> make;
        const char* reason;  // null: the name counts as free
    } cases[] = {
        {"a link to a file outside the folder", planting(Plant::LinkToOutsideFile), "Is a symbolic link"},
        {"a dangling link", planting(Plant::DanglingLink), "Is a symbolic link"},
        {"a FIFO", planting(Plant::Fifo), "Is a FIFO"},
        {"a folder", planting(Plant::EmptyFolder), "Is a directory"},
        {"a file this player may not read",
         [](const std::string& lock) {
             writeFileBytes(lock, {});
             injectOpenFault(lock, EACCES);
         },
         "Permission denied"},
        {"a full disk", creating(ENOSPC), "No space left on device"},
        {"a failing device", creating(EIO), "Input/output error"},
        {"a name that is there for every make and gone for every open",
         [](const std::string& lock) {
             injectOpenFault(lock, ENOENT);
             injectCreateFault(lock, EEXIST);
         },
         "No such file or directory"},
        {"a read-only file system", creating(EROFS), nullptr},
        {"a folder this player may not write in", creating(EACCES), nullptr},
        {"a folder that takes no new files", creating(EPERM), nullptr},
    };
    char letter = 'a';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A name of its own, of the longest a name has: the claims of this
        // process outlive a case.
        const std::string name = std::string("Lockcase") + letter++;
        c.make(nameLockPath(name));
        const std::string planted = standingAt(nameLockPath(name));
        const std::string answer = claimPlayerName(name) ? "claimed" : nameRefusalText(name);
        EXPECT_EQ(answer, c.reason ? "Can't open " + name + ".shd.lock: " + c.reason : "claimed");
        EXPECT_LE(answer.size(), 80u);
        EXPECT_EQ(standingAt(nameLockPath(name)), planted);
        clearOpenFaults();
    }
    outside.expectUntouched();
}

// A load that the game refuses after it claimed the name (here something of
// the save's name that is no save: a folder) gives the name back: the
// player can load or play it later, and so can another player.
TEST_F(PlantedFiles, ALoadRefusedAfterTheClaimLeavesTheNameFree) {
    fs::create_directory("Vacant.shd");
    programArgs = {"Noargs"};
    memterm::pushKey('k');
    EXPECT_FALSE(loadGame("Vacant"));
    const std::string text = "Can't read Vacant.shd: Is a directory";
    EXPECT_TRUE(memterm::printed(text, centredColumn(text), 5, Red));
    EXPECT_EQ(saveName, "");
    // Another game's claim: an open of the lock file of its own.
    const int lock = takeFileLock(nameLockPath("Vacant"), 0);
    EXPECT_GE(lock, 0) << "the refused load kept the name";
    releaseFileLock(lock);
}

}  // namespace planted_files_tests
