/*
 * Settles the race between a statement's calls and a cancel aimed at one of them by number, where
 * 0 means none. A call stores its own number or flag first and reads the cancel second, and a
 * non-zero cancel leads it into the settling functions here. These take the lock a decision holds,
 * so they see its final aim and not the mark it sets meanwhile. Clearing the data store's cancel
 * comes before the register forgets its own, so a failure leaves the two in step.
 */
#include "odbc/statement/StatementCallRegister.h"

#include "dsi/exceptions/CallEnds.h"
#include "dsi/interfaces/IStatement.h"
#include "platform/StepUtilities.h"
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
        DSI::ThrowCanceledOutsideWait();
    }

    void StatementCallRegister::Start(uint64_t in_call)
    {
        m_starts.fetch_add(1);
        uint64_t none = 0;
        // Fills the slot only when it is empty. With call 5 in it, call 7 is merely counted and
        // can claim the slot later in WaitGoesOn.
        m_started.compare_exchange_strong(none, in_call);
    }

    void StatementCallRegister::End(uint64_t in_call)
    {
        uint64_t mine = in_call;
        // Empties the slot only if this call holds it: End(7) leaves a 5 in place.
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
        // While a decision is under way the aim is DECIDING, which equals no call's number, so
        // nothing is thrown until a later check.
        if ((aimed != 0) && (aimed == m_inside.load()) && m_atWork.load())
        {
            ThrowCanceled();
        }
    }

    uint64_t StatementCallRegister::AwaitDecision() noexcept
    {
        try
        {
            // Taken just to wait: a Decision stores its aim before its guard releases the lock.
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

    void StatementCallRegister::SettleWork(uint64_t in_call)
    {
        {
            // A decision under way ends first: then the aim and whether the
            // data store heard of it agree.
            CriticalSectionGuard guard(m_lock);
            // A cancel that was heard leaves the call at work, so that WorkEndsCancelled can still
            // report it.
            if ((m_cancelFor.load() != in_call) || m_heard)
            {
                return;
            }
            // No later decision finds the call at work.
            m_atWork.store(false);
        }
        ThrowCanceled();
    }

    void StatementCallRegister::SettleCall(uint64_t in_call)
    {
        // Announced: a cancel deciding now sees that the state has the call.
        StepUtilities::SendStepMessage("SettleCancel_BeginCall");
        if (AwaitDecision() == in_call)
        {
            ThrowCanceled();
        }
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
            // If this throws, the aim stays and a later call can try again.
            ClearDataStore();
            m_cancelFor.store(0);
        }
    }

    void StatementCallRegister::DropCancel(uint64_t in_before)
    {
        try
        {
            ClearDataStore();
        }
        catch (...)
        {
            // Aim has already stored DECIDING, and a Decision whose constructor throws runs no
            // destructor to replace it.
            m_cancelFor.store(in_before);
            throw;
        }
    }

    bool StatementCallRegister::HasCallOtherThan(uint64_t in_call) const
    {
        const auto other = [in_call](uint64_t in_number) { return (in_number != 0) && (in_number != in_call); };
        return other(m_inside.load()) || other(m_started.load()) || other(m_posted.load());
    }
}
}
