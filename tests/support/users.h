#pragma once
// Users for the tests of files judged by whose they are.

#include <pwd.h>
#include <sys/types.h>

#include <cstdint>
#include <vector>

// A user the system does not know, as one removed since he made his files.
inline uid_t userTheSystemDoesNotKnow() {
    uid_t uid = 60000;
    while (::getpwuid(uid) != nullptr) ++uid;
    return uid;
}

// An ACL in the form the system keeps it in its extended attribute, as
// "setfacl -m u:<someone>:rwx" leaves it on a file or folder of mode 770:
// the owner, the one user more, the group, the mask and everyone else, in
// that order.
inline std::vector<std::uint8_t> aclLettingIn(uid_t someone) {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t rights;
        std::uint32_t id;
    };
    constexpr std::uint32_t NoId = 0xFFFFFFFF;
    const Entry entries[] = {{0x01, 7, NoId}, {0x02, 7, someone}, {0x04, 7, NoId}, {0x10, 7, NoId}, {0x20, 0, NoId}};
    std::vector<std::uint8_t> bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(2, 4);  // the format's version
    for (const Entry& entry : entries) {
        put(entry.tag, 2);
        put(entry.rights, 2);
        put(entry.id, 4);
    }
    return bytes;
}
