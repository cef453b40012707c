// Which kinds of dispatched call may run on the task pool. One entry per
// task kind, in a fixed order; the table never changes after load. Only
// statement kinds that run a query or a catalog function, or fetch, are
// allowed: every connection kind runs on the caller's thread.
#ifndef KOLVO_ODBC_ASYNCCONFIG_H
#define KOLVO_ODBC_ASYNCCONFIG_H

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    // The task kinds, in the order of the table's entries.
    enum TaskKind
    {
        TASK_BROWSE_CONNECT,
        TASK_COL_ATTRIBUTE,
        TASK_COLUMN_PRIVILEGES,
        TASK_COLUMNS,
        TASK_CONNECT,
        TASK_DESCRIBE_COL,
        TASK_DESCRIBE_PARAM,
        TASK_DISCONNECT,
        TASK_DRIVER_CONNECT,
        TASK_END_TRAN,
        TASK_EXEC_DIRECT,
        TASK_EXECUTE,
        TASK_FETCH_SCROLL,
        TASK_FETCH,
        TASK_FOREIGN_KEYS,
        TASK_GET_DATA,
        TASK_GET_TYPE_INFO,
        TASK_MORE_RESULTS,
        TASK_NUM_PARAMS,
        TASK_NUM_RESULT_COLS,
        TASK_PARAM_DATA,
        TASK_PREPARE,
        TASK_PRIMARY_KEYS,
        TASK_PROCEDURE_COLUMNS,
        TASK_PROCEDURES,
        TASK_PUT_DATA,
        TASK_SET_CONNECT_ATTR,
        TASK_SET_POS,
        TASK_SPECIAL_COLUMNS,
        TASK_STATISTICS,
        TASK_TABLE_PRIVILEGES,
        TASK_TABLES,
        TASK_KIND_COUNT
    };

    struct AsyncConfig
    {
        static constexpr int32_t ALLOW_ASYNC = -1;
        static constexpr int32_t FORBID_ASYNC = 0;

        constexpr AsyncConfig() : m_entries()
        {
            constexpr TaskKind allowed[] = {
                TASK_COLUMN_PRIVILEGES, TASK_COLUMNS, TASK_EXEC_DIRECT, TASK_EXECUTE, TASK_FETCH_SCROLL,
                TASK_FETCH, TASK_FOREIGN_KEYS, TASK_GET_TYPE_INFO, TASK_PRIMARY_KEYS, TASK_PROCEDURE_COLUMNS,
                TASK_PROCEDURES, TASK_SPECIAL_COLUMNS, TASK_STATISTICS, TASK_TABLE_PRIVILEGES, TASK_TABLES,
            };
            for (TaskKind kind : allowed)
            {
                m_entries[kind] = ALLOW_ASYNC;
            }
        }

        constexpr bool IsAllowed(TaskKind in_kind) const { return m_entries[in_kind] == ALLOW_ASYNC; }

        int32_t m_entries[TASK_KIND_COUNT];

        static const AsyncConfig s_asyncConfig;
    };

    inline constexpr AsyncConfig AsyncConfig::s_asyncConfig{};
}
}

#endif
