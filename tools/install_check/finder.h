#pragma once
// The finder of games: every process that works in the game folder or holds
// a lock of it, every process it may not look at, and every held file.

#include <set>
#include <string>
#include <vector>

#include "tools/install_check/folder.h"
#include "tools/install_check/lock_evidence.h"
#include "tools/install_check/proc_view.h"

// What the finder learnt of one process.
struct Process {
    long pid = 0;
    std::string proc;                 // its folder in /proc
    std::string user, command;        // as userOf and commandOf tell them, taken while it ran
    std::string playing;              // its "-name" argument, where it has one
    bool inside = false;              // it works in the folder
    std::set<std::string> held;       // the held files of the folder it has open, by name (see heldFileName)
    std::vector<std::string> unread;  // what of it the finder may not read
    int denial = 0;                   // and why
};

struct Findings {
    Folder folder;
    Sight sight = Sight::CouldNotTell;
    LockEvidence evidence;
    std::vector<Process> games;   // in sight, working in the folder or holding a lock of it
    std::vector<Process> unseen;  // those it may not look at
    HeldFiles held;
};

bool find(const std::string& path, Findings& findings, std::string& error);
