#pragma once
// Users for the tests of files judged by whose they are.

#include <pwd.h>
#include <sys/types.h>

// A user the system does not know, as one removed since he made his files.
inline uid_t userTheSystemDoesNotKnow() {
    uid_t uid = 60000;
    while (::getpwuid(uid) != nullptr) ++uid;
    return uid;
}
