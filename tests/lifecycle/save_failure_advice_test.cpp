// What a failed save advises, for each cause and the limits the player set,
// and the failed save's lines in play that show it.
#include "lifecycle/save_failure_advice.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/output.h"
#include "core/startup.h"
#include "lifecycle/game_file_open.h"
#include "lifecycle/replacing_file.h"
#include "lifecycle/save_game.h"
#include "tests/lifecycle/save_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_terminal.h"

namespace {

using SaveFailureAdvice = SaveTest;

constexpr rlim_t NoFileSizeLimit = RLIM_INFINITY;

// Sets the soft and the hard limit, or ends the child.
void setLimit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit limit{soft, hard};
    if (::setrlimit(resource, &limit) != 0) std::_Exit(3);
}

// The figure every advice on the size of files gives: one that holds the
// largest save the game loads.
const std::string Figure = std::to_string(MaxPackedSaveSize / 1024);

// Each cause against the limits the player set and whether an earlier save
// is there to tell the size: the advice, word for word. In a child: the
// limits are the process's.
TEST_F(SaveFailureAdvice, EachCauseNamesWhatWouldLetTheSaveThrough) {
    const std::size_t kb = 100 * 1024;
    const struct {
        const char* what;
        int reason;
        bool earlierSave;
        int resource;  // the limit set, -1 for none
        rlim_t soft;
        rlim_t hard;
        std::string advice;
    } cases[] = {
        {"a file size limit, the save there", EFBIG, true, RLIMIT_FSIZE, kb, NoFileSizeLimit,
         "The save needs about 600 KB: raise ulimit -f to " + Figure + " or more."},
        {"a file size limit, a first save", EFBIG, false, RLIMIT_FSIZE, kb, NoFileSizeLimit,
         "The limit on the size of files is 100 KB: raise ulimit -f to " + Figure + " or more."},
        {"a file size limit that the hard one holds too", EFBIG, true, RLIMIT_FSIZE, kb, kb,
         "The save needs about 600 KB: raise ulimit -f to " + Figure +
             " or more from a new shell; this shell's hard limit is lower, and it cannot raise it."},
        {"a hard limit above the figure", EFBIG, false, RLIMIT_FSIZE, kb, MaxPackedSaveSize,
         "The limit on the size of files is 100 KB: raise ulimit -f to " + Figure + " or more."},
        {"a file size limit as high as any save", EFBIG, true, RLIMIT_FSIZE, MaxPackedSaveSize, NoFileSizeLimit, ""},
        {"no file size limit", EFBIG, true, -1, 0, 0, ""},
        {"a full disk, the save there", ENOSPC, true, -1, 0, 0, "The save needs about 600 KB free on its disk."},
        {"a full disk, a first save", ENOSPC, false, -1, 0, 0, "The save needs more room free on its disk."},
        {"a quota, the save there", EDQUOT, true, -1, 0, 0, "The save needs about 600 KB more of the disk quota."},
        {"a quota, a first save", EDQUOT, false, -1, 0, 0, "The save needs more of the disk quota."},
        {"no right to write", EACCES, true, -1, 0, 0, "The game needs the right to write in the folder of its saves."},
        {"an operation not permitted", EPERM, false, -1, 0, 0,
         "The game needs the right to write in the folder of its saves."},
        {"a read-only file system", EROFS, true, -1, 0, 0,
         "The folder of the game's saves is on a read-only file system."},
        {"a limit on open files", EMFILE, true, RLIMIT_NOFILE, 16, 16,
         "The game needs about 64 open files: raise ulimit -n to 64 or more."},
        {"open files used up under a high limit", EMFILE, true, RLIMIT_NOFILE, 1024, 1024, ""},
        {"the system's open files used up", ENFILE, true, -1, 0, 0,
         "The system has no open files left to give: other programs must close some."},
        {"a limit on the address space", ENOMEM, true, RLIMIT_AS, std::size_t{16} << 20, NoFileSizeLimit,
         "The game needs about 32 MB of address space: raise ulimit -v to 32768 or more."},
        {"a failing device", EIO, true, -1, 0, 0, ""},
        {"another player's file at the name", IsNotTheFileWritten, true, -1, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("Tess.shd");
        // About 600 KB, as a save of a new game.
        if (c.earlierSave) scratch->write("Tess.shd", std::string(590 * 1024, 's'));
        const ChildOutcome outcome = runInChild([&c] {
            if (c.resource >= 0) setLimit(c.resource, c.soft, c.hard);
            std::fputs(saveFailureAdvice("Tess.shd", c.reason).c_str(), stderr);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode;
        EXPECT_EQ(outcome.errors, c.advice);
    }
}

// The pages of the failed save's lines: the rows 20 and 21 of each, as
// printed in red under the failure's title.
std::vector<std::string> pagesShown() {
    std::vector<std::string> rows;
    for (const memterm::Print& print : memterm::printLog()) {
        const bool blank = print.text.find_first_not_of(' ') == std::string::npos;
        if ((print.y == 20 || print.y == 21) && !blank && memterm::printed(print.text, print.x, print.y, Red))
            rows.push_back(print.text);
    }
    return rows;
}

// A save command that fails in play shows, under "Saving failed, so the game
// goes on.", the failure and what would let it through, broken between
// words into lines of 80 columns on the message rows, a page of two rows at
// a time until space is pressed; the map's rows and the panel's stay as they
// were. A quota's refusal is no full disk.
TEST_F(SaveFailureAdvice, AFailedSaveInPlayShowsItsAdviceOnTheMessageRows) {
    const struct {
        const char* what;
        std::function<void()> fault;
        std::vector<std::string> rows;
        int spaces;
    } cases[] = {
        {"a file size limit",
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             setLimit(RLIMIT_FSIZE, 100 * 1024, RLIM_INFINITY);
         },
         {"Can't write Tess.shd.tmp: File too large",
          "The save needs about 100 KB: raise ulimit -f to " + Figure + " or more."},
         1},
        {"a file size limit that the hard one holds too",
         [] {
             std::signal(SIGXFSZ, SIG_IGN);
             setLimit(RLIMIT_FSIZE, 100 * 1024, 100 * 1024);
         },
         {"Can't write Tess.shd.tmp: File too large",
          "The save needs about 100 KB: raise ulimit -f to " + Figure + " or more from a new shell;",
          "this shell's hard limit is lower, and it cannot raise it."},
         2},
        {"a quota", [] { injectWriteFault(WriteFault::AfterBytes, 1000, EDQUOT); },
         {"Can't write Tess.shd.tmp: Disk quota exceeded", "The save needs about 100 KB more of the disk quota."},
         1},
        {"a full disk", [] { injectWriteFault(WriteFault::AfterBytes, 1000); },
         {"Can't write Tess.shd.tmp: No space left on device", "The save needs about 100 KB free on its disk."},
         1},
        {"a failing device", [] { injectWriteFault(WriteFault::Sync); },
         {"Can't write Tess.shd.tmp: Input/output error"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier save, whose size the advice gives.
        scratch->write("Tess.shd", std::string(1000, 's'));
        const ChildOutcome outcome = runInChild([&c] {
            memterm::reset();
            printTextAt("the map's last row", 0, 18, White);
            printTextAt("the panel's rule", 0, 22, White);
            memterm::pushKeys("y");
            for (int space = 0; space < c.spaces; ++space) memterm::pushKey(' ');
            c.fault();
            saveAndQuitCommand(player);
            std::string wrong;
            if (memterm::pendingKeys() != 0) wrong += "a page was not shown; ";
            if (!memterm::printed("Saving failed, so the game goes on. Press space.", 0, 19, Red))
                wrong += "no title; ";
            const std::vector<std::string> rows = pagesShown();
            if (rows != c.rows) {
                wrong += "rows shown:";
                for (const std::string& row : rows) wrong += " [" + row + "]";
            }
            for (const std::string& row : rows) {
                if (row.size() > 80) wrong += "a row longer than 80 columns; ";
            }
            if (memterm::textAt(0, 18, 18) != "the map's last row") wrong += "the map's row was overwritten; ";
            if (memterm::textAt(0, 22, 16) != "the panel's rule") wrong += "the panel's row was overwritten; ";
            for (int row = 19; row <= 21; ++row) {
                if (memterm::rowText(row) != std::string(80, ' ')) wrong += "a message row left written; ";
            }
            std::fputs(wrong.c_str(), stderr);
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.exitCode;
        EXPECT_EQ(outcome.errors, "");
    }
}

// The figure the game advises for the size of files is the one the README,
// the manual and the docs give, so that the advice and the words agree.
TEST(SaveFailureAdviceWords, TheReadmeTheManualAndTheDocsGiveTheFigureAdvised) {
    const std::string figure = "ulimit -f to " + Figure;
    for (const char* file : {"/README.md", "/data/Manual.txt", "/docs/memory.md", "/docs/signals.md"}) {
        std::ifstream in(std::string(SKARN_SOURCE_DIR) + file);
        ASSERT_TRUE(in) << file;
        std::ostringstream text;
        text << in.rdbuf();
        // The manual's lines may break anywhere between words.
        std::string flat = text.str();
        for (char& c : flat) {
            if (c == '\n') c = ' ';
        }
        EXPECT_NE(flat.find(figure), std::string::npos) << file << " does not give \"" << figure << "\"";
    }
}

}  // namespace
