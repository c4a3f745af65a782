#pragma once
// The rights of an ordinary user for a test that runs as root, which the
// permission bits of files do not stop: a folder a player may not write in
// refuses him only once the test has his kind of rights.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

// The user (and group) whose rights root takes: nobody.
inline constexpr uid_t OrdinaryUser = 65534;
inline constexpr gid_t OrdinaryGroup = 65534;

// In a child process (runInChild's or a death test's), for good: a process
// of root takes the rights of OrdinaryUser, so that permission bits hold
// for it as they do for a player; any other user keeps his own, for which
// they hold already. False when the rights could not be taken.
inline bool takeAnOrdinaryUsersRights() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(OrdinaryGroup) == 0 && ::setuid(OrdinaryUser) == 0;
}
