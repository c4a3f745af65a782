#include "core/key_bindings.h"

#include <cstdio>

bool accessibilityFileExists() {
    std::FILE* file = std::fopen("sokeille.txt", "r");
    if (!file) return false;
    std::fclose(file);
    return true;
}
