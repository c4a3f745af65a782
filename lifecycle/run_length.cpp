#include "lifecycle/run_length.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "lifecycle/game_file_open.h"

namespace {

// ---- Between byte buffers ----
//
// A saved game's image is some 2 MB in which runs of a few to some twenty
// equal bytes (mostly zeros) alternate with stretches of a few other bytes,
// in a pattern that repeats cell after cell. Plain loops over bytes, whose
// branches the processor learns to predict, do best on it; the time goes
// into what surrounds them: a call, a check of the room left or a vector
// that grows for each byte or run. So the loops below write through a
// pointer into room taken in advance, and fill a run with a few word-wide
// stores where the room allows.

// A count holds at most this many further copies.
constexpr std::size_t LongestCount = 255;

constexpr std::uint64_t LowBits = 0x0101010101010101ULL;

// Eight bytes, the first at the lowest address.
std::uint64_t loadWord(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void storeWord(std::uint8_t* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); }

// The end of the run of byte that starts at from, looking no further than
// limit.
const std::uint8_t* runEnd(const std::uint8_t* from, const std::uint8_t* limit, std::uint8_t byte) {
    const std::uint64_t repeated = LowBits * byte;
    while (limit - from >= 8) {
        const std::uint64_t differences = loadWord(from) ^ repeated;
        if (differences != 0) {
            // The lowest differing bit lies in the first differing byte;
            // which end of the word that is depends on the byte order.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differences)
                                                                        : std::countl_zero(differences);
            return from + bit / 8;
        }
        from += 8;
    }
    while (from < limit && *from == byte) ++from;
    return from;
}

// Packs from at onto out until at reaches stop (a run may carry it up to
// 255 bytes past, never past end); out has room for 3/2 of that and a byte
// more. Answers the end of the packed bytes and leaves at and previous where
// the next call goes on.
std::uint8_t* packStretch(const std::uint8_t*& at, const std::uint8_t* stop, const std::uint8_t* end,
                          std::uint8_t& previous, std::uint8_t* out) {
    const std::uint8_t* in = at;
    std::uint8_t last = previous;
    while (in < stop) {
        const std::uint8_t byte = *in++;
        *out++ = byte;
        if (byte == last) {
            const std::uint8_t* limit = in + std::min(LongestCount, static_cast<std::size_t>(end - in));
            const std::uint8_t* runStop = runEnd(in, limit, byte);
            *out++ = static_cast<std::uint8_t>(runStop - in);
            in = runStop;
        }
        last = byte;
    }
    at = in;
    previous = last;
    return out;
}

// Fills count bytes at out with byte, where 32 bytes of room are sure: a
// run of up to 32 goes as four words, the bytes past it being written again
// by what follows. Inlined by force: the unpacking loop calls it for every
// run, and the checked memset of a hardened build would otherwise have the
// compiler make a call of it.
[[gnu::always_inline]] inline void fillRunWithRoom(std::uint8_t* out, std::uint8_t byte, std::size_t count) {
    if (count <= 32) {
        const std::uint64_t repeated = LowBits * byte;
        storeWord(out, repeated);
        storeWord(out + 8, repeated);
        storeWord(out + 16, repeated);
        storeWord(out + 24, repeated);
    } else {
        std::memset(out, byte, count);
    }
}

// Fills count bytes at out with byte, writing nothing at or past end.
void fillRun(std::uint8_t* out, const std::uint8_t* end, std::uint8_t byte, std::size_t count) {
    if (end - out >= 32) {
        fillRunWithRoom(out, byte, count);
    } else if (count > 0) {
        std::memset(out, byte, count);
    }
}

// The number of bytes the packed bytes unpack to; or, when they would pass
// limit (false then), of those that fit: the data bytes that still fit
// count, a run wholly or not at all.
bool countUnpacked(const std::uint8_t* at, const std::uint8_t* end, std::size_t limit, std::size_t& total) {
    std::uint8_t previous = 0;
    std::size_t counted = 0;
    bool fits = true;
    while (at < end) {
        const std::uint8_t byte = *at++;
        if (counted == limit) {
            fits = false;
            break;
        }
        ++counted;
        if (byte == previous) {
            if (at == end) break;
            const std::size_t count = *at++;
            if (count > limit - counted) {
                fits = false;
                break;
            }
            counted += count;
        }
        previous = byte;
    }
    total = counted;
    return fits;
}

}  // namespace

void RunLengthPacker::packUntil(const std::uint8_t*& at, const std::uint8_t* stop, const std::uint8_t* end) {
    // A stretch at a time, so that the room taken in advance (packing may
    // grow a stretch by half, and a run may reach past its end) stays small.
    constexpr std::size_t Stretch = 1 << 16;
    std::size_t used = packed_.size();
    while (at < stop) {
        const std::size_t length = std::min(Stretch, static_cast<std::size_t>(stop - at));
        const std::uint8_t* stretchStop = at + length;
        const std::size_t room = (length + LongestCount) * 3 / 2 + 4;
        if (packed_.size() - used < room) packed_.resize(used + room);
        std::uint8_t* out = packed_.data() + used;
        used = static_cast<std::size_t>(packStretch(at, stretchStop, end, previous_, out) - packed_.data());
    }
    packed_.resize(used);
}

std::size_t RunLengthPacker::pack(const std::uint8_t* raw, std::size_t size) {
    // A run that starts before the stop sees all the bytes it may take in
    // one count, as it would in the whole.
    if (size <= LongestCount) return 0;
    const std::uint8_t* at = raw;
    packUntil(at, raw + size - LongestCount, raw + size);
    return static_cast<std::size_t>(at - raw);
}

