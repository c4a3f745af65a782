// skarn_install_check folder DIR
//   Prints why DIR, with the Saves folder in it, would not serve a game
//   installed for a game group: the game's own check, for a binary of
//   root's and the group Saves has. Prints nothing when it would serve.
// skarn_install_check locks DIR
//   Prints the name of every entry of DIR that a lock is held on, one a
//   line (a control character in it as '?'), whatever its name or count
//   of links, by the rule of lock_evidence.cpp.
// skarn_install_check games DIR
//   Prints one line for every game of DIR it finds, then one for each
//   held lock whose holder it cannot find, then what it may not look at
//   (see printGames).
// skarn_install_check bindings FILE
//   Prints FILE where it is a plain file that the game, playing its
//   owner's name, would pass over as a player's own key bindings because
//   others may change it (core/orders_file_rule.h); nothing where they may not
//   or nothing stands there.
// skarn_install_check sight
//   Prints one line on why not every process of the system is in sight
//   of the check (a process namespace of its own, say); nothing when each
//   is.
// Exits 0 when it could answer, 1 with a message on standard error when
// it could not.
//
// Tests put the answers of other machines in front of the check; an
// install never sets these:
//   SKARN_INSTALL_CHECK_LOCK_TABLE   a file read in place of /proc/locks
//   SKARN_INSTALL_CHECK_MOUNT_TABLE  a file read in place of /proc/self/mountinfo
//   SKARN_INSTALL_CHECK_UNREADABLE   /proc paths (/proc/PID/cwd, exe, fd,
//                                    /proc/self/ns/pid), split by spaces,
//                                    that read as if permission were denied

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/orders_file_rule.h"
#include "tools/install_check/finder.h"

