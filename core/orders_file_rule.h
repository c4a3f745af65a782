#pragma once
// Whose files may give a player's game its orders. In a game run for a game
// group, a file of a named player's own Data/NAME/ (his key bindings) serves
// only where it is his or root's and nobody but its owner may change it; a
// group that only its owner is in (his private group) may. The game asks it
// of the player's bindings, the install's check of every file of his folder;
// docs/shared_folder.md tells the whole rule.

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

enum class OrdersFileVerdict {
    Serves,           // the player's or root's, and nobody else may change it
    AnotherUsers,     // neither the player's nor root's
    OthersMayChange,  // the player's or root's, but others may change it
};
// The verdict on the open file (fd, info its status) for the player given.
OrdersFileVerdict judgeOrdersFile(uid_t player, int fd, const struct stat& info);

// What stands at the name of a player's orders file where it is no plain
// file, whoever's it is ("a symbolic link", "a FIFO", "a socket", "a
// device", "a folder"): it gives his game no orders, and is passed over.
// Empty for a plain file.
std::string noPlainFileKind(mode_t mode);

// Whether anybody but its owner may change the open file: others may write
// it, or its group may and is not its owner's private group, or an ACL may
// let others in (the group bits are then its mask). An ACL that cannot be
// looked for counts as one.
bool othersMayChangeFile(int fd, const struct stat& info);

// Whether the group is the owner's private one: of his name, his primary
// group, and no other user's, listed or primary. A lookup that fails
// answers no.
bool isOwnersPrivateGroup(uid_t owner, gid_t gid);

// Whether a user other than the owner has the group as his primary one,
// which no member list shows: every user is looked at. A walk that fails
// before its end answers yes, as nobody can say the group is his alone.
bool groupIsAnotherUsersPrimary(uid_t owner, gid_t gid);

// The users and groups the rule is judged with, where the tests give them
// instead of the system's.
struct OrdersRuleAccounts {
    struct User {
        std::string name;
        uid_t uid;
        gid_t primaryGroup;
    };
    struct Group {
        std::string name;
        gid_t gid;
        std::vector<std::string> members;
    };
    std::vector<User> users;
    std::vector<Group> groups;
    bool usersUnreadable = false;  // the walk through every user fails
};
// For the tests: the accounts are these from now on; std::nullopt puts the
// system's back.
void injectOrdersRuleAccounts(std::optional<OrdersRuleAccounts> accounts);
// For the tests: the walk through the system's users takes each next one
// from this instead of getpwent, as getpwent answers (nullptr with errno at
// the end or on an error); nullptr puts getpwent back.
void replaceUserWalkStep(passwd* (*step)());