void RunLengthPacker::finish(const std::uint8_t* raw, std::size_t size) {
    const std::uint8_t* at = raw;
    packUntil(at, raw + size, raw + size);
}

void rleEncode(const std::uint8_t* raw, std::size_t size, std::vector<std::uint8_t>& packed) {
    RunLengthPacker(packed).finish(raw, size);
}

RunLengthReader::RunLengthReader(const std::uint8_t* packed, std::size_t size, std::size_t limit)
    : at_(packed), end_(packed + size), limitLeft_(limit) {}

RunLengthReader::RunLengthReader(int fd, std::size_t limit, std::size_t mostPacked)
    : limitLeft_(limit), fd_(fd), mostPacked_(mostPacked) {}

bool RunLengthReader::refill() {
    if (fd_ < 0 || failed()) return false;
    const std::size_t want = std::min(FileStretchSize, mostPacked_ - packedBytesRead_);
    if (stretch_.empty()) stretch_.resize(FileStretchSize);
    // At the most, one byte more tells a file that is too long.
    const ssize_t got = readGameFileInto(fd_, stretch_.data(), want == 0 ? 1 : want);
    if (got < 0) {
        readError_ = errno;
        return false;
    }
    if (got == 0) return false;
    if (want == 0) {
        passedLimit_ = true;
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(got);
    packedBytesRead_ += size;
    at_ = stretch_.data();
    end_ = at_ + size;
    return true;
}

std::size_t RunLengthReader::read(std::uint8_t* out, std::size_t room) {
    if (passedLimit_) return 0;
    std::uint8_t* const start = out;
    std::uint8_t* const stop = out + room;
    // First what is left of a run that did not fit last time.
    const std::size_t carried = std::min(runLeft_, room);
    if (carried > 0) {
        fillRun(out, stop, runByte_, carried);
        out += carried;
        runLeft_ -= carried;
    }
    const std::uint8_t* in = at_;
    std::uint8_t previous = previous_;
    std::size_t limitLeft = limitLeft_;
    while (out < stop) {
        if (in == end_) {
            if (!refill()) break;
            in = at_;
        }
        // A data byte and its run take at most two packed bytes and give at
        // most 256 bytes, 128 a packed byte (the words of a short run reach
        // 33 bytes past the data byte, no further than a long one). The
        // loop below takes Together of them at a time, so this many packed
        // bytes and the rest of a round after them can go without a look at
        // the room, the limit or the end.
        constexpr std::size_t Together = 2;
        const std::size_t roomLeft = static_cast<std::size_t>(stop - out);
        const std::size_t packedLeft = static_cast<std::size_t>(end_ - in);
        const std::size_t safe =
            std::min({roomLeft >= 256 * Together ? (roomLeft - 256 * Together) / 128 : 0,
                      limitLeft >= 256 * Together ? limitLeft / 128 - 2 * Together : 0,
                      packedLeft >= 2 * Together ? packedLeft - 2 * Together : 0});
        if (safe > 0) {
            std::uint8_t* const roundStart = out;
            const std::uint8_t* const roundStop = in + safe;
            // One data byte and its run; answers the byte, the one before
            // the next.
            const auto unpackOne = [&in, &out](std::uint8_t before) {
                const std::uint8_t byte = *in;
                *out = byte;
                ++in;
                ++out;
                if (byte == before) {
                    const std::size_t count = *in;
                    ++in;
                    fillRunWithRoom(out, byte, count);
                    out += count;
                }
                return byte;
            };
            do {
                for (std::size_t k = 0; k < Together; ++k) previous = unpackOne(previous);
            } while (in < roundStop);
            limitLeft -= static_cast<std::size_t>(out - roundStart);
            continue;
        }
        // Near the room's end, the limit or the packed bytes' end: one data
        // byte and its run with every look.
        if (limitLeft == 0) {
            passedLimit_ = true;
            break;
        }
        const std::uint8_t byte = *in++;
        *out++ = byte;
        --limitLeft;
        if (byte == previous) {
            // The count may stand in the file's next stretch; one due where
            // the packed bytes end is taken as none.
            if (in == end_) {
                if (!refill()) break;
                in = at_;
            }
            const std::size_t count = *in;
            if (count > limitLeft) {
                // The run is refused whole, and its count left unread.
                passedLimit_ = true;
                break;
            }
            ++in;
            limitLeft -= count;
            const std::size_t fits = std::min(count, static_cast<std::size_t>(stop - out));
            fillRun(out, stop, byte, fits);
            out += fits;
            if (fits < count) {
                runByte_ = byte;
                runLeft_ = count - fits;
                previous = byte;
                break;
            }
        }
        previous = byte;
    }
    at_ = in;
    previous_ = previous;
    limitLeft_ = limitLeft;
    return static_cast<std::size_t>(out - start);
}

bool RunLengthReader::restFits() {
    std::uint8_t scratch[4096];
    while (read(scratch, sizeof scratch) > 0) {
    }
    return !passedLimit_;
}

bool rleDecode(const std::uint8_t* packed, std::size_t size, std::vector<std::uint8_t>& raw, std::size_t limit) {
    // Counted first, so that the bytes are written into memory taken once
    // and of the right size.
    std::size_t total = 0;
    const bool fits = countUnpacked(packed, packed + size, limit, total);
    raw.clear();
    raw.resize(total);
    RunLengthReader reader(packed, size, total);
    reader.read(raw.data(), total);
    return fits;
}
