// The mode an xMutexRWLock holds its lock in.
#pragma once

#include <cstdint>

enum RWMode : std::int32_t { RW_READ = 0, RW_WRITE = 1, RW_TRY_READ = 2, RW_TRY_WRITE = 3 };
