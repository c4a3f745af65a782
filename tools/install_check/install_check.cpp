// skarn_install_check folder DIR
//   Prints why DIR, with the Saves folder in it, would not serve a game
//   installed for a game group: the game's own check, for a binary of
//   root's and the group Saves has. Prints nothing when it would serve.
// skarn_install_check locks DIR
//   Prints the name of every entry of DIR that a lock is held on, one a
//   line (a control character in it as '?'), whatever its name or count
//   of links, by the rule of lock_evidence.cpp.
// skarn_install_check games DIR
//   Prints one item for every game of DIR it finds, then one for each
//   held lock whose holder it cannot find, then what it may not look at
//   (see printGames), each in lines of 78 columns, its lines after the
//   first indented by two spaces.
// skarn_install_check player-folder DIR
//   Prints one item for each file in DIR, a player's own Data/NAME/ (the
//   player being its owner), that the operator must look at by the game's
//   rule of whose files may give a player's game its orders
//   (core/orders_file_rule.h): see printPlayerFolder.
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

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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
#include "tools/install_check/report_text.h"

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

// The width of the items of "games": the install indents each by two.
constexpr std::size_t GamesWidth = 78;
constexpr const char* GamesIndent = "  ";

// "USER, process PID (COMMAND)".
void addProcess(ReportLine& line, const Process& process) {
    line.name(process.user).words(", ").name("process " + std::to_string(process.pid));
    if (!process.command.empty()) line.words(" ").name("(" + shown(process.command) + ")");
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

// Items in this order, so that the install can tell them apart:
// - each game in sight, one that works in the folder (runsInFolder) or has
//   open a file of it that a lock is held on, lock files under any name
//   included: "USER, process PID (COMMAND)" and, where known, ", playing
//   NAME" (from the NAME.shd.lock it holds, else its "-name NAME"), ",
//   entering the hall of fame" (scores.lock) and ", holding FILE";
// - each held file of the folder whose holder is not in sight: "A lock on
//   FILE, held by no process in sight", with the process the kernel's
//   table says took it, named where it is one out of sight;
// - then the items that begin with "Out of sight: ", which no item above
//   can: first each process the check may not look at that can be told to
//   be a game, then the others, one item for them all where they are
//   many. No process is named twice.
// Only the first line of an item begins with no blank.
int printGames(const std::string& path) {
    Findings findings;
    std::string error;
    if (!find(path, findings, error)) return refuseToAnswer(error);
    for (const Process& process : findings.games) {
        ReportLine line;
        addProcess(line, process);
        std::string playing;
        bool scores = false;
        std::vector<std::string> others;
        for (const std::string& name : process.held) {
            if (name == "scores.lock") {
                scores = true;
            } else if (name.ends_with(".shd.lock") && name.size() > 9 && playing.empty()) {
                playing = name.substr(0, name.size() - 9);
            } else {
                others.push_back(shown(name));
            }
        }
        if (playing.empty()) playing = process.playing;
        if (!playing.empty()) line.words(", playing ").name(shown(playing));
        if (scores) line.words(", entering the hall of fame");
        for (const std::string& other : others) line.words(", holding ").name(other);
        line.print(GamesWidth, GamesIndent);
    }
    std::map<long, const Process*> unseen;
    for (const Process& process : findings.unseen) unseen[process.pid] = &process;
    for (const auto& [id, taker] : findings.held.outOfSight) {
        ReportLine line;
        line.words("A lock on ").name(shown(heldFileName(findings.folder, id, {})));
        line.words(", held by no process in sight");
        const auto tied = unseen.find(taker);
        if (tied != unseen.end()) {
            line.words(": ");
            addProcess(line, *tied->second);
            line.words(" took it; " + unreadText(*tied->second));
            unseen.erase(tied);
        } else if (taker > 0) {
            line.words(" (").name("process " + std::to_string(taker)).words(" took it)");
        }
        line.print(GamesWidth, GamesIndent);
    }
    std::vector<const Process*> rest;
    for (const auto& [pid, process] : unseen) {
        if (!toldToBeAGame(*process)) {
            rest.push_back(process);
            continue;
        }
        ReportLine line;
        line.words("Out of sight: ");
        addProcess(line, *process);
        if (!process->playing.empty()) line.words(", playing ").name(shown(process->playing));
        line.words(": " + unreadText(*process)).print(GamesWidth, GamesIndent);
    }
    // A few are named each; many (a container's root without CAP_SYS_PTRACE
    // sees every process so) in one item.
    constexpr std::size_t RestNamedEach = 3;
    if (rest.size() <= RestNamedEach) {
        for (const Process* process : rest) {
            ReportLine line;
            line.words("Out of sight: ");
            addProcess(line, *process);
            line.words(": " + unreadText(*process)).print(GamesWidth, GamesIndent);
        }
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
        std::string moreUsers;
        if (users.size() > UsersNamed + 1) {
            moreUsers = std::to_string(users.size() - UsersNamed) + " other users";
            users.resize(UsersNamed);
        }
        ReportLine line;
        line.words("Out of sight: " + std::to_string(rest.size()) + " other processes, of ");
        for (std::size_t i = 0; i < users.size(); ++i) {
            const bool last = i + 1 == users.size() && moreUsers.empty();
            line.words(i == 0 ? "" : last ? " and " : ", ").name(users[i]);
        }
        if (!moreUsers.empty()) line.words(" and " + moreUsers);
        line.words(", whose " + spoken(unread, " or ") + " may not be read (" + std::strerror(rest.front()->denial) +
                   ")");
        line.print(GamesWidth, GamesIndent);
    }
    return 0;
}

// The width of the items of "player-folder", which the install prints as
// they are: each begins with "-- ", its other lines with three blanks.
constexpr std::size_t ReportWidth = 80;
constexpr const char* ReportIndent = "   ";

// The user's name, or his number where the system does not know him.
std::string userCalled(uid_t uid) {
    const passwd* user = ::getpwuid(uid);
    return user != nullptr && user->pw_name != nullptr ? shown(user->pw_name) : std::to_string(uid);
}

std::string groupCalled(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry != nullptr && entry->gr_name != nullptr ? shown(entry->gr_name) : std::to_string(gid);
}

// The file's mode as chmod takes it: "664".
std::string modeText(const struct stat& info) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(info.st_mode & 07777));
    return mode;
}

