// The protobuf log handlers of an application that logs through protobuf
// itself: for each line it receives, a handler logs a line of its own (how,
// LogOwnLine says; that line comes back to it once, and it only passes that
// one on), then passes the line on to the handler it replaced. Two of them,
// so that one can be installed before a library's handler and one after.
#ifndef KOLVO_TESTS_PLATFORM_APPLICATIONLOGHANDLERS_H
#define KOLVO_TESTS_PLATFORM_APPLICATIONLOGHANDLERS_H

#include <google/protobuf/stubs/logging.h>

#include <functional>
#include <string>

namespace ApplicationLog
{
    // By default a warning of the application's own.
    inline std::function<void()>& LogOwnLine()
    {
        static std::function<void()> log = [] { GOOGLE_LOG(WARNING) << "the application received a line"; };
        return log;
    }

    template <int N>
    google::protobuf::LogHandler*& Replaced()
    {
        static google::protobuf::LogHandler* replaced = nullptr;
        return replaced;
    }

    template <int N>
    void Handler(google::protobuf::LogLevel in_level, const char* in_file, int in_line, const std::string& in_message)
    {
        thread_local bool inside = false;
        if (!inside)
        {
            inside = true;
            LogOwnLine()();
            inside = false;
        }
        if (nullptr != Replaced<N>())
        {
            Replaced<N>()(in_level, in_file, in_line, in_message);
        }
    }

    // Handler N in place of the current handler.
    template <int N>
    void Install()
    {
        Replaced<N>() = google::protobuf::SetLogHandler(&Handler<N>);
    }
}

#endif
