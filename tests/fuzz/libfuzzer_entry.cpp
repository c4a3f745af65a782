// The libFuzzer program of one target, named by SKARN_FUZZ_TARGET_NAME at
// build time. A broken promise aborts, which libFuzzer reports with the
// input.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/fuzz/fuzz_targets.h"

namespace {

FuzzTarget target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const NamedFuzzTarget& named : fuzzTargets) {
        if (std::strcmp(named.name, SKARN_FUZZ_TARGET_NAME) == 0) target = named.run;
    }
    if (!target) {
        std::fprintf(stderr, "no fuzz target is named %s\n", SKARN_FUZZ_TARGET_NAME);
        std::abort();
    }
    prepareFuzzTargets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* fault = target(data, size)) {
        std::fprintf(stderr, "fuzz target %s broke a promise: %s\n", SKARN_FUZZ_TARGET_NAME, fault);
        std::abort();
    }
    return 0;
}