// Says the item of an entry of a player's folder that could not be looked at.
void printUnlooked(const std::string& path, int error) {
    ReportLine line;
    line.words("-- In a player's folder, one that could not be looked at: ").name(oneLine(path));
    line.words(" (" + std::string(std::strerror(error)) + ")").print(ReportWidth, ReportIndent);
}

void judgeFolderEntry(uid_t player, const std::string& path, int fd, const struct stat& info, int depth);

// Judges each entry of the folder open at fd (path), in the order of its
// names.
void judgeFolderEntries(uid_t player, const std::string& path, int fd, int depth) {
    // A tree deeper than this was made to be walked for ever.
    constexpr int DeepestFolder = 32;
    const int listed = depth > DeepestFolder ? -1 : ::dup(fd);
    DIR* folder = listed < 0 ? nullptr : ::fdopendir(listed);
    if (folder == nullptr) {
        printUnlooked(path, depth > DeepestFolder ? ELOOP : errno);
        if (listed >= 0) ::close(listed);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string entryPath = path + "/" + name;
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) printUnlooked(entryPath, errno);
            continue;
        }
        // Only a plain file or a folder is opened, and judged as it is held:
        // opening a device could set it going.
        int entryFd = -1;
        if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
            entryFd = ::openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (entryFd < 0 || ::fstat(entryFd, &info) != 0) {
                if (errno != ENOENT) printUnlooked(entryPath, errno);
                if (entryFd >= 0) ::close(entryFd);
                continue;
            }
        }
        judgeFolderEntry(player, entryPath, entryFd, info, depth);
        if (entryFd >= 0) ::close(entryFd);
    }
}

