#include "lifecycle/run_length.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_length_files.h"
#include "tests/support/scratch_directory.h"

namespace run_length_tests {

using Bytes = std::string;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool exists(const char* path) {
    struct stat info;
    return stat(path, &info) == 0;
}

Bytes run(char byte, int count) { return Bytes(static_cast<std::size_t>(count), byte); }

class RunLengthTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;

    Bytes pack(const Bytes& raw) {
        scratch.write("raw", raw);
        EXPECT_TRUE(rleEncodeFile("raw", "packed"));
        return readBytes("packed");
    }
    Bytes unpack(const Bytes& packed) {
        scratch.write("packed", packed);
        EXPECT_TRUE(rleDecodeFile("packed", "unpacked"));
        return readBytes("unpacked");
    }
};

TEST_F(RunLengthTest, WorkedExamplesPackAndUnpackExactly) {
    const char A = 'A';
    const char B = 'B';
    const char Z = '\0';
    const struct {
        const char* name;
        Bytes raw;
        Bytes packed;
    } cases[] = {
        {"A", {A}, {A}},
        {"AA", {A, A}, {A, A, Z}},
        {"five A", run(A, 5), {A, A, 3}},
        {"AAB", {A, A, B}, {A, A, Z, B}},
        {"AABB", {A, A, B, B}, {A, A, Z, B, B, Z}},
        {"0", {Z}, {Z, Z}},
        {"00A", {Z, Z, A}, {Z, 1, A}},
        {"257 A", run(A, 257), {A, A, static_cast<char>(255)}},
        {"258 A", run(A, 258), {A, A, static_cast<char>(255), A, Z}},
        {"259 A", run(A, 259), {A, A, static_cast<char>(255), A, 1}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pack(c.raw), c.packed);
        EXPECT_EQ(unpack(c.packed), c.raw);
    }
}

TEST_F(RunLengthTest, ByteStringsRoundTrip) {
    std::mt19937 random(7);
    std::vector<Bytes> inputs = {
        run('\0', 3) + "abc",  run('x', 2),   run('x', 256),      run('x', 257),
        run('x', 258),         "abababab",    run('\xff', 600),   Bytes("\0\xff\0\xff\xff\0", 6),
        run('\0', 1000),
    };
    for (int i = 0; i < 40; ++i) {
        Bytes bytes;
        int length = static_cast<int>(random() % 2000);
        for (int k = 0; k < length; ++k) {
            // Few distinct values, so that runs of every length occur.
            char value = static_cast<char>(random() % 3 == 0 ? random() % 256 : random() % 2);
            int repeat = random() % 5 == 0 ? static_cast<int>(random() % 300) : 1;
            bytes += run(value, repeat);
        }
        inputs.push_back(bytes);
    }
    for (const Bytes& raw : inputs) EXPECT_EQ(unpack(pack(raw)), raw) << raw.size() << " bytes";
}

TEST_F(RunLengthTest, MissingSourceCreatesNoTarget) {
    EXPECT_FALSE(rleEncodeFile("absent", "target1"));
    EXPECT_FALSE(rleDecodeFile("absent", "target2"));
    EXPECT_FALSE(exists("target1"));
    EXPECT_FALSE(exists("target2"));
}

TEST_F(RunLengthTest, PackedFileEndingBeforeACountUnpacksWhatCameBefore) {
    EXPECT_EQ(unpack({'A', 'B', 'B'}), Bytes({'A', 'B', 'B'}));
    EXPECT_EQ(unpack({'A', 'A', 2, 'C', 'C'}), Bytes({'A', 'A', 'A', 'A', 'C', 'C'}));
}

TEST_F(RunLengthTest, EmptySourceStillCreatesTheTarget) {
    scratch.write("empty", Bytes());
    EXPECT_TRUE(rleDecodeFile("empty", "out"));
    EXPECT_TRUE(exists("out"));
}

}  // namespace run_length_tests

namespace run_length_tests {

TEST(RunLengthErrors, AFullDeviceIsAFailure) {
    ScratchDirectory scratch;
    scratch.write("raw", std::string(100000, 'x') + "abc");
    EXPECT_FALSE(rleEncodeFile("raw", "/dev/full"));
    EXPECT_FALSE(rleDecodeFile("raw", "/dev/full"));
}

TEST(RunLengthErrors, BufferDecodingStopsAtItsLimit) {
    const std::vector<std::uint8_t> packed = {'A', 'A', 255, 'A', 255};  // 513 bytes
    std::vector<std::uint8_t> raw;
    EXPECT_TRUE(rleDecode(packed.data(), packed.size(), raw, 513));
    EXPECT_EQ(raw, std::vector<std::uint8_t>(513, 'A'));
    std::vector<std::uint8_t> repacked;
    rleEncode(raw.data(), raw.size(), repacked);
    EXPECT_FALSE(rleDecode(packed.data(), packed.size(), raw, 512));
    EXPECT_EQ(repacked, packed);
}

}  // namespace run_length_tests

