/*
 * Captures up to 64 return addresses of the calling thread and turns them into readable lines.
 * GetStacTrace passes the symbol lines one by one to appendFrame, which splits each and demangles
 * its name. The calls share one malloc'ed buffer that the demangler may grow. The result is handed
 * over only at the end, so an empty backtrace leaves out as it was.
 */
#include "client/tools/StackTrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <exception>

namespace PelloxData {

void StackTrace::appendFrame(const char* line, std::string& out, char*& buffer, std::size_t& size)
{
    const char* open = nullptr;
    const char* plus = nullptr;
    const char* close = nullptr;
    // For "app(_Z3foov+0x1c) [0x40]" this finds module "app", name "_Z3foov" and offset "0x1c",
    // which gives "app : foo()+0x1c". The first ')' after a '+' ends the scan.
    for (const char* p = line; *p != '\0'; ++p) {
        if (*p == '(') {
            open = p;
        } else if (*p == '+') {
            plus = p;
        } else if (*p == ')' && plus != nullptr) {
            close = p;
            break;
        }
    }
    if (open == nullptr || plus == nullptr || close == nullptr || open > plus) {
        out += line;
        out += '\n';
        return;
    }
    const std::string module(line, open);
    const std::string mangled(open + 1, plus);
    const std::string offset(plus + 1, close);
    int status = 0;
    // The demangler may realloc the buffer, so it must come from malloc. A plain C name such as
    // main fails here and is written as "main()".
    char* demangled = abi::__cxa_demangle(mangled.c_str(), buffer, &size, &status);
    if (status == 0 && demangled != nullptr) {
        buffer = demangled; // the demangler may have enlarged it
        out += module + " : " + demangled + "+" + offset + "\n";
    } else {
        out += module + " : " + mangled + "()+" + offset + "\n";
    }
}

void StackTrace::GetStacTrace(std::string& out)
{
    try {
        void* frames[64];
        int count = ::backtrace(frames, 64);
        if (count <= 0) {
            return;
        }
        char** symbols = ::backtrace_symbols(frames, count);
        if (symbols == nullptr) {
            return;
        }
        std::size_t size = 256;
        char* buffer = static_cast<char*>(std::malloc(size));
        std::string text;
        try {
            // Frame 0 is this function itself and is left out.
            for (int i = 1; i < count; ++i) {
                appendFrame(symbols[i], text, buffer, size);
            }
        } catch (...) {
            std::free(buffer);
            std::free(symbols);
            throw;
        }
        std::free(buffer);
        std::free(symbols);
        out = text;
    } catch (const std::exception& e) {
        out = std::string("Exception occurred while trying to get stack trace: ") + e.what();
    } catch (...) {
        out = "An error occurred while trying to get stack trace";
    }
}

} // namespace PelloxData
