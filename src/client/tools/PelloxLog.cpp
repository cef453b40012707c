/*
 * Formats log messages and hands them to the category loggers through a small table of function
 * pointers, which stays null until init sets it, so messages before that are dropped. The tables
 * at the top map category and severity numbers to logger names and log4cplus levels. LogMessage
 * filters first, formats next and writes last, so a disabled message costs no formatting.
 */
#include "client/tools/PelloxLog.h"

// Only log4cplus's level numbers: nothing here calls log4cplus.
#include <log4cplus/loglevel.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// One row of the category table; categoryNameFor uses the flag to decide whether the process name
// goes in front.
struct CategoryEntry {
    const char* name;
    bool fixed; // a whole logger name, not a suffix of the process logger's name
};

// Indexed by category number.
constexpr CategoryEntry kCategories[] = {
    {"", false},
    {".QUERY.PARSER", false},
    {".STATEMENET_ANALYZER", false},
    {".SYSTEM_MONITORING", false},
    {".SYSTEM_MONITORING.HASH", false},
    {".FLOW_EXECUTION", false},
    {".CONFIGURATION", false},
    {".INTERNAL", false},
    {".INTERNAL_EXCEPTION_STACKTRACE", false},
    {".INTERNAL_EXCEPTION_STACKTRACE.DEFAULT", false},
    {".MEMORY_MANAGER", false},
    {".MEMORY_MANAGER.SMALL_ALLOCATIONS", false},
    {".MEMORY_MANAGER.LARGE_ALLOCATIONS", false},
    {".QUERY_EXECUTION", false},
    {".QUERY_EXECUTION.DISTRIBUTION", false},
    {".QUERY_EXECUTION.CACHE_ADAPTIVE", false},
    {".QUERY_EXECUTION.GBHASH", false},
    {".QUERY_EXECUTION.GBHAVING", false},
    {".QUERY_EXECUTION.DISTINCT", false},
    {".QUERY_EXECUTION.COUNT_DISTINCT", false},
    {".QUERY_EXECUTION.WHERE", false},
    {".QUERY_EXECUTION.WHERE.PROCCESSOR", false},
    {".QUERY_EXECUTION.EXTERNAL.DATA.SOURCE", false},
    {".QUERY_EXECUTION.WHERE.ADAPTIVE", false},
    {".QUERY_EXECUTION.WHERE.IN", false},
    {".QUERY_EXECUTION.WHERE.IN.ADAPTIVE", false},
    {".QUERY_EXECUTION.WHERE.NODE", false},
    {".QUERY_EXECUTION.GBINDEXER", false},
    {".QUERY_EXECUTION.GBCYCLE", false},
    {".QUERY_EXECUTION.IN", false},
    {".QUERY_EXECUTION.QUERY_STATS", false},
    {".QUERY_EXECUTION.QUERY_STATS.DISTINCT", false},
    {".QUERY_EXECUTION.QUERY_STATS.GBINDEXER", false},
    {".QUERY_EXECUTION.QUERY_STATS.AGGMERGE", false},
    {".QUERY_EXECUTION.QUERY_STATS.JOIN", false},
    {".QUERY_EXECUTION.CASE", false},
    {".QUERY_EXECUTION.JOIN", false},
    {".QUERY_EXECUTION.JOIN.NULLSAFE", false},
    {".QUERY_EXECUTION.SHARED.WHERE", false},
    {".QUERY_EXECUTION.RESOURCE.QUERIES", false},
    {".HIGH_GRANULARITY", false},
    {".HIGH_GRANULARITY.QUERY_EXECUTION", false},
    {".HIGH_GRANULARITY.QUERY_EXECUTION.COUNT_DISTINCT", false},
    {"QXSERVER", true},
    {".KEYS", false},
    {".KEYS.CACHE", false},
    {".FIELDS_INTEL", false},
    {".DATAMODEL.TABLE_DATA_MODEL", false},
    {".DATAMODEL.COLUMNS", false},
    {".DATAMODEL.COLUMNS.THREADS", false},
    {".COMPRESSED_BLOCK", false},
    {".DATAMODEL.GLOBAL_UKI", false},
    {".COMPRESSED_MAP", false},
    {".COMPRESSED_MAP.MEM", false},
    {".KEYS.SHB_HASH", false},
    {".KEYS.SHB_HASH.MEM", false},
    {".CLIENT", false},
    {".KEYS.HASH", false},
    {".EVAL.FUNCTIONS", false},
    {".QUERY", false},
    {"QX.LOADER", true},
    {".EVAL.EXPRESSION", false},
    {".EVAL.EXPRESSION.IN", false},
    {".EVAL.EXPRESSION.DISTINCT", false},
    {".INDEX", false},
    {".INDEX.INDEX_BLOCK", false},
    {".INDEX.MERGER", false},
    {".DYNAMI.AGGREGATION.GENERATION", false},
    {".PLANNER", false},
    {".REWRITE", false},
    {".REWRITE.SIMPLE_RANGE", false},
    {".REWRITE.PUSH_WHERE", false},
    {".PLANNER.NULLSAFE_JOIN_REWRITE", false},
    {".GARBAGE_COLLECTOR", false},
    {".STORAGE", false},
    {".STORAGE.VERSIONING", false},
    {".STORAGE.STATS", false},
    {".MAINT", false},
    {".GENERAL", false},
    {".GENERAL.DELAYED_TASK", false},
    {".STORAGE.CACHE", false},
    {".DYNAMIC_AGG.CACHE.STORAGE", false},
    {".DYNAMIC_AGG.REWRITE", false},
    {".SCHEMA", false},
    {".CONTAINERS.HASH", false},
    {".CACHED_RESULT", false},
    {".SOCKETS", false},
    {".FUNCTIONAL_INDEX", false},
    {".QLIK_ANALYSIS", false},
    {".LOCK", false},
    {".PARTITION_PRUNING", false},
    {".PLANNER_REF_INT_REWRITE", false},
    {".THREADS", false},
    {".SCHEDULE_LOADS", false},
    {".SYSTEM_TABLES_WRITER", false},
    {".AUTHENTICATION.LDAP", false},
    {".AUTHENTICATION", false},
    {".AES", false},
    {".SEQUENCER", false},
    {".AUTHORIZATION", false},
    {".QUERY_EXECUTION.INSERT", false},
    {".DDL_EXECUTION", false},
    {".QCL", false},
    {"QX.CUBEGEN", true},
};
// Checks only the number of rows. Their order must be kept by hand, since a row's position is its
// category number: inserting one in the middle would rename the loggers after it.
static_assert(sizeof kCategories / sizeof kCategories[0] == PelloxLog::CATEGORY_COUNT,
              "one entry per log category");

