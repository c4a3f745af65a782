#include "lifecycle/character_name.h"

bool usableName(const char* name) {
    if (name[0] == '\0' || name[0] == '.') return false;
    for (const char* c = name; *c; ++c) {
        unsigned char ch = static_cast<unsigned char>(*c);
        if (ch == '/' || ch == '\\' || ch < 32 || ch == 127) return false;
    }
    return true;
}

std::string cutName(const char* name) { return std::string(name).substr(0, MaxNameLength); }
