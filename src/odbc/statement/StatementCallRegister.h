// Which of a statement's calls a cancel reaches: the one place that knows
// the calls of a statement and the cancel aimed at one of them. This is the
// home of the rule; the statement, its states, the README and CONTRIBUTING
// point here.
//
// A cancel belongs to its call. A statement's cancelable calls are numbered:
// a call that starts before its frame when it starts (see
// Statement::CallStart: one that replaces the statement's text, or waits
// for the connection first, or is posted, which starts as it enters, before
// its task is built, and goes on under that number on the task pool), any
// other when its frame begins. The register holds:
// - the call inside: the cancelable call that holds the statement (its API
//   lock); only that call writes it;
// - whether that call is at work: in the part of it that a cancel stops,
//   where the data store hears of the cancel. Only a call that may wait for
//   the server is ever at work, and only from where its body begins: a
//   cancel that meets it before (at its entry) ends it there with HY008 and
//   never reaches the data store, so it leaves nothing behind there for the
//   next call. One that reads what the driver already holds (describing a
//   described result, reading the current row) is never at work;
// - the call started: the first call that started before its frame and has
//   not ended, so that a cancel reaches a call that still waits for the
//   connection. A call that waits while another holds this slot claims it
//   once it is free; one that gives up leaves nothing behind;
// - the posted call: the asynchronous call not yet collected;
// - the cancel: the number of the call it is aimed at.
//
// SQLCancel aims at the posted call while one is not collected, else at the
// call inside, else at the call started, else at none. The call aimed at
// ends with HY008: as it begins or begins its work, in its waits, or as its
// work ends. A call whose work the data store heard the cancel during
// answers HY008 even when that work succeeded, since what it hands over may
// be cut; any other call the cancel reached after it began ends as it
// would. A cancel decided while its call begins is never lost: the call
// announces that the state has it before it reads the cancel, so either the
// decision sees the state's call or the call waits for the decision and
// ends with HY008.
//
// The state hears of every cancel, with the call it is aimed at, and only a
// cancel that reaches no call may replace the state. A call the state does
// not have yet (at its entry, in its conversion, in its wait for the
// connection, posted and not begun) is ended by the cancel before it changes
// anything; the state hears of that cancel only as a cancel on the
// statement, which an open cursor takes as the driver managers do, for a
// close by the next execution (StatementStateCursor). The data store hears
// of a cancel only through a call at work, so a cancel aimed at another call
// never reaches an open cursor's result: on an open cursor only a fetch
// begins its work at its entry, and any other call only once it has closed
// the cursor (Statement::BeginWork). A fetch that a cancel ends, wherever,
// leaves its cursor on no row with none left, for the next execution to
// close (the statement's frame does it, StatementState::EndCancelledFetch).
//
// A cancel is used once. No later call is reached by it: a call that enters
// withdraws a cancel aimed at none of the register's calls, and a new
// decision replaces the cancel before. Whenever the cancel is withdrawn or
// replaced, the data store's is cleared with it, so the data store holds a
// cancel only while the register aims one at a call. What the data store
// made of a cancel it heard (a cancelled result, a signalled first answer)
// is the cancelled call's: no later execution takes it over.
//
// The calls' path takes no lock: a call announces itself before it reads the
// cancel, and SQLCancel marks that it is deciding before it reads the
// calls, so one of the two sees the other. A call takes the register's lock
// (the statement's cancel lock) only when a cancel is there to settle.
#ifndef KOLVO_ODBC_STATEMENTCALLREGISTER_H
#define KOLVO_ODBC_STATEMENTCALLREGISTER_H

#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace DSI
{
    class IStatement;
}

namespace ODBC
{
    // What a cancel reaches: no call (the cancel has no effect on any; ODBC 2
    // takes it for a close), a call the state does not have yet (it ends
    // with HY008 as it begins, having changed nothing), a call it is aimed
    // at outside the part of it that stops (one that has not reached that
    // part ends with HY008 as it begins, one past it ends as it would), or a
    // call in that part, which is to stop.
    enum class CancelReach
    {
        NO_CALL,
        CALL_BEFORE_STATE,
        CALL_OUTSIDE_ITS_WORK,
        CALL_AT_WORK
    };

    class StatementCallRegister
    {
    public:
        StatementCallRegister();

