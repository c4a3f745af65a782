#include "lifecycle/run_length.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>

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
