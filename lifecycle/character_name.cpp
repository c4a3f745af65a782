#include "lifecycle/character_name.h"

#include <cstring>

bool usableName(const char* name) {
    if (name[0] == '\0' || name[0] == '.') return false;
    // A character's save is "<name>.shd": this one would be the hall of fame.
    if (std::strcmp(name, HallOfFameName) == 0) return false;
    for (const char* c = name; *c; ++c) {
        unsigned char ch = static_cast<unsigned char>(*c);
        if (ch == '/' || ch == '\\' || ch < 32 || ch == 127) return false;
    }
    return true;
}

std::string cutName(const char* name) { return std::string(name).substr(0, MaxNameLength); }