// Says at most one item of an entry of a player's folder (path; fd where it
// is a plain file or a folder, held open, else -1; info its status; depth
// 0 for an entry of the folder itself), by the game's rule for the player
// given; a folder's entries follow it. His key bindings are passed over by
// the game where they are no plain file, whoever's, and refused where they
// are his and he may not read them.
void judgeFolderEntry(uid_t player, const std::string& path, int fd, const struct stat& info, int depth) {
    const std::string shownPath = oneLine(path);
    const bool bindings = depth == 0 && path.ends_with("/Keybindings.txt");
    const std::string kind = noPlainFileKind(info.st_mode);
    ReportLine line;
    if (bindings && !kind.empty()) {
        // A link is never followed by the remedy: it is replaced, not given
        // away (chown would give away what it leads to).
        line.words("-- A player's own key bindings that are no plain file (the game passes them over): ");
        line.name(shownPath).words(", " + kind + " of ").name(userCalled(info.st_uid));
        line.words(" (remove it, or replace it with a plain file of ").name(userCalled(player));
        line.words("'s that only he may change)").print(ReportWidth, ReportIndent);
    } else if (bindings && info.st_uid == player && (info.st_mode & S_IRUSR) == 0) {
        line.words("-- A player's own key bindings that he may not read (the game refuses to start): ");
        line.name(shownPath).words(" of ").name(userCalled(info.st_uid)).words(", mode " + modeText(info));
        line.words(" (").name("chmod u+r").words(" it)").print(ReportWidth, ReportIndent);
    } else if (fd < 0 && info.st_uid != player && info.st_uid != 0) {
        line.words("-- In a player's folder, of another user (the game refuses it): ").name(shownPath);
        line.words(", " + kind + " of ").name(userCalled(info.st_uid)).words(" (remove it)");
        line.print(ReportWidth, ReportIndent);
    } else if (fd >= 0) {
        switch (judgeOrdersFile(player, fd, info)) {
            case OrdersFileVerdict::Serves: break;
            case OrdersFileVerdict::AnotherUsers:
                line.words("-- In a player's folder, of another user (the game refuses it): ").name(shownPath);
                line.words(" of ").name(userCalled(info.st_uid)).words(" (remove it, or give it to ");
                line.name(userCalled(player)).words(" with chown and take away the others' right to change it with ");
                line.name("chmod go-w").words(")").print(ReportWidth, ReportIndent);
                break;
            case OrdersFileVerdict::OthersMayChange: {
                line.words(bindings ? "-- A player's own key bindings that others may change (the game passes them over): "
                                    : "-- In a player's folder, his own that others may change: ");
                line.name(shownPath).words(" of ").name(userCalled(info.st_uid) + ":" + groupCalled(info.st_gid));
                line.words(", mode " + modeText(info) + " (look it over, then ").name("chmod go-w").words(" it)");
                line.print(ReportWidth, ReportIndent);
                break;
            }
        }
    }
    if (fd >= 0 && S_ISDIR(info.st_mode)) judgeFolderEntries(player, path, fd, depth + 1);
}

// One item for each entry of a player's folder (its files and folders, not
// followed through a link) that the operator must look at by the game's
// rule of whose files may give a player's game its orders, the player being
// the folder's owner: one of another user, his own or root's that others
// may change ("A player's own key bindings that others may change ..." for
// Keybindings.txt), key bindings that are no plain file or that he may not
// read, or one that could not be looked at. Nothing of an entry that serves
// as it is.
int printPlayerFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return refuseToAnswer("Can't look at " + path + ": " + std::strerror(error));
    }
    judgeFolderEntries(info.st_uid, path, fd, 0);
    ::close(fd);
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
    if (argc == 3 && std::strcmp(argv[1], "player-folder") == 0) return printPlayerFolder(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "sight") == 0) return printSight();
    return refuseToAnswer("usage: skarn_install_check folder DIR | locks DIR | games DIR | player-folder DIR | sight");
}
