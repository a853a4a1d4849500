// Whether this build runs under AddressSanitizer, as GCC (__SANITIZE_ADDRESS__) and Clang
// (__has_feature) each say it: what the host lays out by itself must then be left to the sanitizer.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define HOST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_ADDRESS_SANITIZER 1
#endif
#endif
