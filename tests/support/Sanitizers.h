#pragma once

// Which sanitizer instruments this build, the same way for gcc (which defines the __SANITIZE_*
// macros) and clang (which answers __has_feature).
#if defined(__SANITIZE_ADDRESS__)
#define DRUVEX_ADDRESS_SANITIZER 1
#endif
#if defined(__SANITIZE_THREAD__)
#define DRUVEX_THREAD_SANITIZER 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRUVEX_ADDRESS_SANITIZER 1
#endif
#if __has_feature(thread_sanitizer)
#define DRUVEX_THREAD_SANITIZER 1
#endif
#endif
