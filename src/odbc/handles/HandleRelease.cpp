#include "odbc/handles/HandleRelease.h"

#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/handles/HandleRelease");

namespace Kolvo
{
namespace ODBC
{
    HandleRelease::~HandleRelease()
    {
        EndSeals(false);
    }

    bool HandleRelease::SealEnvironment(void* in_handle)
    {
        m_sealed.push_back({ ENVIRONMENT, in_handle, nullptr });
        return m_driver.SealEnvironment(in_handle);
    }

    bool HandleRelease::SealConnection(void* in_handle, uint32_t in_ownCalls)
    {
        m_sealed.push_back({ CONNECTION, in_handle, nullptr });
        return m_driver.SealConnection(in_handle, in_ownCalls);
    }

    bool HandleRelease::SealStatement(Statement& io_statement, uint32_t in_ownCalls, bool& out_statementIdle)
    {
        m_sealed.push_back({ STATEMENT, nullptr, &io_statement });
        return m_driver.SealStatement(io_statement, in_ownCalls, out_statementIdle);
    }

    bool HandleRelease::SealAppDescriptor(void* in_handle, uint32_t in_ownCalls)
    {
        m_sealed.push_back({ APP_DESCRIPTOR, in_handle, nullptr });
        return m_driver.SealAppDescriptor(in_handle, in_ownCalls);
    }

    void HandleRelease::Refuse(DiagManager* io_records, Support::ErrorException in_error)
    {
        if (io_records != nullptr)
        {
            try
            {
                io_records->Clear();
                io_records->PostError(in_error);
            }
            catch (...)
            {
                // The handles open again whatever became of the record.
            }
        }
        EndSeals(false);
    }

    void HandleRelease::Refuse()
    {
        EndSeals(false);
    }

    void HandleRelease::Close()
    {
        EndSeals(true);
    }

    void HandleRelease::EndSeals(bool in_close)
    {
        for (const Sealed& sealed : m_sealed)
        {
            switch (sealed.m_kind)
            {
                case ENVIRONMENT:
                    in_close ? m_driver.CloseEnvironment(sealed.m_handle) : m_driver.OpenEnvironment(sealed.m_handle);
                    break;
                case CONNECTION:
                    in_close ? m_driver.CloseConnection(sealed.m_handle) : m_driver.OpenConnection(sealed.m_handle);
                    break;
                case STATEMENT:
                    in_close ? m_driver.CloseStatement(*sealed.m_statement) : m_driver.OpenStatement(*sealed.m_statement);
                    break;
                case APP_DESCRIPTOR:
                    in_close ? m_driver.CloseAppDescriptor(sealed.m_handle) : m_driver.OpenAppDescriptor(sealed.m_handle);
                    break;
            }
        }
        m_sealed.clear();
    }
}
}