// Indexed by Process_E; both server kinds share one suffix and therefore the same logger names.
const char* const kProcessSuffixes[] = {".LOADER", ".SERVER", ".SERVER", ".MAINT", ".LOAD_SCHEDULER"};

// The source location every event carries: this function's, not the caller's.
const char* const kLogFile = "./source/Tools/PelloxLog";
// Indexed by severity, like kLevels, so both need one entry for each severity from TRACE to FATAL.
constexpr int kLogLines[] = {67, 70, 73, 76, 79, 82};

constexpr int kLevels[] = {log4cplus::TRACE_LOG_LEVEL, log4cplus::DEBUG_LOG_LEVEL, log4cplus::INFO_LOG_LEVEL,
                           log4cplus::WARN_LOG_LEVEL,  log4cplus::ERROR_LOG_LEVEL, log4cplus::FATAL_LOG_LEVEL};

// Kept text of a message too long for the buffer, before the marker.
constexpr int kCutLength = PelloxLog::MAX_MESSAGE_LENGTH - 9;

// A process number outside the table gives plain "QX", the name that init also uses for the root
// logger.
std::string processLoggerName(PelloxLog::Process_E process)
{
    std::string name = "QX";
    if (process >= 0 && static_cast<std::size_t>(process) < sizeof kProcessSuffixes / sizeof kProcessSuffixes[0]) {
        name += kProcessSuffixes[process];
    }
    return name;
}

} // namespace