        StatementCallRegister(const StatementCallRegister&) = delete;
        StatementCallRegister& operator=(const StatementCallRegister&) = delete;

        // The data-store statement whose cancel a withdrawal clears.
        void SetDataStore(DSI::IStatement* in_statement) { m_dataStore = in_statement; }

        // The statement's cancel lock: SQLCancel holds it throughout, a
        // non-cancelable call for its whole run.
        Support::CriticalSection& GetLock() { return m_lock; }

        // HY008 "OperationCanceled": how a call aimed at ends.
        [[noreturn]] static void ThrowCanceled();

        // A new call's number, never 0.
        uint64_t NumberCall() { return m_numbers.fetch_add(1, std::memory_order_relaxed) + 1; }

        // A call started before its frame, until it ends. Started calls
        // alive are counted: while there are none, the frame has no started
        // call of its thread to look up.
        void Start(uint64_t in_call);
        void End(uint64_t in_call);
        bool HasStartedCalls() const { return m_starts.load(std::memory_order_relaxed) != 0; }
        // For a started call that waits for the connection, once per slice:
        // false once a cancel is aimed at it. It claims the started slot
        // when that came free.
        bool WaitGoesOn(uint64_t in_call);

        // The posted call's number, or 0 once it is collected.
        void SetPosted(uint64_t in_call) { m_posted.store(in_call); }
        uint64_t GetPosted() const { return m_posted.load(); }

        // The frame of a cancelable call, which holds the statement. Enter:
        // the call is inside; a cancel aimed at another call that is no
        // longer there is withdrawn (the data store's too).
        void Enter(uint64_t in_call)
        {
            // Announced before the cancel is read (see above).
            m_inside.store(in_call);
            if (m_cancelFor.load() != 0)
            {
                Settle();
            }
        }
        // HY008 "OperationCanceled" when a cancel is aimed at the call.
        void ThrowIfAimedAt(uint64_t in_call) const
        {
            if (m_cancelFor.load() == in_call)
            {
                ThrowCanceled();
            }
        }
        // The call inside, one that may wait for the server, as its work
        // begins (as its body begins, or later, past BeginCall): from here it
        // is at work. A cancel aimed at it before, which the data store never
        // heard of, ends it here with HY008; one the data store heard is left
        // to the call's work, which it ends. Past this the state has the call.
        void BeginWork(uint64_t in_call)
        {
            // Announced before the cancel is read (see above).
            m_atWork.store(true);
            if (m_cancelFor.load() != 0)
            {
                SettleWork(in_call);
            }
            m_inState.store(in_call, std::memory_order_release);
        }
        // The call inside, as its body begins without its work (one that is
        // never at work, or one that begins it later with BeginWork): the
        // state has it, as past BeginWork, and a cancel aimed at it ends it
        // here with HY008, one being decided once the decision has ended.
        void BeginCall(uint64_t in_call)
        {
            // Announced before the cancel is read (see above).
            m_inState.store(in_call);
            if (m_cancelFor.load() != 0)
            {
                SettleCall(in_call);
            }
        }
        // The call inside the statement; read by that call.
        uint64_t GetInside() const { return m_inside.load(std::memory_order_relaxed); }
        // HY008 when a cancel is aimed at the call inside and it is at work.
        void ThrowIfCancelledAtWork() const;
        // The call inside ends its work: from now on a cancel leaves it
        // alone. Answers whether one aimed at it came during its work, which
        // the data store may have heard: the call then answers HY008. False
        // for a call not at work, or whose work has ended before.
        [[nodiscard]] bool WorkEndsCancelled()
        {
            // Only the call inside writes the flag.
            return m_atWork.load(std::memory_order_relaxed) && StopWork();
        }
        // The call is no longer inside. Never throws.
        void Leave() noexcept
        {
            if (m_atWork.load(std::memory_order_relaxed))
            {
                StopWork();
            }
            m_inside.store(0);
        }

        // Under the lock, for a call that holds the statement without
        // being cancelable: a cancel aimed at none of the register's calls
        // is withdrawn, the data store's too. A failure of the data store
        // leaves the cancel in place and is passed on.
        void WithdrawStaleCancel();

