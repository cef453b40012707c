/*
 * Maps the data store's set numbers to positions in the application's arrays and keeps each set's
 * outcome there. The constructor cuts the operation array into runs of sets to execute, and
 * MapIndex and the iterator both work on those runs. GetStatus and SetStatus reach the status
 * array through Entry, which turns a 1-based set number into a position. Without a status array
 * nothing is stored, yet counting and walking still work.
 */
#include "odbc/querymanager/ParameterSetStatusSet.h"

#include "dsi/exceptions/CallbackException.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <algorithm>

KOLVO_TRACE_FILE("odbc/querymanager/ParameterSetStatusSet");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        [[noreturn]] void ThrowInvalidStatus()
        {
            KOLVO_THROW(DSI::CallbackException(ODBC_ERROR, kolvo_wstring(L"InvalidExecStatusCode")));
        }
    }

    // Keeps a reference to the runs, so the status set has to outlive the iterator. The index of
    // -1 puts the iterator before the first set, so Next has to be called before GetPosition.
    ParameterSetStatusSet::ParameterSetIterator::ParameterSetIterator(const ParameterSetStatusSet& in_statusSet) :
        m_chunks(in_statusSet.GetChunks()),
        m_chunk(0),
        m_index(-1)
    {
    }

    bool ParameterSetStatusSet::ParameterSetIterator::Next()
    {
        // Once past the last run, further calls keep answering false.
        if (m_chunk >= m_chunks.size())
        {
            m_index = -1;
            return false;
        }
        ++m_index;
        // A run of length 0, as made for an execution of no sets without an operation array, is
        // left here at once.
        if (static_cast<uint64_t>(m_index) >= m_chunks[m_chunk].m_length)
        {
            ++m_chunk;
            m_index = 0;
            if (m_chunk >= m_chunks.size())
            {
                m_index = -1;
                return false;
            }
        }
        return true;
    }

    // Valid just after Next has returned true; before the first set or past the last there is no
    // run or index to read.
    uint64_t ParameterSetStatusSet::ParameterSetIterator::GetPosition() const
    {
        return m_chunks[m_chunk].m_start + static_cast<uint64_t>(m_index);
    }

    // The count is taken from m_chunks, so that member has to stay declared ahead of m_count.
    ParameterSetStatusSet::ParameterSetStatusSet(uint64_t in_count, ImplParamDescriptor* in_ipd, AppDescriptor* in_apd) :
        m_statusArray(in_ipd->GetHeader().m_arrayStatusPtr),
        m_chunks(CreateChunks(in_apd->GetHeader().m_arrayStatusPtr, in_count)),
        m_count(GetUnignoredParamSets(m_chunks)),
        m_cachedChunk(0)
    {
    }

    // For the operations proceed, ignore, proceed, proceed the runs are start 0, length 1,
    // preceding 0 and start 2, length 2, preceding 1. If all sets are ignored the list is empty.
    std::vector<ParameterSetStatusSet::ParamSetChunk> ParameterSetStatusSet::CreateChunks(
        const SQLUSMALLINT* in_operations, uint64_t in_size)
    {
        std::vector<ParamSetChunk> chunks;
        if (in_operations == nullptr)
        {
            chunks.push_back(ParamSetChunk{ 0, in_size, 0 });
            return chunks;
        }
        uint64_t preceding = 0;
        bool open = false;
        uint64_t start = 0;
        for (uint64_t position = 0; position < in_size; ++position)
        {
            if (in_operations[position] != SQL_PARAM_IGNORE)
            {
                if (!open)
                {
                    open = true;
                    start = position;
                }
                continue;
            }
            if (open)
            {
                chunks.push_back(ParamSetChunk{ start, position - start, preceding });
                preceding += position - start;
                open = false;
            }
        }
        // A run that reaches the end of the array has no ignored set to close it.
        if (open)
        {
            chunks.push_back(ParamSetChunk{ start, in_size - start, preceding });
        }
        return chunks;
    }

    // The last run's preceding count plus its length covers all runs: 1 + 2 = 3 in a list whose
    // last run has length 2 after one earlier set.
    uint64_t ParameterSetStatusSet::GetUnignoredParamSets(const std::vector<ParamSetChunk>& in_chunks)
    {
        return in_chunks.empty() ? 0 : in_chunks.back().m_preceding + in_chunks.back().m_length;
    }

    uint64_t ParameterSetStatusSet::MapIndex(uint64_t in_index) const
    {
        // Also protects the run lookup below, because with an empty list the count is 0 and each
        // index is refused.
        if (in_index >= m_count)
        {
            KOLVO_THROW(DSI::CallbackException(ODBC_ERROR, kolvo_wstring(L"ParamSetNumberOutOfRange")));
        }
        // Remembers the run of the last lookup, so sets asked for in order seldom need the search.
        // This const method therefore changes m_cachedChunk.
        const ParamSetChunk* cached = &m_chunks[m_cachedChunk];
        if (in_index < cached->m_preceding || in_index >= cached->m_preceding + cached->m_length)
        {
            // The last run whose preceding count is not above the index.
            auto found = std::upper_bound(m_chunks.begin(), m_chunks.end(), in_index,
                [](uint64_t in_value, const ParamSetChunk& in_chunk) { return in_value < in_chunk.m_preceding; });
            // The first run has a preceding count of 0, so the search ends at least one past it
            // and the subtraction stays in range.
            m_cachedChunk = static_cast<size_t>((found - m_chunks.begin()) - 1);
            cached = &m_chunks[m_cachedChunk];
        }
        // With runs starting at 0 (length 1) and 2 (length 2), index 1 gives 1 - 1 + 2 = 2.
        return in_index - cached->m_preceding + cached->m_start;
    }

    SQLUSMALLINT* ParameterSetStatusSet::Entry(unsigned long long in_set) const
    {
        // Set 0 wraps to a number past the count.
        return &m_statusArray[MapIndex(in_set - 1)];
    }

    DSI::DSIParamSetStatus ParameterSetStatusSet::GetStatus(unsigned long long in_set)
    {
        if (m_statusArray == nullptr)
        {
            return DSI::DSI_PARAM_ERROR;
        }
        switch (*Entry(in_set))
        {
            case SQL_PARAM_SUCCESS:
                return DSI::DSI_PARAM_SUCCESS;
            case SQL_PARAM_SUCCESS_WITH_INFO:
                return DSI::DSI_PARAM_SUCCESS_WITH_INFO;
            case SQL_PARAM_UNUSED:
                return DSI::DSI_PARAM_UNUSED;
            case SQL_PARAM_DIAG_UNAVAILABLE:
                return DSI::DSI_PARAM_DIAG_UNAVAILABLE;
            case SQL_PARAM_ERROR:
                return DSI::DSI_PARAM_ERROR;
            default:
                ThrowInvalidStatus();
        }
    }

    void ParameterSetStatusSet::SetStatus(unsigned long long in_set, DSI::DSIParamSetStatus in_status)
    {
        if (m_statusArray == nullptr)
        {
            return;
        }
        // The entry written and the entries it leaves alone.
        struct Rule
        {
            SQLUSMALLINT m_entry;
            SQLUSMALLINT m_keep[3];
        };
        // Indexed by the DSI status, so the rows have to stay in the order of that enumeration.
        // Rules with fewer than three entries to keep repeat SQL_PARAM_ERROR as filler.
        static const Rule RULES[] = {
            { SQL_PARAM_SUCCESS, { SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_ERROR, SQL_PARAM_SUCCESS_WITH_INFO } },
            { SQL_PARAM_SUCCESS_WITH_INFO, { SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_ERROR, SQL_PARAM_ERROR } },
            { SQL_PARAM_UNUSED, { SQL_PARAM_ERROR, SQL_PARAM_ERROR, SQL_PARAM_ERROR } },
            { SQL_PARAM_DIAG_UNAVAILABLE, { SQL_PARAM_ERROR, SQL_PARAM_ERROR, SQL_PARAM_ERROR } },
            { SQL_PARAM_ERROR, { SQL_PARAM_ERROR, SQL_PARAM_ERROR, SQL_PARAM_ERROR } },
        };
        // The unsigned cast makes a negative status fail this test as well, before it is used as
        // an index.
        if (static_cast<unsigned int>(in_status) > DSI::DSI_PARAM_ERROR)
        {
            ThrowInvalidStatus();
        }
        SQLUSMALLINT* entry = Entry(in_set);
        const Rule& rule = RULES[in_status];
        // A set marked SQL_PARAM_SUCCESS_WITH_INFO stays so when success is reported later, while
        // an error is written over whatever is there.
        if (in_status != DSI::DSI_PARAM_ERROR && std::find(std::begin(rule.m_keep), std::end(rule.m_keep), *entry) != std::end(rule.m_keep))
        {
            return;
        }
        *entry = rule.m_entry;
    }
}
}