std::atomic<bool> PelloxLog::m_isInit{false};
// Being non-null does not mean that the loggers exist: init sets this before it configures
// log4cplus, and until the loggers are published the writer's enabled function answers false.
std::atomic<const PelloxLog::Writer*> PelloxLog::ms_writer{nullptr};

// For PROCESS_SERVER, category 56 gives "QX.SERVER.CLIENT", category 0 just "QX.SERVER", and
// category 43, a fixed name, "QXSERVER" whatever the process.
std::string PelloxLog::categoryNameFor(Process_E process, int category)
{
    if (category < 0 || category >= CATEGORY_COUNT) {
        return "";
    }
    const CategoryEntry& e = kCategories[category];
    return e.fixed ? std::string(e.name) : processLoggerName(process) + e.name;
}

// A severity out of range gives NOT_SET_LOG_LEVEL instead of reading past the table.
int PelloxLog::log4cplusLevel(Severity_E severity)
{
    return severity >= 0 && severity <= SEVERITY_FATAL ? kLevels[severity] : log4cplus::NOT_SET_LOG_LEVEL;
}

std::string PelloxLog::categoryName(Category_E category)
{
    const Writer* writer = ms_writer.load();
    return writer == nullptr ? std::string() : writer->name(category);
}

// Uses up args: a caller that needs the arguments again must make a copy first.
char* PelloxLog::s_create_log_message(const char* format, char* buffer, va_list args)
{
    int n = std::vsnprintf(buffer, MAX_MESSAGE_LENGTH, format, args);
    if (n < 0) {
        // After a formatting error the buffer's content is not reliable, so the result becomes an
        // empty string.
        buffer[0] = '\0';
    } else if (n >= MAX_MESSAGE_LENGTH) {
        // The count of 4 includes the terminator. The marker goes in at offset 99991, so a cut
        // message is 99994 characters long; one of 99999 characters still fits whole.
        std::memcpy(buffer + kCutLength, "...", 4);
    }
    return buffer;
}

void PelloxLog::LogMessage(Severity_E severity, Category_E category, const char* format, ...)
{
    // Loaded once, so the check for null and the later calls use the same pointer.
    const Writer* writer = ms_writer.load();
    if (writer == nullptr) {
        return;
    }
    // Checked before severity is used as an index into kLevels and kLogLines.
    if (severity < 0 || severity > SEVERITY_FATAL || format == nullptr) {
        return;
    }
    // CATEGORY_NONE and other negative numbers go to category 0, the process logger. Numbers past
    // the last category are not caught here, but the writer finds no logger for them and reports
    // them as disabled.
    const std::size_t index = category < 0 ? 0 : static_cast<std::size_t>(category);
    const int level = kLevels[severity];
    if (!writer->enabled(index, level)) {
        return;
    }
    // Short messages stay on the stack; the full-size buffer comes from the
    // heap, so that a caller on a small thread stack is safe.
    char small[4096];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes args, so the copy has to be made before it for a possible
    // second pass. Each path below must end the copy once.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    if (n < 0) {
        va_end(again);
        return;
    }
    // vsnprintf returns the full length without the terminator, even when it cut the text. A
    // length of 4095 therefore fits the small buffer, while 4096 needs the second pass.
    if (static_cast<std::size_t>(n) < sizeof small) {
        va_end(again);
        text.assign(small, static_cast<std::size_t>(n));
    } else {
        std::unique_ptr<char[]> big(new char[MAX_MESSAGE_LENGTH]);
        s_create_log_message(format, big.get(), again);
        va_end(again);
        text = big.get();
    }
    // The writer logs without checking the level again, so the enabled check above is the only
    // filter on this side.
    writer->write(index, level, text, kLogFile, kLogLines[severity]);
}
