/*
 * Ties the statement's cancel lock to an object's lifetime: the constructor enters it, the
 * destructor leaves it, and Statement::RunCall keeps one such object through each call that is not
 * cancelable.
 */
#include "odbc/statement/NonCancelableStatementSection.h"

#include "dsi/interfaces/IStatement.h"
#include "odbc/statement/Statement.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/NonCancelableStatementSection");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    NonCancelableStatementSection::NonCancelableStatementSection(Statement& in_statement) : m_statement(in_statement)
    {
        m_statement.m_calls.GetLock().Enter();
        try
        {
            m_statement.m_calls.WithdrawStaleCancel();
        }
        catch (...)
        {
            // Logging can throw too; swallowing that lets the lock be released and the first
            // exception be rethrown.
            try
            {
                ErrorException::LogCurrentException(
                    m_statement.m_logger, "Kolvo::ODBC", "NonCancelableStatementSection", "NonCancelableStatementSection");
                KOLVO_TRACE("Exception: %s",
                    ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
            }
            catch (...)
            {
            }
            // No destructor runs for an object whose constructor throws, so the lock is released
            // here.
            m_statement.m_calls.GetLock().Leave();
            throw;
        }
    }

    NonCancelableStatementSection::~NonCancelableStatementSection()
    {
        m_statement.m_calls.GetLock().Leave();
    }
}
}
