#pragma once

// True when AddressSanitizer instruments this build: memory kept for reuse
// would hide from it the use of a freed block, so such caches keep nothing.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizerOn = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressSanitizerOn = true;
#else
inline constexpr bool AddressSanitizerOn = false;
#endif
#else
inline constexpr bool AddressSanitizerOn = false;
#endif
