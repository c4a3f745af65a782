/*
 * Hands every caller the same list, made on first use.
 */
#include "core/stand_in_trace.h"

std::vector<std::string>& standInCalls() {
    static std::vector<std::string> calls;
    return calls;
}
