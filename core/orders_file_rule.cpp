/*
 * Decides from a file's owner, its mode bits, its ACL and the user database whether it may give a
 * player orders. judgeOrdersFile checks the owner, then othersMayChangeFile the write bits, and
 * only a group-writable file leads on to isOwnersPrivateGroup and the walk through the users.
 * Account lookups pass through three helpers that turn to the injected accounts when these are
 * set. A lookup that fails counts against the file.
 */
#include "core/orders_file_rule.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>
#include <functional>
#include <utility>

#include "lifecycle/game_folder.h"

namespace {

// The tests' users and groups, used instead of the system's when set.
std::optional<OrdersRuleAccounts> injectedAccounts;
// The tests' getpwent, used instead of the system's when set.
passwd* (*testedUserWalkStep)() = nullptr;

// The owner's name and primary group; nothing where he cannot be looked up.
std::optional<OrdersRuleAccounts::User> ownerAccount(uid_t owner) {
    // Injected accounts replace the system's entirely: a uid missing from them is not looked up
    // there.
    if (injectedAccounts) {
        for (const OrdersRuleAccounts::User& user : injectedAccounts->users) {
            if (user.uid == owner) return user;
        }
        return std::nullopt;
    }
    const passwd* entry = ::getpwuid(owner);
    if (entry == nullptr || entry->pw_name == nullptr) return std::nullopt;
    // Copied out, because getpwuid may reuse its storage on the next lookup.
    return OrdersRuleAccounts::User{entry->pw_name, owner, entry->pw_gid};
}

// The group's name and listed members; nothing where it cannot be looked up.
std::optional<OrdersRuleAccounts::Group> groupAccount(gid_t gid) {
    if (injectedAccounts) {
        for (const OrdersRuleAccounts::Group& group : injectedAccounts->groups) {
            if (group.gid == gid) return group;
        }
        return std::nullopt;
    }
    const struct group* entry = ::getgrgid(gid);
    if (entry == nullptr || entry->gr_name == nullptr) return std::nullopt;
    OrdersRuleAccounts::Group found{entry->gr_name, gid, {}};
    for (char** member = entry->gr_mem; member != nullptr && *member != nullptr; ++member) {
        found.members.emplace_back(*member);
    }
    return found;
}

// Calls visit(uid, primary group) for each user until it answers true:
// 0 where the walk ended or was stopped so, else the error that ended it.
int walkUsers(const std::function<bool(uid_t, gid_t)>& visit) {
    if (injectedAccounts) {
        if (injectedAccounts->usersUnreadable) return EIO;
        for (const OrdersRuleAccounts::User& user : injectedAccounts->users) {
            if (visit(user.uid, user.primaryGroup)) return 0;
        }
        return 0;
    }
    int error = 0;
    ::setpwent();
    for (;;) {
        // getpwent returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const passwd* entry = testedUserWalkStep != nullptr ? testedUserWalkStep() : ::getpwent();
        if (entry == nullptr) {
            // Kept in a variable before endpwent, which may change errno.
            if (errno != 0 && errno != ENOENT) error = errno;  // ENOENT: no more users
            break;
        }
        if (visit(entry->pw_uid, entry->pw_gid)) break;
    }
    ::endpwent();
    return error;
}

}  // namespace

bool groupIsAnotherUsersPrimary(uid_t owner, gid_t gid) {
    bool another = false;
    const int error = walkUsers([&](uid_t uid, gid_t primary) {
        // Overwritten for each user, but a true stops the walk, so a match is never lost.
        another = primary == gid && uid != owner;
        return another;
    });
    return another || error != 0;
}

bool isOwnersPrivateGroup(uid_t owner, gid_t gid) {
    const std::optional<OrdersRuleAccounts::User> user = ownerAccount(owner);
    if (!user || user->name.empty() || user->primaryGroup != gid) return false;
    const std::optional<OrdersRuleAccounts::Group> group = groupAccount(gid);
    if (!group || group->name != user->name) return false;
    // The owner may be listed in his own group; any other name makes it shared.
    for (const std::string& member : group->members) {
        if (member != user->name) return false;
    }
    // Left for last, as it may have to read every user.
    return !groupIsAnotherUsersPrimary(owner, gid);
}

bool othersMayChangeFile(int fd, const struct stat& info) {
    if ((info.st_mode & S_IWOTH) != 0) return true;
    // Without the group write bit an ACL can let no named user or group write either, as that bit
    // is its mask. Mode 0644 ends here; 0664 goes on to the ACL and group checks.
    if ((info.st_mode & S_IWGRP) == 0) return false;
    return hasExtendedAttribute(fd, "system.posix_acl_access") != 0 || !isOwnersPrivateGroup(info.st_uid, info.st_gid);
}

OrdersFileVerdict judgeOrdersFile(uid_t player, int fd, const struct stat& info) {
    // Ownership goes first: a third user's file is AnotherUsers even if everybody may write it.
    if (info.st_uid != player && info.st_uid != 0) return OrdersFileVerdict::AnotherUsers;
    return othersMayChangeFile(fd, info) ? OrdersFileVerdict::OthersMayChange : OrdersFileVerdict::Serves;
}

std::string noPlainFileKind(mode_t mode) {
    if (S_ISREG(mode)) return "";
    // Seen only if the mode comes from a call that does not follow links, such as lstat.
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISDIR(mode)) return "a folder";
    return "no plain file";
}

void injectOrdersRuleAccounts(std::optional<OrdersRuleAccounts> accounts) { injectedAccounts = std::move(accounts); }

void replaceUserWalkStep(passwd* (*step)()) { testedUserWalkStep = step; }
