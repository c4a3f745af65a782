#include "core/orders_file_rule.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace {

// How many users of /etc/passwd have each group as their primary one.
std::map<gid_t, int> primaryGroupCounts() {
    std::map<gid_t, int> counts;
    std::ifstream in("/etc/passwd");
    for (std::string line; std::getline(in, line);) {
        // name:password:uid:gid:...
        const std::size_t uidAt = line.find(':', line.find(':') + 1);
        const std::size_t gidAt = uidAt == std::string::npos ? uidAt : line.find(':', uidAt + 1);
        if (gidAt == std::string::npos) continue;
        ++counts[static_cast<gid_t>(std::strtoul(line.c_str() + gidAt + 1, nullptr, 10))];
    }
    return counts;
}

// The system's own walk through its users, read to its end: root's group
// is nobody else's primary one, and a group that two users of /etc/passwd
// share is found whichever of them owns the file.
TEST(OrdersFileRule, TheWalkThroughTheSystemsUsersReadsThemAll) {
    const std::map<gid_t, int> counts = primaryGroupCounts();
    ASSERT_FALSE(counts.empty()) << "/etc/passwd could not be read";
    if (counts.at(0) == 1) {
        EXPECT_FALSE(groupIsAnotherUsersPrimary(0, 0));
    } else {
        EXPECT_TRUE(groupIsAnotherUsersPrimary(0, 0));
    }
    bool sharedSeen = false;
    ::setpwent();
    for (const passwd* user = ::getpwent(); user != nullptr; user = ::getpwent()) {
        const auto shared = counts.find(user->pw_gid);
        if (shared == counts.end() || shared->second < 2) continue;
        sharedSeen = true;
        const uid_t uid = user->pw_uid;
        const gid_t gid = user->pw_gid;
        ::endpwent();
        EXPECT_TRUE(groupIsAnotherUsersPrimary(uid, gid)) << "user " << uid << ", group " << gid;
        break;
    }
    ::endpwent();
    if (!sharedSeen) std::printf("no two users here share a primary group: only root's group is walked for\n");
}

// Root's entry, then what the test's step answers as getpwent would.
int stepError = 0;
int stepsTaken = 0;
passwd* rootThenStepAnswer() {
    static passwd root{};
    static char name[] = "root";
    if (stepsTaken++ == 0) {
        root.pw_name = name;
        root.pw_uid = 0;
        root.pw_gid = 0;
        return &root;
    }
    errno = stepError;
    return nullptr;
}

// A walk that fails before its end cannot say that nobody else has the
// group: the group may have other members, so a file it may change is not
// trusted. The end of the walk (no error, or ENOENT) says nobody has.
TEST(OrdersFileRule, AWalkThatFailsCountsAsAnotherUser) {
    const group* rootGroup = ::getgrgid(0);
    if (rootGroup == nullptr || ::getpwuid(0) == nullptr || std::string(::getpwuid(0)->pw_name) != rootGroup->gr_name ||
        (rootGroup->gr_mem != nullptr && rootGroup->gr_mem[0] != nullptr))
        GTEST_SKIP() << "root's group here is no private group of root's";
    char path[] = "/tmp/skarn-orders-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::unlink(path);
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    info.st_uid = 0;
    info.st_gid = 0;
    info.st_mode = S_IFREG | 0664;
    const struct {
        const char* what;
        int error;
        bool another;
    } cases[] = {
        {"the walk ends", 0, false},
        {"the walk ends with ENOENT", ENOENT, false},
        {"a read error", EIO, true},
        {"no memory", ENOMEM, true},
        {"too many open files", EMFILE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stepError = c.error;
        stepsTaken = 0;
        replaceUserWalkStep(rootThenStepAnswer);
        EXPECT_EQ(groupIsAnotherUsersPrimary(0, 0), c.another);
        EXPECT_EQ(stepsTaken, 2);
        stepsTaken = 0;
        EXPECT_EQ(othersMayChangeFile(fd, info), c.another);
        replaceUserWalkStep(nullptr);
    }
    ::close(fd);
}

}  // namespace
