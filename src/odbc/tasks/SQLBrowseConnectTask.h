// SQLBrowseConnect and SQLBrowseConnectW.
#ifndef KOLVO_ODBC_SQLBROWSECONNECTTASK_H
#define KOLVO_ODBC_SQLBROWSECONNECTTASK_H

#include "odbc/tasks/ConnectionStringTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Stateless policy for ConnectionStringTask, which takes its parameter struct, its identifiers
    // and the operation itself from here.
    struct SQLBrowseConnectCall
    {
        template <typename CharType>
        struct Parameters
        {
            CharType* InConnectionString;
            SQLSMALLINT StringLength1;
            CharType* OutConnectionString;
            SQLSMALLINT BufferLength;
            SQLSMALLINT* StringLength2Ptr;
        };

        static constexpr TaskKind KIND = TASK_BROWSE_CONNECT;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLBROWSECONNECT;
        static constexpr const char* CLASS_NAME = "SQLBrowseConnectTask";

        // The texts are wide for either CharType, so they are passed beside in_parameters, whose
        // own string pointers are narrow in the ANSI form.
        template <typename CharType>
        static SQLRETURN Perform(Connection& in_connection,
            const Parameters<CharType>& in_parameters,
            SQLWCHAR* in_text,
            SQLSMALLINT in_length,
            SQLWCHAR* out_text,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length);
    };

    // Only WIDE is left open; it selects the character type of the parameters.
    template <bool WIDE>
    using SQLBrowseConnectTask = ConnectionStringTask<SQLBrowseConnectCall, WIDE>;
}
}

#endif
