#include "core/item_type.h"

std::uint16_t fileColourToColourIndex(std::int32_t fileColour) {
    static const std::uint16_t table[15] = {4, 1, 2, 8, 6, 5, 3, 12, 10, 9, 14, 13, 11, 15, 7};
    if (fileColour < 0 || fileColour > 14) return 8;
    return table[fileColour];
}
