// Calls held inside the in-process driver at known points, for the tests of
// races between calls on several threads: a call on another thread held at
// its begin event (its handle looked up), at the data store's connect, set
// of a driver-defined connection attribute, catalog call, execution or fetch
// of rows, until the test lets it go; a posted call that waits at such a
// point of the data store's until it is cancelled; and the task pool's
// worker held as it begins a posted call's task, before the call itself
// begins. InstallHoldHooks puts the hooks in place.
#ifndef KOLVO_TESTS_ODBC_CINTERFACE_HELDCALLS_H
#define KOLVO_TESTS_ODBC_CINTERFACE_HELDCALLS_H

#include "odbc/datastore/OdbcTestDataEngine.h"
#include "odbc/datastore/OdbcTestDataStore.h"
#include "odbc/execution/ScriptedDataStore.h"
#include "support/ThreadTestHelpers.h"

#include "dsi/exceptions/OperationCanceledException.h"
#include "support/ComponentIds.h"

#include <sql.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace KolvoTest
{
    // Where the hooks hold a call.
    enum HoldPoint
    {
        NOWHERE,
        // The call's begin event: its handle looked up.
        AT_BEGIN,
        // The data store's connect.
        AT_CONNECT,
        // The data store's set of a driver-defined connection attribute.
        AT_CUSTOM_ATTRIBUTE,
        // The data store's catalog call.
        AT_CATALOG,
        // The data store's execution.
        AT_EXECUTE,
        // The data store's fetch of a row or a block of rows.
        AT_FETCH
    };

    // Set on the thread whose call is to be held, until it is.
    inline thread_local HoldPoint t_holdAt = NOWHERE;

    // One call on another thread, held inside the driver at a point until
    // Release.
    class HeldCall
    {
    public:
        HeldCall(HoldPoint in_point, std::function<SQLRETURN()> in_call)
        {
            s_current = this;
            m_result = std::async(std::launch::async, [in_point, in_call] {
                t_holdAt = in_point;
                const SQLRETURN result = in_call();
                t_holdAt = NOWHERE;
                return result;
            });
            m_inside.Pass();
        }

        ~HeldCall()
        {
            m_release.Open();
            s_current = nullptr;
        }

        HeldCall(const HeldCall&) = delete;
        HeldCall& operator=(const HeldCall&) = delete;

        // Lets the call go on; its result.
        SQLRETURN Release()
        {
            m_release.Open();
            return m_result.get();
        }

        // From a hook: holds the thread if its call is to be held there.
        static void HoldHere(HoldPoint in_point)
        {
            if (t_holdAt == in_point)
            {
                t_holdAt = NOWHERE;
                HeldCall* call = s_current.load();
                call->m_inside.Open();
                call->m_release.Pass();
            }
        }

    private:
        static inline std::atomic<HeldCall*> s_current{ nullptr };
        Gate m_inside;
        Gate m_release;
        std::future<SQLRETURN> m_result;
    };


    // A posted call, which the task pool's worker runs, waiting at a point
    // of the data store's until the call is cancelled (or released): the
    // first call that passes the point from now on.
    class PostedCallWait
    {
    public:
        explicit PostedCallWait(HoldPoint in_point) : m_point(in_point) { s_current = this; }

        ~PostedCallWait()
        {
            m_cancelled.Open();
            s_current = nullptr;
        }

        PostedCallWait(const PostedCallWait&) = delete;
        PostedCallWait& operator=(const PostedCallWait&) = delete;

        // Returns once the call waits at the point.
        void Inside() { m_inside.Pass(); }
        // The call goes on uncancelled; the object must outlive it.
        void Release() { m_cancelled.Open(); }

        // From a hook of the data store's.
        static void WaitHere(HoldPoint in_point)
        {
            PostedCallWait* wait = s_current.load();
            if (wait != nullptr && wait->m_point == in_point && !wait->m_passed.exchange(true))
            {
                wait->m_inside.Open();
                wait->m_cancelled.Pass();
            }
        }

        // From the data store's cancel.
        static void Cancelled()
        {
            if (PostedCallWait* wait = s_current.load())
            {
                wait->m_cancelled.Open();
            }
        }

    private:
        static inline std::atomic<PostedCallWait*> s_current{ nullptr };
        const HoldPoint m_point;
        std::atomic<bool> m_passed{ false };
        Gate m_inside;
        Gate m_cancelled;
    };


    // The rows of the results below: two INTEGER columns.
    constexpr int ROWS = 64;

    // A result whose fetches, row by row or in blocks, pass the point
    // AT_FETCH, of held calls and of posted ones.
    class HeldResult : public ScriptedResult
    {
    public:
        HeldResult(Kolvo::DSI::IConnection& in_connection, bool in_blocks) :
            ScriptedResult(in_connection, { { SQL_INTEGER }, { SQL_INTEGER } }, Rows())
        {
            m_bulk = in_blocks;
        }

    protected:
        bool MoveToNextRow() override
        {
            HeldCall::HoldHere(AT_FETCH);
            PostedCallWait::WaitHere(AT_FETCH);
            return ScriptedResult::MoveToNextRow();
        }

        unsigned long long DoBulkFetch(unsigned long long in_rowCount, const std::vector<Kolvo::DSI::IBulkProcessor*>& in_processors) override
        {
            HeldCall::HoldHere(AT_FETCH);
            PostedCallWait::WaitHere(AT_FETCH);
            return ScriptedResult::DoBulkFetch(in_rowCount, in_processors);
        }

    private:
        static std::vector<ScriptedRow> Rows()
        {
            std::vector<ScriptedRow> rows;
            for (int r = 0; r < ROWS; ++r)
            {
                rows.push_back({ std::to_string(r), std::to_string(-r) });
            }
            return rows;
        }
    };

    // The data store prepares every text into an executor with a parameter
    // per "?" and one HeldResult; its execution passes the point AT_EXECUTE
    // (of held and posted calls), and ends with HY008 when it was cancelled
    // meanwhile.
    inline void PrepareHeldResults(bool in_blocks)
    {
        OdbcTestDataEngine::Prepared() = [in_blocks](const std::string& in_text, Kolvo::DSI::IConnection& in_connection) {
            ScriptedQueryExecutor* executor =
                new ScriptedQueryExecutor(static_cast<unsigned short>(std::count(in_text.begin(), in_text.end(), '?')));
            executor->m_results.Add(new HeldResult(in_connection, in_blocks));
            executor->m_execute = [executor](Kolvo::DSI::IParameterSetIter*, Kolvo::DSI::IParameterSetIter*, Kolvo::DSI::IParameterSetStatusSet*) {
                HeldCall::HoldHere(AT_EXECUTE);
                PostedCallWait::WaitHere(AT_EXECUTE);
                if (executor->m_cancels.load() != 0)
                {
                    throw Kolvo::DSI::OperationCanceledException(Kolvo::Support::ODBC_ERROR, Kolvo::Support::kolvo_wstring(L"OperationCanceled"));
                }
            };
            executor->m_cancel = [] { PostedCallWait::Cancelled(); };
            return static_cast<Kolvo::DSI::IQueryExecutor*>(executor);
        };
    }

    // The task pool's worker held as it begins the task of the next call
    // posted on the statement once armed (its begin event), before the call
    // itself begins, until released.
    class TaskBeginHold
    {
    public:
        TaskBeginHold() { s_current = this; }

        ~TaskBeginHold()
        {
            m_release.Open();
            s_current = nullptr;
        }

        TaskBeginHold(const TaskBeginHold&) = delete;
        TaskBeginHold& operator=(const TaskBeginHold&) = delete;

        // Returns once the worker is held.
        void Held() { m_inside.Pass(); }
        void Release() { m_release.Open(); }

        // From the begin event of a call on a statement, on any thread.
        static void HoldHere()
        {
            TaskBeginHold* hold = s_current.load();
            if (hold != nullptr && std::this_thread::get_id() != hold->m_armer && !hold->m_passed.exchange(true))
            {
                hold->m_inside.Open();
                hold->m_release.Pass();
            }
        }

    private:
        static inline std::atomic<TaskBeginHold*> s_current{ nullptr };
        const std::thread::id m_armer = std::this_thread::get_id();
        std::atomic<bool> m_passed{ false };
        Gate m_inside;
        Gate m_release;
    };

    // The hooks of the points above; RemoveHoldHooks takes them away.
    inline void InstallHoldHooks()
    {
        OdbcTestHooks::SetDriverEvents([](int in_event, void*) {
            if (in_event >= 2 && in_event <= 4)
            {
                HeldCall::HoldHere(AT_BEGIN);
            }
            if (in_event == 4)
            {
                TaskBeginHold::HoldHere();
            }
        });
        OdbcTestDataEngine::CatalogCalled() = [](Kolvo::DSI::DSIMetadataTableID, const std::vector<Kolvo::Support::Variant>&) {
            HeldCall::HoldHere(AT_CATALOG);
        };
        OdbcTestHooks::Events() = [](const std::string& in_event) {
            if (in_event == "connect")
            {
                HeldCall::HoldHere(AT_CONNECT);
            }
            else if (in_event == "custom property set")
            {
                HeldCall::HoldHere(AT_CUSTOM_ATTRIBUTE);
            }
        };
    }

    inline void RemoveHoldHooks()
    {
        OdbcTestDataEngine::Prepared() = nullptr;
        OdbcTestDataEngine::CatalogCalled() = nullptr;
        OdbcTestHooks::Events() = nullptr;
    }
}

#endif
