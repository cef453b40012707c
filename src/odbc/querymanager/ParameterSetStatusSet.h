// The outcome of every parameter set of one execution, kept in the
// application's parameter status array. The data store numbers the sets
// that are not ignored from 1 (the set number); the application's arrays
// are indexed by position, ignored sets counted. The operation array is
// turned into runs of consecutive sets that are not ignored once per
// execution, so that a set number maps to its position quickly.
#ifndef KOLVO_ODBC_PARAMETERSETSTATUSSET_H
#define KOLVO_ODBC_PARAMETERSETSTATUSSET_H

#include "dsi/interfaces/IParameterSetStatusSet.h"

#include <sql.h>

#include <cstdint>
#include <vector>

namespace Kolvo
{
namespace ODBC
{
    class AppDescriptor;
    class ImplParamDescriptor;

    class ParameterSetStatusSet : public DSI::IParameterSetStatusSet
    {
    public:
        // One run of consecutive sets that are not ignored.
        struct ParamSetChunk
        {
            uint64_t m_start;
            uint64_t m_length;
            // Sets not ignored in all earlier runs.
            uint64_t m_preceding;
        };

        // Walks the runs set by set.
        class ParameterSetIterator
        {
        public:
            explicit ParameterSetIterator(const ParameterSetStatusSet& in_statusSet);

            // The next set; false past the last.
            bool Next();
            // The current set's position.
            uint64_t GetPosition() const;

        private:
            const std::vector<ParamSetChunk>& m_chunks;
            size_t m_chunk;
            int64_t m_index;
        };

        // The runs come from the APD's operation array (SQL_DESC_ARRAY_STATUS_PTR)
        // over the count; the status array is the IPD's.
        ParameterSetStatusSet(uint64_t in_count, ImplParamDescriptor* in_ipd, AppDescriptor* in_apd);

        // Error without a status array; "InvalidExecStatusCode" for an entry
        // that is no parameter status.
        DSI::DSIParamSetStatus GetStatus(unsigned long long in_set) override;
        // Never replaces a worse status by a better one.
        void SetStatus(unsigned long long in_set, DSI::DSIParamSetStatus in_status) override;
        unsigned long long GetStatusSetCount() const override { return m_count; }
        bool IsEmpty() override { return m_count == 0; }

        static std::vector<ParamSetChunk> CreateChunks(const SQLUSMALLINT* in_operations, uint64_t in_size);
        static uint64_t GetUnignoredParamSets(const std::vector<ParamSetChunk>& in_chunks);
        // The position of the n-th (0-based) set that is not ignored;
        // "ParamSetNumberOutOfRange" past the last one.
        uint64_t MapIndex(uint64_t in_index) const;

        const std::vector<ParamSetChunk>& GetChunks() const { return m_chunks; }

    private:
        // The status array entry of a set number.
        SQLUSMALLINT* Entry(unsigned long long in_set) const;

        SQLUSMALLINT* m_statusArray;
        std::vector<ParamSetChunk> m_chunks;
        uint64_t m_count;
        mutable size_t m_cachedChunk;
    };
}
}

#endif
