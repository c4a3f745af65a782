#include "lifecycle/run_length.h"

#include <cstdio>

namespace {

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

}  // namespace

bool rleEncodeFile(const char* sourcePath, const char* targetPath) {
    std::FILE* source = nullptr;
    std::FILE* target = nullptr;
    if (!openPair(sourcePath, targetPath, source, target)) return false;
    int previous = 0;
    int byte = std::getc(source);
    while (byte != EOF) {
        std::putc(byte, target);
        if (byte != previous) {
            previous = byte;
            byte = std::getc(source);
            continue;
        }
        // A repeat: count the copies that follow, at most 255 in one count.
        int count = 0;
        int next = std::getc(source);
        while (next == byte && count < 255) {
            ++count;
            if (count < 255) next = std::getc(source);
        }
        std::putc(count, target);
        if (count == 255) {
            // The run may go on; the next byte is compared with it again.
            byte = std::getc(source);
            continue;
        }
        if (next == EOF) break;
        // The byte that ended the run is written as data at once.
        std::putc(next, target);
        previous = next;
        byte = std::getc(source);
    }
    std::fclose(source);
    std::fclose(target);
    return true;
}

namespace {

// The one unpacking loop: every unpacked byte goes to put.
template <typename Put>
void decodeStream(std::FILE* source, Put put) {
    int previous = 0;
    int byte = 0;
    while ((byte = std::getc(source)) != EOF) {
        put(byte);
        if (byte == previous) {
            int count = std::getc(source);
            if (count == EOF) break;
            for (int i = 0; i < count; ++i) put(byte);
        }
        previous = byte;
    }
}

}  // namespace

bool rleDecodeFile(const char* sourcePath, const char* targetPath) {
    std::FILE* source = nullptr;
    std::FILE* target = nullptr;
    if (!openPair(sourcePath, targetPath, source, target)) return false;
    decodeStream(source, [target](int byte) { std::putc(byte, target); });
    std::fclose(source);
    std::fclose(target);
    return true;
}

bool rleDecodeFileToText(const char* sourcePath, std::string& text) {
    text.clear();
    std::FILE* source = std::fopen(sourcePath, "rb");
    if (!source) return false;
    decodeStream(source, [&text](int byte) { text += static_cast<char>(byte); });
    std::fclose(source);
    return true;
}
