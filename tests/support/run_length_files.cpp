#include "tests/support/run_length_files.h"

#include <cstdio>

// The code a byte at a time, from a getter to a putter: plain, for the few
// small files of the tests.
namespace run_length_files {

constexpr int EndOfSource = -1;

// The one packing loop. get answers the next source byte or EndOfSource;
// put answers false when the byte could not be written, which ends the work.
template <typename Get, typename Put>
bool encodeBytes(Get get, Put put) {
    int previous = 0;
    int byte = get();
    while (byte != EndOfSource) {
        if (!put(byte)) return false;
        if (byte != previous) {
            previous = byte;
            byte = get();
            continue;
        }
        // A repeat: count the copies that follow, at most 255 in one count.
        int count = 0;
        int next = get();
        while (next == byte && count < 255) {
            ++count;
            if (count < 255) next = get();
        }
        if (!put(count)) return false;
        if (count == 255) {
            // The run may go on; the next byte is compared with it again.
            byte = get();
            continue;
        }
        if (next == EndOfSource) break;
        // The byte that ended the run is written as data at once.
        if (!put(next)) return false;
        previous = next;
        byte = get();
    }
    return true;
}

// The one unpacking loop, with the same get; put(byte, n) writes n copies
// of the byte, so that a sink can write a run at once.
template <typename Get, typename Put>
bool decodeBytes(Get get, Put put) {
    int previous = 0;
    int byte = 0;
    while ((byte = get()) != EndOfSource) {
        if (!put(byte, 1)) return false;
        if (byte == previous) {
            int count = get();
            if (count == EndOfSource) break;
            if (count > 0 && !put(byte, count)) return false;
        }
        previous = byte;
    }
    return true;
}

// Opens the source and then the target; both null when either fails.
bool openPair(const char* sourcePath, const char* targetPath, std::FILE*& source, std::FILE*& target) {
    source = std::fopen(sourcePath, "rb");
    if (!source) return false;
    target = std::fopen(targetPath, "wb");
    if (!target) {
        std::fclose(source);
        source = nullptr;
        return false;
    }
    return true;
}

// Runs one of the loops from file to file; every read, write and close is
// checked, so a full disk or a failing source answers false.
template <typename Loop>
bool transferFile(const char* sourcePath, const char* targetPath, Loop loop) {
    std::FILE* source = nullptr;
    std::FILE* target = nullptr;
    if (!openPair(sourcePath, targetPath, source, target)) return false;
    bool ok = loop([source] { return std::getc(source); }, [target](int byte, int copies) {
        for (int i = 0; i < copies; ++i) {
            if (std::putc(byte, target) == EOF) return false;
        }
        return true;
    });
    ok = ok && !std::ferror(source);
    std::fclose(source);
    ok = std::fclose(target) == 0 && ok;
    return ok;
}

}  // namespace run_length_files

bool rleEncodeFile(const char* sourcePath, const char* targetPath) {
    return run_length_files::transferFile(sourcePath, targetPath, [](auto get, auto put) {
        return run_length_files::encodeBytes(get, [&put](int byte) { return put(byte, 1); });
    });
}

bool rleDecodeFile(const char* sourcePath, const char* targetPath) {
    return run_length_files::transferFile(
        sourcePath, targetPath, [](auto get, auto put) { return run_length_files::decodeBytes(get, put); });
}

bool rleDecodeFileToText(const char* sourcePath, std::string& text) {
    text.clear();
    std::FILE* source = std::fopen(sourcePath, "rb");
    if (!source) return false;
    run_length_files::decodeBytes([source] { return std::getc(source); },
                                  [&text](int byte, int copies) {
                                      text.append(static_cast<std::size_t>(copies), static_cast<char>(byte));
                                      return true;
                                  });
    const bool ok = !std::ferror(source);
    std::fclose(source);
    return ok;
}