namespace run_length_tests {

// The code written as plainly as it can be, one byte at a time, to hold the
// buffer codec against: a byte equal to the data byte before it (0 before
// the first) is followed by a count of further copies, at most 255.
using Buffer = std::vector<std::uint8_t>;

Buffer referencePack(const Buffer& raw) {
    Buffer packed;
    int previous = 0;
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::uint8_t byte = raw[i++];
        packed.push_back(byte);
        if (byte == previous) {
            int count = 0;
            while (i < raw.size() && raw[i] == byte && count < 255) {
                ++count;
                ++i;
            }
            packed.push_back(static_cast<std::uint8_t>(count));
        }
        previous = byte;
    }
    return packed;
}

// Unpacks at most limit bytes: false, with what fitted, when the next data
// byte or the next run would pass it. A count that is due at the end is
// taken as none.
bool referenceUnpack(const Buffer& packed, std::size_t limit, Buffer& raw) {
    raw.clear();
    int previous = 0;
    std::size_t i = 0;
    while (i < packed.size()) {
        const std::uint8_t byte = packed[i++];
        if (raw.size() == limit) return false;
        raw.push_back(byte);
        if (byte == previous) {
            if (i == packed.size()) break;
            const std::size_t count = packed[i++];
            if (count > limit - raw.size()) return false;
            raw.insert(raw.end(), count, byte);
        }
        previous = byte;
    }
    return true;
}

Buffer pack(const Buffer& raw) {
    Buffer packed;
    rleEncode(raw.data(), raw.size(), packed);
    return packed;
}

constexpr std::size_t NoLimit = static_cast<std::size_t>(-1);

// Checks the buffer codec's unpacking of packed against the reference's.
void expectUnpacksAsReference(const Buffer& packed, std::size_t limit = NoLimit) {
    Buffer expected;
    const bool expectedFits = referenceUnpack(packed, limit, expected);
    Buffer got = {1, 2, 3};  // replaced, not added to
    EXPECT_EQ(rleDecode(packed.data(), packed.size(), got, limit), expectedFits);
    EXPECT_EQ(got, expected);
}

// A run of length bytes inside every kind of surrounding: after 0 to 9 other
// bytes (so that it starts at every place of an eight-byte word, and at the
// start where the byte before counts as 0), and before nothing, another
// byte, or a long stretch without repeats.
TEST(RunLengthBuffers, RunsOfEveryLengthPackAndUnpackAsTheReference) {
    const Buffer lead = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    Buffer noRepeats;
    for (int i = 0; i < 40; ++i) noRepeats.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    const std::vector<Buffer> tails = {{}, {'z'}, noRepeats};
    for (std::uint8_t byte : {std::uint8_t{0}, std::uint8_t{'a'}, std::uint8_t{0xff}}) {
        for (std::size_t length = 1; length <= 300; ++length) {
            for (std::size_t before = 0; before <= lead.size(); ++before) {
                for (const Buffer& tail : tails) {
                    Buffer raw(lead.begin(), lead.begin() + static_cast<std::ptrdiff_t>(before));
                    raw.insert(raw.end(), length, byte);
                    raw.insert(raw.end(), tail.begin(), tail.end());
                    const Buffer packed = pack(raw);
                    ASSERT_EQ(packed, referencePack(raw))
                        << "a run of " << length << " times " << int(byte) << " after " << before << " bytes";
                    Buffer unpacked;
                    ASSERT_TRUE(rleDecode(packed.data(), packed.size(), unpacked));
                    ASSERT_EQ(unpacked, raw) << "a run of " << length << " times " << int(byte);
                }
            }
        }
    }
}

// Mixed stretches as a saved game has them (short runs, mostly of zeros,
// between short stretches of other bytes), appended to a buffer that already
// holds bytes, which packing keeps.
TEST(RunLengthBuffers, MixedImagesPackAfterWhatTheBufferHeld) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        Buffer raw;
        const int pieces = static_cast<int>(random() % 60);
        for (int i = 0; i < pieces; ++i) {
            const auto value = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 256 : random() % 3);
            const std::size_t repeat = random() % 6 == 0 ? random() % 700 : 1 + random() % 9;
            raw.insert(raw.end(), repeat, value);
        }
        Buffer packed = {7, 7};
        rleEncode(raw.data(), raw.size(), packed);
        Buffer expected = {7, 7};
        const Buffer reference = referencePack(raw);
        expected.insert(expected.end(), reference.begin(), reference.end());
        ASSERT_EQ(packed, expected) << "round " << round;
        expectUnpacksAsReference(reference);
    }
}

