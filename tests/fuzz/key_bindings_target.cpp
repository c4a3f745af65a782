// The key-bindings file's fuzz target.

#include "core/key_bindings.h"
#include "tests/fuzz/fuzz_targets.h"

const char* fuzzKeyBindings(const std::uint8_t* data, std::size_t size) {
    KeyBindingTable table;
    if (parseKeyBindings(data, size, table) != KeyBindingsVerdict::Read) return nullptr;
    if (table.keys[NoCommand] != 0 || table.keys[Idle] != 0) return "a code that no key gives is bound";
    for (std::size_t code = CommandCodeCount; code < sizeof table.keys; ++code) {
        if (table.keys[code] != 0) return "an entry past the last command is bound";
    }
    // Symbols outside 32..126 are never compared with keys as bound twice: a
    // symbol above 127 matches no key, and the file's own rule names the
    // printable ones only.
    for (int symbol = 32; symbol <= 126; ++symbol) {
        int count = 0;
        for (std::uint8_t key : table.keys) count += key == symbol;
        if (count > 1) return "a printable symbol is bound twice";
    }
    return nullptr;
}
