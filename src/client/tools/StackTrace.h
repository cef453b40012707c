// The calling thread's stack as text, one frame per line, names demangled.
#pragma once

#include <string>

namespace PelloxData {

class StackTrace {
public:
    static void GetStacTrace(std::string& out);

    // One symbolic line of the platform's backtrace: "module : name+offset"
    // with the name demangled when it has the "module(name+offset)" shape,
    // else the line unchanged; a newline follows.
    static void appendFrame(const char* symbolLine, std::string& out, char*& demangleBuffer,
                            std::size_t& demangleSize);
};

} // namespace PelloxData
