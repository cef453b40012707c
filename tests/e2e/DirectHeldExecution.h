// The driver loaded by the test program itself, one connection, and a
// statement whose executions run on another thread that reports on a hold
// of one step (StepHold), for the tests of calls made beside an execution
// held there.
#ifndef KOLVO_TESTS_E2E_DIRECTHELDEXECUTION_H
#define KOLVO_TESTS_E2E_DIRECTHELDEXECUTION_H

#include "DirectDriver.h"
#include "Endpoints.h"
#include "StepHold.h"

#include <cstdlib>
#include <future>
#include <string>

namespace KolvoE2E
{
    class DirectHeldExecution
    {
    public:
        // in_armed: whether the hold counts the step from the start (else
        // from StepHold::Arm).
        explicit DirectHeldExecution(const char* in_step, bool in_armed = true) : m_hold(in_step, 1, in_armed), m_session(m_driver) {}

        // Empty once the library is loaded, connected (in an environment of
        // the ODBC version given) and the statement made; else what failed.
        std::string Open(SQLULEN in_version = SQL_OV_ODBC3)
        {
            setenv("KOLVOINI", "/dev/null", 1);
            if (!m_driver.Load())
            {
                return dlerror();
            }
            const std::string opened = m_session.Open(ConnectionText("PelloxODBC", 0), in_version);
            if (!opened.empty())
            {
                return opened;
            }
            m_statement = m_session.Statement();
            return (m_statement == SQL_NULL_HSTMT) ? "no statement: " + Records(SQL_HANDLE_DBC, m_session.m_connection) : std::string();
        }

        // The execution of in_sql (a literal) on another thread.
        void Start(const char* in_sql)
        {
            m_executed = std::async(std::launch::async, [this, in_sql] {
                m_hold.Join();
                const SQLRETURN result = m_session.Execute(m_statement, in_sql);
                m_hold.Leave();
                return result;
            });
        }

        // Its answer, once it has ended.
        SQLRETURN Result() { return m_executed.get(); }

        std::string Records(SQLSMALLINT in_type, SQLHANDLE in_handle) { return m_driver.Records(in_type, in_handle); }

        // Declared in the order they are made: the hold outlives the
        // driver's threads that report on it, the execution ends first.
        DirectDriver m_driver;
        StepHold m_hold;
        ApiSession<DirectDriver> m_session;
        SQLHSTMT m_statement = SQL_NULL_HSTMT;

    private:
        std::future<SQLRETURN> m_executed;
    };
}

#endif
