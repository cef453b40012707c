// Points the trace facility at a temporary file for one test, and forgets
// any earlier reading of "TRACE" so that tests do not depend on their order.
#ifndef KOLVO_TESTS_SUPPORT_TRACECAPTURE_H
#define KOLVO_TESTS_SUPPORT_TRACECAPTURE_H

#include "support/tools/tools.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class TraceCapture
{
public:
    // Traces to the file with the given "TRACE" level and option letters.
    explicit TraceCapture(const std::string& in_trace = "1")
    {
        char name[] = "/tmp/kolvo_trace_XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0)
        {
            close(fd);
        }
        m_path = name;
        Use(in_trace);
    }

    ~TraceCapture()
    {
        Reset(nullptr);
        unlink(m_path.c_str());
    }

    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Starts again with an empty file and "TRACE" set to the value, ':' and the file.
    void Use(const std::string& in_trace)
    {
        Reset((in_trace + ":" + m_path).c_str());
        std::ofstream truncate(m_path, std::ios::trunc);
    }

    std::string Text() const
    {
        if (kolvo_trace_file)
        {
            fflush(kolvo_trace_file);
        }
        std::ifstream in(m_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Closes the trace file and sets "TRACE" (unset when null); the next
    // trace call reads it again.
    static void Reset(const char* in_trace)
    {
        if (kolvo_trace_file != nullptr && kolvo_trace_file != stderr)
        {
            fclose(kolvo_trace_file);
        }
        kolvo_trace_file = nullptr;
        kolvo_trace_mode = KOLVO_TRACE_NOT_READ;
        if (in_trace)
        {
            setenv("TRACE", in_trace, 1);
        }
        else
        {
            unsetenv("TRACE");
        }
    }

private:
    std::string m_path;
};

#endif
