/*
 * Connects with a server name, a user name and an authentication text, and brings both character
 * forms to the one wide call Connection::SQLConnectW. DoSynchronously checks wide texts and passes
 * them on, and converts ANSI texts first. For a wide task the constructor swaps the caller's text
 * pointers for copies held in m_texts, so RunTask later works on memory that lives as long as the
 * task.
 */
#include "odbc/tasks/SQLConnectTask.h"

#include "odbc/cinterface/AnsiInputText.h"
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/connection/Connection.h"

namespace Kolvo
{
namespace ODBC
{
    template <bool WIDE>
    SQLConnectTask<WIDE>::SQLConnectTask(Connection& in_connection, const TaskParameters& in_parameters) :
        ConnectionTask<SQLConnectTask<WIDE>>(in_connection), m_parameters(in_parameters)
    {
        if constexpr (WIDE)
        {
            // The arrays hold addresses of fields in m_parameters, so the loop rewrites the stored
            // pointers and lengths in place. The index ties a text to its length and to its slot
            // in m_texts, so the three orders must agree.
            CharType** texts[] = { &m_parameters.ServerName, &m_parameters.UserName, &m_parameters.Authentication };
            SQLSMALLINT* lengths[] = { &m_parameters.NameLength1, &m_parameters.NameLength2, &m_parameters.NameLength3 };
            for (int i = 0; i < 3; ++i)
            {
                // A null text stays null and keeps the length it came with.
                if (*texts[i] != nullptr)
                {
                    *lengths[i] = static_cast<SQLSMALLINT>(
                        CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(*texts[i], *lengths[i], m_texts[i]));
                    *texts[i] = reinterpret_cast<SQLWCHAR*>(m_texts[i].Get());
                }
            }
        }
    }

    template <bool WIDE>
    SQLRETURN SQLConnectTask<WIDE>::DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
    {
        if constexpr (WIDE)
        {
            // All three lengths are checked before the connection is called.
            CInterfaceUtilities::CheckTextLength(in_parameters.ServerName, in_parameters.NameLength1);
            CInterfaceUtilities::CheckTextLength(in_parameters.UserName, in_parameters.NameLength2);
            CInterfaceUtilities::CheckTextLength(in_parameters.Authentication, in_parameters.NameLength3);
            return in_connection.SQLConnectW(in_parameters.ServerName, in_parameters.NameLength1, in_parameters.UserName,
                in_parameters.NameLength2, in_parameters.Authentication, in_parameters.NameLength3);
        }
        else
        {
            // Named locals, so the converted texts last until SQLConnectW has returned.
            AnsiInputText server(in_parameters.ServerName, in_parameters.NameLength1, false);
            AnsiInputText user(in_parameters.UserName, in_parameters.NameLength2, false);
            AnsiInputText authentication(in_parameters.Authentication, in_parameters.NameLength3, false);
            // Conversion can change a text's length, so the converted length is passed, brought to
            // the 16 bits that SQLConnectW takes.
            return in_connection.SQLConnectW(server.Get(), CInterfaceUtilities::ToSmallLength(server.GetLength()), user.Get(),
                CInterfaceUtilities::ToSmallLength(user.GetLength()), authentication.Get(),
                CInterfaceUtilities::ToSmallLength(authentication.GetLength()));
        }
    }

    template class SQLConnectTask<false>;
    template class SQLConnectTask<true>;
}
}