// The same bytes handed to a packer in pieces of every size, from a byte
// to more than a stretch, so that runs of every length cross the pieces'
// ends: the packed bytes are the reference's of the whole.
TEST(RunLengthBuffers, PackingInPiecesGivesTheWholesBytes) {
    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        Buffer raw;
        const int stretches = static_cast<int>(random() % 80);
        for (int i = 0; i < stretches; ++i) {
            const auto value = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 256 : random() % 3);
            const std::size_t repeat = random() % 5 == 0 ? random() % 1200 : 1 + random() % 9;
            raw.insert(raw.end(), repeat, value);
        }
        const std::size_t largest = round % 2 == 0 ? 600 : 70000;
        Buffer packed = {9};
        RunLengthPacker packer(packed);
        Buffer pending;
        std::size_t handed = 0;
        while (handed < raw.size()) {
            const std::size_t piece = std::min<std::size_t>(1 + random() % largest, raw.size() - handed);
            pending.insert(pending.end(), raw.begin() + static_cast<std::ptrdiff_t>(handed),
                           raw.begin() + static_cast<std::ptrdiff_t>(handed + piece));
            handed += piece;
            const std::size_t taken = packer.pack(pending.data(), pending.size());
            ASSERT_LE(taken, pending.size());
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(taken));
        }
        packer.finish(pending.data(), pending.size());
        Buffer expected = {9};
        const Buffer reference = referencePack(raw);
        expected.insert(expected.end(), reference.begin(), reference.end());
        ASSERT_EQ(packed, expected) << "round " << round;
    }
}

