#include "odbc/statement/StatementCallRegister.h"

#include "dsi/exceptions/OperationCanceledException.h"
#include "dsi/interfaces/IStatement.h"
#include "platform/StepUtilities.h"
#include "support/ComponentIds.h"
#include "support/CriticalSectionGuard.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementCallRegister");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    StatementCallRegister::StatementCallRegister() = default;

    void StatementCallRegister::ThrowCanceled()
    {
        KOLVO_THROW(DSI::OperationCanceledException(ODBC_ERROR, kolvo_wstring(L"OperationCanceled")));
    }

    void StatementCallRegister::Start(uint64_t in_call)
    {
        m_starts.fetch_add(1);
        uint64_t none = 0;
        m_started.compare_exchange_strong(none, in_call);
    }

    void StatementCallRegister::End(uint64_t in_call)
    {
        uint64_t mine = in_call;
        m_started.compare_exchange_strong(mine, 0);
        m_starts.fetch_sub(1);
    }

    bool StatementCallRegister::WaitGoesOn(uint64_t in_call)
    {
        if (m_cancelFor.load() == in_call)
        {
            return false;
        }
        uint64_t none = 0;
        if (m_started.load() == 0)
        {
            m_started.compare_exchange_strong(none, in_call);
        }
        return true;
    }

    void StatementCallRegister::ThrowIfCancelledAtWork() const
    {
        const uint64_t aimed = m_cancelFor.load();
        if ((aimed != 0) && (aimed == m_inside.load()) && m_atWork.load())
        {
            ThrowCanceled();
        }
    }

    uint64_t StatementCallRegister::AwaitDecision() noexcept
    {
        try
        {
            CriticalSectionGuard guard(m_lock);
        }
        catch (...)
        {
            // The lock could not be taken: the call goes on all the same.
        }
        return m_cancelFor.load();
    }

    bool StatementCallRegister::IsStale(uint64_t in_aimed) const
    {
        return (in_aimed != m_inside.load()) && (in_aimed != m_posted.load()) && (in_aimed != m_started.load());
    }

    void StatementCallRegister::Settle()
    {
        // Announced: a cancel deciding now sees this call.
        StepUtilities::SendStepMessage("SettleCancel_Enter");
        CriticalSectionGuard guard(m_lock);
        WithdrawStaleCancel();
    }

    void StatementCallRegister::ClearDataStore()
    {
        if (m_dataStore != nullptr)
        {
            m_dataStore->ClearCancel();
        }
    }

    void StatementCallRegister::WithdrawStaleCancel()
    {
        const uint64_t aimed = m_cancelFor.load();
        if ((aimed != 0) && IsStale(aimed))
        {
            ClearDataStore();
            m_cancelFor.store(0);
        }
    }

    CancelReach StatementCallRegister::Aim(uint64_t in_call)
    {
        // Under the lock the cancel is a call's number or none.
        const uint64_t before = m_cancelFor.load();
        m_cancelFor.store(DECIDING);
        const uint64_t inside = m_inside.load();
        uint64_t aimed = in_call;
        if (aimed == 0)
        {
            const uint64_t posted = m_posted.load();
            aimed = (posted != 0) ? posted : (inside != 0) ? inside : m_started.load();
        }
        if ((before != 0) && (before != aimed))
        {
            // Replaced or dropped: the data store's cancel goes with it,
            // before the state may tell the data store of this one.
            try
            {
                ClearDataStore();
            }
            catch (...)
            {
                m_cancelFor.store(before);
                throw;
            }
        }
        m_aimed = aimed;
        if (aimed == 0)
        {
            return CancelReach::NO_CALL;
        }
        return ((aimed == inside) && m_atWork.load()) ? CancelReach::CALL_AT_WORK : CancelReach::CALL_OUTSIDE_ITS_WORK;
    }

    StatementCallRegister::Decision::Decision(StatementCallRegister& io_calls, uint64_t in_call) :
        m_calls(io_calls),
        m_guard(io_calls.m_lock),
        m_reach(io_calls.Aim(in_call))
    {
    }

    bool StatementCallRegister::HasCallOtherThan(uint64_t in_call) const
    {
        const auto other = [in_call](uint64_t in_number) { return (in_number != 0) && (in_number != in_call); };
        return other(m_inside.load()) || other(m_started.load()) || other(m_posted.load());
    }
}
}