namespace {

// The game's binary as the install names it (cmake/install_layout.cmake).
constexpr const char* GameBinaryName = "skarn";

int refuseToAnswer(const std::string& text) {
    std::fprintf(stderr, "skarn_install_check: %s\n", text.c_str());
    return 1;
}

int printFolderRefusal(const std::string& path) {
    std::string refusal, error;
    if (!gameGroupRefusalOf(path, refusal, error)) return refuseToAnswer(error);
    if (!refusal.empty()) std::printf("%s\n", refusal.c_str());
    return 0;
}

int printHeldLocks(const std::string& path) {
    Findings findings;
    std::string error;
    if (!find(path, findings, error)) return refuseToAnswer(error);
    std::vector<std::string> held;
    for (const FileId& id : findings.held.held) {
        const std::vector<std::string>& names = findings.folder.entries.at(id);
        held.insert(held.end(), names.begin(), names.end());
    }
    std::sort(held.begin(), held.end());
    for (const std::string& name : held) std::printf("%s\n", oneLine(name).c_str());
    return 0;
}

// A list of words as a reader says it: "a", "a and b", "a, b and c", or
// "or" for the last.
std::string spoken(const std::vector<std::string>& words, const char* last = " and ") {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return text;
}

// "USER, process PID (COMMAND)".
std::string processName(const Process& process) {
    std::string name = process.user + ", process " + std::to_string(process.pid);
    if (!process.command.empty()) name += " (" + shown(process.command) + ")";
    return name;
}

// What of the process may not be read, as a line ends: "its working folder
// and binary may not be read (Permission denied)".
std::string unreadText(const Process& process) {
    std::vector<std::string> unread(process.unread.begin(), process.unread.end());
    unread.erase(std::unique(unread.begin(), unread.end()), unread.end());
    return "its " + spoken(unread) + " may not be read (" + std::strerror(process.denial) + ")";
}

// Whether a process out of sight can still be told to be a game: its
// command is the game's, or it was started with "-name".
bool toldToBeAGame(const Process& process) {
    return process.command == GameBinaryName || !process.playing.empty();
}

// Lines in this order, so that the install can tell them apart:
// - each game in sight, one that works in the folder (runsInFolder) or has
//   open a file of it that a lock is held on, lock files under any name
//   included: "USER, process PID (COMMAND)" and, where known, ", playing
//   NAME" (from the NAME.shd.lock it holds, else its "-name NAME"), ",
//   entering the hall of fame" (scores.lock) and ", holding FILE";
// - each held file of the folder whose holder is not in sight: "A lock on
//   FILE, held by no process in sight", with the process the kernel's
//   table says took it, named where it is one out of sight;
// - then the lines that begin with "Out of sight: ", which no line above
//   can: first each process the check may not look at that can be told to
//   be a game, then the others, one line for them all where they are
//   many. No process is named twice.
int printGames(const std::string& path) {
    Findings findings;
    std::string error;
    if (!find(path, findings, error)) return refuseToAnswer(error);
    for (const Process& process : findings.games) {
        std::string line = processName(process);
        std::string playing, others;
        bool scores = false;
        for (const std::string& name : process.held) {
            if (name == "scores.lock") {
                scores = true;
            } else if (name.ends_with(".shd.lock") && name.size() > 9 && playing.empty()) {
                playing = name.substr(0, name.size() - 9);
            } else {
                others += ", holding " + shown(name);
            }
        }
        if (playing.empty()) playing = process.playing;
        if (!playing.empty()) line += ", playing " + shown(playing);
        if (scores) line += ", entering the hall of fame";
        std::printf("%s%s\n", line.c_str(), others.c_str());
    }
    std::map<long, const Process*> unseen;
    for (const Process& process : findings.unseen) unseen[process.pid] = &process;
    for (const auto& [id, taker] : findings.held.outOfSight) {
        std::string line = "A lock on " + shown(heldFileName(findings.folder, id, {})) + ", held by no process in sight";
        const auto tied = unseen.find(taker);
        if (tied != unseen.end()) {
            line += ": " + processName(*tied->second) + " took it; " + unreadText(*tied->second);
            unseen.erase(tied);
        } else if (taker > 0) {
            line += " (process " + std::to_string(taker) + " took it)";
        }
        std::printf("%s\n", line.c_str());
    }
    std::vector<const Process*> rest;
    for (const auto& [pid, process] : unseen) {
        if (!toldToBeAGame(*process)) {
            rest.push_back(process);
            continue;
        }
        const std::string playing = process->playing.empty() ? "" : ", playing " + shown(process->playing);
        std::printf("Out of sight: %s%s: %s\n", processName(*process).c_str(), playing.c_str(),
                    unreadText(*process).c_str());
    }
    // A few are named each; many (a container's root without CAP_SYS_PTRACE
    // sees every process so) in one line.
    constexpr std::size_t RestNamedEach = 3;
    if (rest.size() <= RestNamedEach) {
        for (const Process* process : rest)
            std::printf("Out of sight: %s: %s\n", processName(*process).c_str(), unreadText(*process).c_str());
    } else {
        std::vector<std::string> users, unread;
        for (const Process* process : rest) users.push_back(process->user);
        std::sort(users.begin(), users.end());
        users.erase(std::unique(users.begin(), users.end()), users.end());
        for (const char* what : {"working folder", "binary", "open files"})
            if (std::any_of(rest.begin(), rest.end(), [what](const Process* process) {
                    return std::find(process->unread.begin(), process->unread.end(), what) != process->unread.end();
                }))
                unread.push_back(what);
        constexpr std::size_t UsersNamed = 4;
        if (users.size() > UsersNamed + 1) {
            const std::size_t others = users.size() - UsersNamed;
            users.resize(UsersNamed);
            users.push_back(std::to_string(others) + " other users");
        }
        std::printf("Out of sight: %zu other processes, of %s, whose %s may not be read (%s)\n", rest.size(),
                    spoken(users).c_str(), spoken(unread, " or ").c_str(), std::strerror(rest.front()->denial));
    }
    return 0;
}

int printChangeableBindings(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ELOOP)) return 0;
    if (fd < 0) return refuseToAnswer(std::string("Can't open ") + path + ": " + std::strerror(errno));
    struct stat info {};
    const bool looked = ::fstat(fd, &info) == 0;
    const int error = errno;
    const bool listed = looked && S_ISREG(info.st_mode) && othersMayChangeFile(fd, info);
    ::close(fd);
    if (!looked) return refuseToAnswer(std::string("Can't look at ") + path + ": " + std::strerror(error));
    if (listed) std::printf("%s\n", path);
    return 0;
}

int printSight() {
    switch (processesInSight()) {
        case Sight::Every: break;
        case Sight::OwnNamespace:
            std::printf("This runs in a process namespace of its own (a container's): the processes of the host "
                        "and of other containers are out of its sight.\n");
            break;
        case Sight::SomeHidden:
            std::printf("/proc shows only some of the processes here (it hides those of other users).\n");
            break;
        case Sight::CouldNotTell:
            std::printf("Whether every process is in sight could not be told: /proc shows no kernel thread, and "
                        "/proc/self/ns/pid may not be read.\n");
            break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "folder") == 0) return printFolderRefusal(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "locks") == 0) return printHeldLocks(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "games") == 0) return printGames(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "bindings") == 0) return printChangeableBindings(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "sight") == 0) return printSight();
    return refuseToAnswer("usage: skarn_install_check folder DIR | locks DIR | games DIR | bindings FILE | sight");
}
