/*
 * Keeps a list of the handles sealed for a free or a disconnect and ends those seals together, by
 * closing or reopening them. Each seal call lists its handle and passes on the driver's answer,
 * from which the caller decides whether to refuse, which reopens everything, or to close. An
 * object that goes away while listed has to be dropped with Forget before the list is next walked.
 */
#include "odbc/handles/HandleRelease.h"

#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

#include <algorithm>

KOLVO_TRACE_FILE("odbc/handles/HandleRelease");

namespace Kolvo
{
namespace ODBC
{
    // Opens whatever is still listed when the release is left early, for instance by an exception.
    HandleRelease::~HandleRelease()
    {
        EndSeals(false);
    }

    bool HandleRelease::SealEnvironment(void* in_handle)
    {
        // Listed before it is sealed: if the list cannot grow, nothing is sealed yet, and a seal
        // that answers false is still undone later.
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
                // Posted while the handles are still sealed, so a call waiting on them gets in
                // only after this attempt.
                io_records->Replace(in_error);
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

    void HandleRelease::CloseUntilEnd()
    {
        // The list is kept here, so End or the destructor opens these handles again, whereas Close
        // drops them from the list.
        for (const Sealed& sealed : m_sealed)
        {
            CloseOrOpen(sealed, true);
        }
    }

    // Has to come before the statement is destroyed, since ending a seal dereferences the stored
    // pointer.
    void HandleRelease::Forget(const Statement& in_statement)
    {
        m_sealed.erase(std::remove_if(m_sealed.begin(), m_sealed.end(),
                           [&](const Sealed& in_sealed) { return in_sealed.m_statement == &in_statement; }),
            m_sealed.end());
    }

    // Statement entries hold a null handle, so the test on m_statement keeps a null argument from
    // matching them. A removed handle's value can be drawn again, and an entry left here would
    // then act on the new object.
    void HandleRelease::Forget(void* in_handle)
    {
        // No two live handles are equal, whatever their kinds.
        m_sealed.erase(std::remove_if(m_sealed.begin(), m_sealed.end(),
                           [&](const Sealed& in_sealed) { return in_sealed.m_statement == nullptr && in_sealed.m_handle == in_handle; }),
            m_sealed.end());
    }

    void HandleRelease::End()
    {
        EndSeals(false);
    }

    void HandleRelease::EndSeals(bool in_close)
    {
        for (const Sealed& sealed : m_sealed)
        {
            CloseOrOpen(sealed, in_close);
        }
        // Makes a second ending harmless: after Close, the destructor finds nothing left to open.
        m_sealed.clear();
    }

    void HandleRelease::CloseOrOpen(const Sealed& in_sealed, bool in_close)
    {
        switch (in_sealed.m_kind)
        {
            case ENVIRONMENT:
                in_close ? m_driver.CloseEnvironment(in_sealed.m_handle) : m_driver.OpenEnvironment(in_sealed.m_handle);
                break;
            case CONNECTION:
                in_close ? m_driver.CloseConnection(in_sealed.m_handle) : m_driver.OpenConnection(in_sealed.m_handle);
                break;
            case STATEMENT:
                in_close ? m_driver.CloseStatement(*in_sealed.m_statement) : m_driver.OpenStatement(*in_sealed.m_statement);
                break;
            case APP_DESCRIPTOR:
                in_close ? m_driver.CloseAppDescriptor(in_sealed.m_handle) : m_driver.OpenAppDescriptor(in_sealed.m_handle);
                break;
        }
    }
}
}