        // A cancel's decision, for SQLCancel (in_call 0: aimed by the rule
        // above) or for a reset ending the posted call (its number), from
        // the lock taken to the aim stored. While it lasts no call enters or
        // ends its work: the owner tells the state (and, at work, the data
        // store) meanwhile. The cancel it replaces is settled as it begins:
        // a failure there is passed on and leaves that cancel as it was.
        // Its end never throws.
        class Decision
        {
        public:
            explicit Decision(StatementCallRegister& io_calls, uint64_t in_call = 0) :
                m_calls(io_calls), m_guard(io_calls.m_lock), m_reach(io_calls.Aim(in_call))
            {
            }
            ~Decision() { m_calls.m_cancelFor.store(m_calls.m_aimed); }
            Decision(const Decision&) = delete;
            Decision& operator=(const Decision&) = delete;

            CancelReach GetReach() const { return m_reach; }
            // The call aimed at; 0 for none.
            uint64_t GetCall() const { return m_calls.m_aimed; }

        private:
            StatementCallRegister& m_calls;
            const Support::CriticalSectionGuard m_guard;
            const CancelReach m_reach;
        };

        // Whether a call other than in_call is in the statement (inside,
        // started or posted): the statement's records are that call's.
        bool HasCallOtherThan(uint64_t in_call) const;

    private:
        // A mark while SQLCancel decides; never a call's number.
        static constexpr uint64_t DECIDING = ~uint64_t(0);

        // Under the lock: marks the decision and aims (see Decision).
        CancelReach Aim(uint64_t in_call)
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
                DropCancel(before);
            }
            m_aimed = aimed;
            m_heard = (aimed != 0) && (aimed == inside) && m_atWork.load();
            if (aimed == 0)
            {
                return CancelReach::NO_CALL;
            }
            if (m_heard)
            {
                return CancelReach::CALL_AT_WORK;
            }
            // Not the state's yet, it ends at its entry; or past it, it ends
            // as it would. Numbers are never reused, so the last call the
            // state had is that call only.
            return (aimed == m_inState.load()) ? CancelReach::CALL_OUTSIDE_ITS_WORK : CancelReach::CALL_BEFORE_STATE;
        }
        // A cancel replaced or dropped by the decision (aimed at another
        // call): the data store's cancel goes with it, before the state may
        // tell the data store of the new one. A failure puts it back and is
        // passed on.
        void DropCancel(uint64_t in_before);
        // The call that a cancel aimed at in_aimed is no longer there.
        bool IsStale(uint64_t in_aimed) const;
        // The data store's cancel goes with the register's.
        void ClearDataStore();
        // A cancel is there: settled under the lock.
        void Settle();
        // A cancel is there as the call begins its work: HY008 when it is
        // aimed at the call and the data store did not hear of it, the call
        // then no longer at work.
        void SettleWork(uint64_t in_call);
        // A cancel is there as the call begins without its work: HY008 when
        // it is aimed at the call, once no decision is under way.
        void SettleCall(uint64_t in_call);
        // The call inside is no longer at work; whether a cancel is aimed
        // at it, once no SQLCancel is deciding.
        bool StopWork() noexcept
        {
            const uint64_t call = m_inside.load(std::memory_order_relaxed);
            m_atWork.store(false);
            const uint64_t aimed = m_cancelFor.load();
            return ((aimed == DECIDING) ? AwaitDecision() : aimed) == call;
        }
        // SQLCancel may have found the call at work: it ends its work only
        // once the data store has heard of the cancel. The cancel's aim
        // then.
        uint64_t AwaitDecision() noexcept;

        Support::CriticalSection m_lock;
        DSI::IStatement* m_dataStore = nullptr;
        std::atomic<uint64_t> m_numbers{ 0 };
        std::atomic<uint64_t> m_inside{ 0 };
        std::atomic<bool> m_atWork{ false };
        std::atomic<uint64_t> m_started{ 0 };
        std::atomic<uint32_t> m_starts{ 0 };
        std::atomic<uint64_t> m_posted{ 0 };
        // The last call the state had (BeginWork, BeginCall).
        std::atomic<uint64_t> m_inState{ 0 };
        std::atomic<uint64_t> m_cancelFor{ 0 };
        // What the decision under way aims at; under the lock.
        uint64_t m_aimed = 0;
        // Whether the data store heard of the cancel (it reached its call at
        // work); under the lock.
        bool m_heard = false;
    };
}
}

#endif
