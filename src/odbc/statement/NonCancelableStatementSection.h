// Holds a statement's cancel lock for a non-cancelable call, so that
// SQLCancel waits for the call to end instead of cancelling it: a cancel
// still pending from an earlier call is first withdrawn, the data store's
// too (one aimed at a call still in the statement or posted stays).
#ifndef KOLVO_ODBC_NONCANCELABLESTATEMENTSECTION_H
#define KOLVO_ODBC_NONCANCELABLESTATEMENTSECTION_H

namespace Kolvo
{
namespace ODBC
{
    class Statement;

    class NonCancelableStatementSection
    {
    public:
        // A failure to withdraw the data store's cancel is logged and passed
        // on, with the lock released and the cancel still pending.
        explicit NonCancelableStatementSection(Statement& in_statement);
        ~NonCancelableStatementSection();

        NonCancelableStatementSection(const NonCancelableStatementSection&) = delete;
        NonCancelableStatementSection& operator=(const NonCancelableStatementSection&) = delete;

    private:
        Statement& m_statement;
    };
}
}

#endif
