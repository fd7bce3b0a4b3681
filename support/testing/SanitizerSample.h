#pragma once
// Level-wide tests play every level in the plain builds and a sample under
// the sanitizers, which run them many times slower.
#if defined(__SANITIZE_ADDRESS__)
#define CARPARK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CARPARK_UNDER_ASAN 1
#endif
#endif

#ifdef CARPARK_UNDER_ASAN
inline constexpr int kSanitizerEvery = 7;  // every seventh level
#else
inline constexpr int kSanitizerEvery = 1;
#endif
