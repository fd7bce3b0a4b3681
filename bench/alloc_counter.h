#pragma once
// Counts every call of the global operator new in this program.
#include <cstddef>

namespace bench {
std::size_t Allocations();
}