// Packed bytes cut at every place, and unpacked with every limit from none
// to more than they hold: the bytes that fit and the verdict are the
// reference's. A cut where a count is due unpacks what came before.
TEST(RunLengthBuffers, CutsAndLimitsUnpackAsTheReference) {
    Buffer raw = {0, 0, 0, 'x', 'y', 'y', 'z'};
    raw.insert(raw.end(), 300, 'q');
    raw.insert(raw.end(), {'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 'a', 'b'});
    raw.insert(raw.end(), 255 + 2, 0);
    raw.insert(raw.end(), {'m', 'm'});
    const Buffer packed = referencePack(raw);
    for (std::size_t cut = 0; cut <= packed.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        expectUnpacksAsReference(Buffer(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    for (std::size_t limit = 0; limit <= raw.size() + 1; ++limit) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        expectUnpacksAsReference(packed, limit);
    }
}

// Any bytes at all may arrive as a packed file.
TEST(RunLengthBuffers, ArbitraryPackedBytesUnpackAsTheReference) {
    std::mt19937 random(5);
    for (int round = 0; round < 500; ++round) {
        Buffer packed(random() % 120);
        for (std::uint8_t& byte : packed) {
            byte = static_cast<std::uint8_t>(random() % 3 == 0 ? random() % 256 : random() % 2);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        expectUnpacksAsReference(packed);
        expectUnpacksAsReference(packed, random() % 400);
    }
}

// Reading packed bytes a piece at a time, pieces of every size from one
// byte up (a run cut by the end of one piece goes on in the next), gives
// the bytes and the refusal that unpacking them whole gives, at every
// limit; going through the rest without keeping it gives the same refusal.
TEST(RunLengthBuffers, PieceByPieceReadingMatchesTheWholeUnpacking) {
    Buffer raw = {0, 0, 'a', 'b', 'b', 'c'};
    raw.insert(raw.end(), 70, 'r');
    raw.insert(raw.end(), {'x', 'y', 'z', 'x', 'y', 'z'});
    raw.insert(raw.end(), 600, 0);
    raw.insert(raw.end(), {'e', 'e'});
    Buffer packed = referencePack(raw);
    packed.push_back('e');  // a count due at the end
    const std::size_t limits[] = {0, 1, 5, 6, 7, 40, 76, 77, 300, 688, 689, 690, 691, NoLimit};
    for (std::size_t limit : limits) {
        Buffer whole;
        const bool wholeFits = rleDecode(packed.data(), packed.size(), whole, limit);
        for (std::size_t piece = 1; piece <= 80; ++piece) {
            SCOPED_TRACE("limit " + std::to_string(limit) + ", pieces of " + std::to_string(piece));
            RunLengthReader reader(packed.data(), packed.size(), limit);
            Buffer read;
            Buffer chunk(piece);
            std::size_t got;
            while ((got = reader.read(chunk.data(), piece)) > 0) {
                read.insert(read.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
            }
            EXPECT_EQ(read, whole);
            EXPECT_EQ(reader.passedLimit(), !wholeFits);
            EXPECT_EQ(reader.restFits(), wholeFits);
        }
        // Counting the rest without reading it gives the same verdict.
        for (std::size_t first = 0; first <= whole.size(); first += 37) {
            RunLengthReader reader(packed.data(), packed.size(), limit);
            Buffer some(first + 1);
            const std::size_t got = reader.read(some.data(), first);
            ASSERT_EQ(got, std::min(first, whole.size()));
            EXPECT_EQ(reader.restFits(), wholeFits) << "after reading " << first;
            EXPECT_EQ(reader.read(some.data(), first + 1), 0u);
        }
    }
}

// A packed file is read a stretch at a time: a count that stands at the
// start of the next stretch still belongs to the byte before it, and one
// due where the file ends is taken as none, as in memory.
TEST(RunLengthBuffers, AFileIsUnpackedAsTheSameBytesInMemory) {
    Buffer acrossStretches;
    while (acrossStretches.size() < 65534) acrossStretches.push_back(acrossStretches.size() % 2 ? 'a' : 'b');
    acrossStretches.insert(acrossStretches.end(), {'c', 'c', 5, 'd', 'd', 200});
    // Zero after zero: a data byte and its count by turns, each pair across
    // the edge of a stretch.
    Buffer twoStretchesLong = {'x'};
    twoStretchesLong.insert(twoStretchesLong.end(), 2 * 65536, 0);
    Buffer endingWhereACountIsDue = {'q', 'q', 3, 'r', 'r'};
    ScratchDirectory scratch;
    for (const Buffer& packed : {acrossStretches, twoStretchesLong, endingWhereACountIsDue}) {
        Buffer whole;
        ASSERT_TRUE(rleDecode(packed.data(), packed.size(), whole));
        scratch.write("packed", packed);
        const int fd = ::open("packed", O_RDONLY);
        ASSERT_GE(fd, 0);
        RunLengthReader reader(fd, NoLimit);
        Buffer read(whole.size() + 10);
        EXPECT_EQ(reader.read(read.data(), read.size()), whole.size());
        read.resize(whole.size());
        EXPECT_EQ(read, whole);
        EXPECT_FALSE(reader.failed());
        EXPECT_EQ(reader.packedBytesRead(), packed.size());
        ::close(fd);
    }
    // A folder opens, but reading it fails.
    const int folder = ::open(".", O_RDONLY);
    ASSERT_GE(folder, 0);
    RunLengthReader reader(folder, NoLimit);
    std::uint8_t byte;
    EXPECT_EQ(reader.read(&byte, 1), 0u);
    EXPECT_EQ(reader.readError(), EISDIR);
    ::close(folder);
}

// A file longer than its most passes the limit when its reading gets
// there: one byte more than the file may hold.
TEST(RunLengthBuffers, AFileLongerThanItsMostPassesTheLimit) {
    constexpr std::size_t Stretch = RunLengthReader::FileStretchSize;
    Buffer packed;
    // No byte equals the one before it: each packed byte unpacks to itself.
    for (std::size_t i = 0; packed.size() < 3 * Stretch + 100; ++i) packed.push_back(static_cast<std::uint8_t>(1 + i % 250));
    ScratchDirectory scratch;
    scratch.write("packed", packed);
    for (std::size_t most : {packed.size() - 1, packed.size()}) {
        const int fd = ::open("packed", O_RDONLY);
        ASSERT_GE(fd, 0);
        RunLengthReader reader(fd, NoLimit, most);
        EXPECT_EQ(reader.restFits(), most == packed.size()) << most;
        EXPECT_EQ(reader.passedLimit(), most < packed.size()) << most;
        EXPECT_FALSE(reader.failed());
        ::close(fd);
    }
}

// The save's limit: packed bytes that would unpack past it are refused with
// no more than the limit unpacked, and the largest image that fits is not.
TEST(RunLengthBuffers, UnpackingPastTheSaveLimitIsRefused) {
    constexpr std::size_t Limit = std::size_t{64} << 20;
    // 'A' 'A' 255 and then 'A' 255 again and again: 2 + 255 bytes, then 256
    // more for each pair.
    Buffer packed = {'A', 'A', 255};
    while (2 + 255 + (packed.size() - 3) / 2 * 256 < Limit + 256) packed.insert(packed.end(), {'A', 255});
    Buffer raw;
    EXPECT_FALSE(rleDecode(packed.data(), packed.size(), raw, Limit));
    EXPECT_LE(raw.size(), Limit);
    EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](std::uint8_t b) { return b == 'A'; }));
    Buffer whole;
    EXPECT_TRUE(rleDecode(packed.data(), packed.size(), whole));
    EXPECT_GT(whole.size(), Limit);
    EXPECT_TRUE(rleDecode(packed.data(), packed.size(), raw, whole.size()));
    EXPECT_EQ(raw.size(), whole.size());
}

}  // namespace run_length_tests
