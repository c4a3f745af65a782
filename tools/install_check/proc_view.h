#pragma once
// What the install check reads of /proc: the texts and links of processes,
// what kind of process each is, and whether every process is in sight at
// all. Tests put the answers of other machines in front of it (see
// install_check.cpp); an install never sets them.

#include <set>
#include <string>
#include <vector>

// The file of the kernel's at the path, or the one a test names instead in
// the environment variable.
std::string kernelFile(const char* variable, const char* path);

bool isDenial(int error);

// A /proc text or link: false, with error set to why, where it could not be
// read (EACCES for a path a test has read as if permission were denied).
bool readText(const std::string& path, std::string& text, int& error);
bool readLink(const std::string& path, std::string& target, int& error);
// The text, empty where it could not be read.
std::string textOf(const std::string& path);
// Whether a test has the /proc path read as if permission were denied.
bool deniedByTest(const std::string& path);

enum class ProcessKind {
    Live,          // a process that may be a game
    KernelThread,  // the kernel's own: never a game
    Ended,         // gone, or a zombie: no game to wait for
};
// What the process at its /proc folder is. Its stat may be read whatever
// else may not, so a check without the right to look at other users'
// processes tells these apart too.
ProcessKind kindOf(const std::string& proc);

// The user a process runs for (its real user), by name where it has one.
std::string userOf(const std::string& proc);
// Its command's name, as the kernel keeps it (empty where unread).
std::string commandOf(const std::string& proc);
// The argument after "-name" on its command line; empty without.
std::string nameArgument(const std::string& proc);
// The process itself and those it runs under (the install, and whoever
// started it), which are no games whatever their working folder.
std::set<long> thisProcessAndItsParents();

// Whether /proc shows every process of the system, which only the process
// namespace of the host's kernel does.
enum class Sight {
    Every,          // a kernel thread is in sight: /proc is the host's whole table
    OwnNamespace,   // the check runs in a process namespace of its own (a container's)
    SomeHidden,     // the host's namespace, but /proc hides some (hidepid)
    CouldNotTell,   // neither could be read
};
Sight processesInSight();
