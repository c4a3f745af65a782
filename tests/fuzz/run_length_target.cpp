// The run-length code's fuzz target.

#include <algorithm>
#include <cstring>
#include <vector>

#include "lifecycle/run_length.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

// Packed bytes grow at most 128-fold, so a limit above that for the input
// lets every input unpack whole, and one below it cuts most inputs short.
constexpr std::size_t GrowthBound = 128;
constexpr std::size_t SmallLimit = 1000;

}  // namespace

const char* fuzzRunLength(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> packed;
    rleEncode(data, size, packed);
    std::vector<std::uint8_t> unpacked;
    if (!rleDecode(packed.data(), packed.size(), unpacked)) return "unpacking a packing was refused";
    if (unpacked.size() != size || (size > 0 && std::memcmp(unpacked.data(), data, size) != 0)) {
        return "unpacking a packing did not give the bytes back";
    }

    std::vector<std::uint8_t> whole;
    if (!rleDecode(data, size, whole, GrowthBound * size + 1)) return "the input unpacked past 128 times its size";
    std::vector<std::uint8_t> cut;
    const bool fits = rleDecode(data, size, cut, SmallLimit);
    if (cut.size() > SmallLimit) return "unpacking went past its limit";
    if (fits != (whole.size() <= SmallLimit)) return "the limit was applied to the wrong size";
    if (!std::equal(cut.begin(), cut.end(), whole.begin())) return "a cut-short unpacking is not a start of the whole";

    // Read a piece at a time, as a load reads a save, the input gives the
    // same bytes and the same refusal at the small limit.
    const std::size_t piece = size > 0 ? 1 + data[0] % 97 : 1;
    RunLengthReader reader(data, size, SmallLimit);
    std::vector<std::uint8_t> pieces;
    std::vector<std::uint8_t> chunk(piece);
    std::size_t got;
    while ((got = reader.read(chunk.data(), piece)) > 0) {
        if (got > piece) return "a read wrote past its room";
        pieces.insert(pieces.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (pieces.size() > SmallLimit) return "reading went past its limit";
    }
    if (pieces != cut) return "reading piece by piece gave other bytes than unpacking";
    if (reader.passedLimit() == fits || reader.restFits() != fits) return "reading and unpacking disagree on the limit";
    return nullptr;
}
