// SQLDriverConnect and SQLDriverConnectW.
#ifndef KOLVO_ODBC_SQLDRIVERCONNECTTASK_H
#define KOLVO_ODBC_SQLDRIVERCONNECTTASK_H

#include "odbc/tasks/ConnectionStringTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Supplies ConnectionStringTask with the driver-connect call. The parameter struct is a
    // template over the character type, so the wide and ANSI forms share one definition, while
    // Perform takes its texts as SQLWCHAR in both.
    struct SQLDriverConnectCall
    {
        template <typename CharType>
        struct Parameters
        {
            SQLHWND WindowHandle;
            CharType* InConnectionString;
            SQLSMALLINT StringLength1;
            CharType* OutConnectionString;
            SQLSMALLINT BufferLength;
            SQLSMALLINT* StringLength2Ptr;
            SQLUSMALLINT DriverCompletion;
        };

        static constexpr TaskKind KIND = TASK_DRIVER_CONNECT;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLDRIVERCONNECT;
        static constexpr const char* CLASS_NAME = "SQLDriverConnectTask";

        // For an ANSI call in_parameters holds SQLCHAR pointers, so the wide texts and their
        // lengths come as separate arguments; in_parameters is still needed for fields such as
        // WindowHandle and DriverCompletion.
        template <typename CharType>
        static SQLRETURN Perform(Connection& in_connection,
            const Parameters<CharType>& in_parameters,
            SQLWCHAR* in_text,
            SQLSMALLINT in_length,
            SQLWCHAR* out_text,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length);
    };

    template <bool WIDE>
    using SQLDriverConnectTask = ConnectionStringTask<SQLDriverConnectCall, WIDE>;
}
}

#endif
