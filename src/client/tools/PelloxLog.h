// The client library's log front end over log4cplus. Silent until a host
// program calls init(); after that every category writes through a logger of
// its own, configured from "pelloxlog.properties".
//
// init and the loggers live in a source file of their own
// (PelloxLogInit.cpp), the only one that uses log4cplus: a program that never
// initialises the log, as the driver, neither loads log4cplus nor has the
// threads that log4cplus starts as it loads.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <string>

class PelloxLog {
public:
    enum Severity_E : int {
        SEVERITY_TRACE = 0,
        SEVERITY_DEBUG = 1,
        SEVERITY_INFO = 2,
        SEVERITY_WARNING = 3,
        SEVERITY_ERROR = 4,
        SEVERITY_FATAL = 5
    };
    using Severity = Severity_E;

    // -1 means no category; 0 to 103 select a logger. Only the categories
    // this library writes to are named; the others are used by number.
    enum Category_E : int {
        CATEGORY_NONE = -1,
        CATEGORY_PROCESS = 0,
        CATEGORY_INTERNAL_EXCEPTION_STACKTRACE = 8,
        CATEGORY_INTERNAL_EXCEPTION_STACKTRACE_DEFAULT = 9,
        CATEGORY_MEMORY_MANAGER = 10,
        CATEGORY_RESOURCE_QUERIES = 39,
        CATEGORY_SOCKET_BUFFER = 43,
        CATEGORY_CLIENT = 56,
        CATEGORY_GENERAL = 78,
        CATEGORY_SOCKETS = 86,
        CATEGORY_LAST = 103
    };
    using Category = Category_E;

    enum Process_E : int {
        PROCESS_LOADER = 0,
        PROCESS_SERVER = 1,
        PROCESS_SERVER_2 = 2,
        PROCESS_MAINT = 3,
        PROCESS_LOAD_SCHEDULER = 4
    };

    static constexpr int MAX_MESSAGE_LENGTH = 100000;
    static constexpr int CATEGORY_COUNT = 104;

    // Reads <directory>/pelloxlog.properties into log4cplus's default
    // hierarchy and builds the category loggers for the kind of process.
    static void init(Process_E process, std::string directory);

    static void LogMessage(Severity_E severity, Category_E category, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

    // Formats into the caller's buffer of at least MAX_MESSAGE_LENGTH bytes,
    // with LogMessage's truncation rule; returns the buffer.
    static char* s_create_log_message(const char* format, char* buffer, va_list args);

    static bool isInit() { return m_isInit.load(); }
    // The logger name of a category after init ("" before, or out of range).
    static std::string categoryName(Category_E category);
    // The name a category's logger gets for a kind of process.
    static std::string categoryNameFor(Process_E process, int category);
    // The log4cplus level a severity is written at.
    static int log4cplusLevel(Severity_E severity);

private:
    // How LogMessage reaches the category loggers, which init makes: by
    // category number, whether the logger takes the level, and one forced
    // event with the text at the level and the source location. The root
    // logger and the category loggers live in PelloxLogInit.cpp, so that
    // users of this header need no log4cplus headers.
    // The name is that of the category's logger, "" until the loggers are
    // made.
    struct Writer {
        bool (*enabled)(std::size_t category, int level);
        void (*write)(std::size_t category, int level, const std::string& text, const char* file, int line);
        std::string (*name)(Category_E category);
    };

    static std::atomic<bool> m_isInit;
    // Set by init with m_isInit.
    static std::atomic<const Writer*> ms_writer;
};
