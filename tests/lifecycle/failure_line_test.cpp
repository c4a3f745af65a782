// The line that says a file of the game could not be read, written, opened
// or renamed fits the 80 columns of a row, and a path too long for it gives
// up its front: the reason stays whole, and so does the end of the file's
// name, which tells the operator which file it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lifecycle/game_file_open.h"

namespace failure_line_test {

// A long "-name" argument: his Data/ folder keeps it whole.
const std::string LongName = "Hallvard-the-Unwilling-of-the-Northern-Slopes";

// Thirty letters of two bytes each ("\xc3\xa4"): a path of them is cut
// where the second byte of one would come first.
std::string twoByteLetters() {
    std::string letters;
    for (int i = 0; i < 30; ++i) letters += "\xc3\xa4";
    return letters;
}
const std::string TwoByteLetters = twoByteLetters();

struct Failure {
    const char* what;
    const char* verb;
    std::string path;
    int error;
    std::string reasonText;
    const char* expected;  // nullptr: only the rules below are checked
};

TEST(FailureLine, FitsARowAndKeepsTheReasonAndTheEndOfTheFileName) {
    const Failure failures[] = {
        {"a short path", "write", "Hal.shd.tmp", ENOSPC, "No space left on device",
         "Can't write Hal.shd.tmp: No space left on device"},
        {"80 columns exactly", "write", std::string(50 - 8, 'a') + ".shd.tmp", EFBIG, "File too large", nullptr},
        {"a long name's file being written", "write", LongName + ".shd.tmp", EFBIG, "File too large",
         "Can't write ...vard-the-Unwilling-of-the-Northern-Slopes.shd.tmp: File too large"},
        {"a named player's own file", "read", "Data/" + LongName + "/Keybindings.txt", EACCES, "Permission denied",
         "Can't read ...nwilling-of-the-Northern-Slopes/Keybindings.txt: Permission denied"},
        {"a long path and a reason of the game's own", "read", "Data/" + LongName + "/Keybindings.txt", IsASymbolicLink,
         "Is a symbolic link", nullptr},
        {"a long path and a long reason", "rename", std::string(60, 'b') + ".shd.tmp", ESHUTDOWN,
         std::strerror(ESHUTDOWN), nullptr},
        // A letter of two bytes is kept whole or left out, never cut in two.
        {"a name of letters of several bytes", "write", "Data/" + TwoByteLetters + "/post-mortem.txt", EFBIG,
         "File too large", nullptr},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.what);
        const std::string line = fileFailureText(failure.verb, failure.path, failure.error);
        if (failure.expected != nullptr) {
            EXPECT_EQ(line, failure.expected);
        }
        EXPECT_LE(line.size(), 80u) << line;
        const std::string front = std::string("Can't ") + failure.verb + " ";
        const std::string back = ": " + failure.reasonText;
        ASSERT_GE(line.size(), front.size() + back.size()) << line;
        EXPECT_EQ(line.substr(0, front.size()), front) << line;
        EXPECT_EQ(line.substr(line.size() - back.size()), back) << line;
        // The path, whole, or "..." and its end, at least its file's ending.
        const std::string shown = line.substr(front.size(), line.size() - front.size() - back.size());
        if (front.size() + failure.path.size() + back.size() <= 80) {
            EXPECT_EQ(shown, failure.path);
        } else {
            ASSERT_EQ(shown.substr(0, 3), "...") << line;
            const std::string end = shown.substr(3);
            EXPECT_EQ(failure.path.substr(failure.path.size() - end.size()), end) << line;
            EXPECT_GE(end.size(), std::strlen(".shd.tmp")) << line;
            EXPECT_NE(static_cast<unsigned char>(end[0]) & 0xC0, 0x80) << "a letter cut in two: " << line;
        }
    }
}

}  // namespace failure_line_test
