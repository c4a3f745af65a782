#pragma once
// Key bindings, the accessibility marker and command input.

// Whether the accessibility marker file "sokeille.txt" exists.
bool accessibilityFileExists();
