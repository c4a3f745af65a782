#pragma once
// Whether this test program runs under AddressSanitizer (the build-asan
// build), where the long sweeps over played games take a smaller share.

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool SanitizerBuild = true;
#else
inline constexpr bool SanitizerBuild = false;
#endif
