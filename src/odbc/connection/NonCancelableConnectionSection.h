// Holds a connection's cancel section for a scope, so that SQLCancelHandle
// waits instead of cancelling: a cancel still pending from an earlier call
// is first cleared in the data store, and the connection counts as not
// running a cancelable call.
#ifndef KOLVO_ODBC_NONCANCELABLECONNECTIONSECTION_H
#define KOLVO_ODBC_NONCANCELABLECONNECTIONSECTION_H

namespace Kolvo
{
namespace ODBC
{
    class Connection;

    class NonCancelableConnectionSection
    {
    public:
        // A failure to clear the data store's cancel is logged and passed
        // on, with the section released and the cancel still pending.
        explicit NonCancelableConnectionSection(Connection& in_connection);
        ~NonCancelableConnectionSection();

        NonCancelableConnectionSection(const NonCancelableConnectionSection&) = delete;
        NonCancelableConnectionSection& operator=(const NonCancelableConnectionSection&) = delete;

    private:
        Connection& m_connection;
    };
}
}

#endif
