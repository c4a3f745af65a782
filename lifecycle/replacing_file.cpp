#include "lifecycle/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

WriteFault pendingFault = WriteFault::None;
std::size_t faultAfterBytes = 0;

WriteFault takeFault() {
    WriteFault fault = pendingFault;
    pendingFault = WriteFault::None;
    return fault;
}

bool writeAll(std::FILE* file, const std::uint8_t* bytes, std::size_t size, WriteFault fault) {
    if (fault == WriteFault::AfterBytes && faultAfterBytes < size) {
        std::fwrite(bytes, 1, faultAfterBytes, file);
        return false;
    }
    return std::fwrite(bytes, 1, size, file) == size;
}

// The rename is only lasting once the folder's entry is on the device too.
// Some file systems refuse to sync a folder; the file itself is safe then.
void syncFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

void injectWriteFault(WriteFault fault, std::size_t afterBytes) {
    pendingFault = fault;
    faultAfterBytes = afterBytes;
}

bool replaceFile(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
    const WriteFault fault = takeFault();
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool ok = writeAll(file, bytes, size, fault);
    ok = ok && std::fflush(file) == 0;
    ok = ok && fault != WriteFault::Sync && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0 && fault != WriteFault::Close;
    ok = ok && closed;
    ok = ok && fault != WriteFault::Rename && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        return false;
    }
    syncFolderOf(path);
    return true;
}
