#pragma once
// For tests that need a piece of the machine (GL, fonts): where it is
// missing they skip, but under CI=true they fail, because CI installs every
// piece first and a missing one there is a broken setup, not a choice.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

inline bool OnCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// `why` may stream: SKIP_OR_FAIL_ON_CI("no GL: " << error).
#define SKIP_OR_FAIL_ON_CI(why)  \
    do {                         \
        if (OnCi())              \
            FAIL() << why;       \
        else                     \
            GTEST_SKIP() << why; \
    } while (0)
