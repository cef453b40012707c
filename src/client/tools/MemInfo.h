// Readers of the Linux memory figures file ("/proc/meminfo"), in kilobytes.
// Failures are logged and returned as -1, never thrown.
#pragma once

#include <cstdint>

// Total, free, buffers and cached memory; 0 on success, -1 on failure.
int read_meminfo(unsigned long long& total, unsigned long long& free, unsigned long long& buffers,
                 unsigned long long& cached);
int read_meminfo(unsigned long long& total, unsigned long long& free, unsigned long long& buffers,
                 unsigned long long& cached, const char* path);

// Finds `key` in the file's text and reads the number after it.
int read_meminfo_value(char* text, const char* key, unsigned long long& value);
