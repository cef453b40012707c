// What the bulk tests share: a listener that records each post under the
// row number its counter held, and segments of both kinds over one column
// of rows given as bytes, NULL or a failed retrieval.
#ifndef KOLVO_TESTS_CONVERSION_BULK_BULKTESTSUPPORT_H
#define KOLVO_TESTS_CONVERSION_BULK_BULKTESTSUPPORT_H

#include "conversion/ConversionTestSupport.h"

#include "conversion/bulk/DataLengthColumnSegment.h"
#include "conversion/bulk/FixedRowSizeColumnSegment.h"
#include "typeddata/IBulkConversionListener.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace KolvoTest
{
    using namespace Kolvo::Support;

    // Posts as "row:outcome", joined with " ".
    class RecordingBulkListener : public IBulkConversionListener
    {
    public:
        explicit RecordingBulkListener(unsigned long long in_firstRow = 1) : m_row(in_firstRow) {}

        void Post(const ConversionResult& in_result) override
        {
            const std::string outcome =
                (CONV_RETRIEVAL_ERROR == in_result.GetState()) ? std::string("retrieval") : Outcome(in_result);
            m_posts += (m_posts.empty() ? "" : " ") + std::to_string(m_row) + ":" + outcome;
            ++m_postCount;
        }

        unsigned long long& GetRowNumberSource() const override
        {
            ++m_counterRequests;
            return m_row;
        }

        void RegisterRowNumberSource(unsigned long long& in_rowNumber) override { m_row = in_rowNumber; }
        void Reset() override { m_posts.clear(); }

        mutable unsigned long long m_row;
        mutable int m_counterRequests = 0;
        int m_postCount = 0;
        std::string m_posts;
    };

    // A row of a column: its bytes, or one of the markers.
    struct Row
    {
        std::string bytes;
        int64_t length; // the bytes' length unless a marker

        static Row Value(const std::string& in_bytes) { return {in_bytes, static_cast<int64_t>(in_bytes.size())}; }
        static Row Null() { return {"", INT64_MIN}; }
        static Row Failed(int in_which = 1) { return {"", INT64_MIN + in_which}; }
    };

    // The rows laid out for a segment of either kind; the values are kept
    // apart from each other, as a data store would hand them.
    class Column
    {
    public:
        explicit Column(const std::vector<Row>& in_rows) : m_rows(in_rows)
        {
            for (const Row& row : m_rows)
            {
                m_lengths.push_back(row.length);
            }
            for (const Row& row : m_rows)
            {
                m_entries.push_back({row.bytes.data(), row.length});
            }
        }

        // Values at a fixed stride need one record size: the rows' largest.
        FixedRowSizeColumnSegment FixedRowSize()
        {
            size_t size = 1;
            for (const Row& row : m_rows)
            {
                size = std::max(size, row.bytes.size());
            }
            m_packed.assign(size * m_rows.size(), '\0');
            for (size_t i = 0; i < m_rows.size(); ++i)
            {
                m_packed.replace(i * size, m_rows[i].bytes.size(), m_rows[i].bytes);
            }
            FixedRowSizeColumnSegment segment;
            segment.m_kind = FIXED_ROW_SIZE_SEGMENT;
            segment.m_rowCount = m_rows.size();
            segment.m_data = m_packed.data();
            segment.m_dataStride = static_cast<int64_t>(size);
            segment.m_lengths = m_lengths.data();
            segment.m_lengthStride = sizeof(int64_t);
            return segment;
        }

        DataLengthColumnSegment DataLength() const
        {
            DataLengthColumnSegment segment;
            segment.m_kind = DATA_LENGTH_SEGMENT;
            segment.m_rowCount = m_rows.size();
            segment.m_rows = m_entries.data();
            return segment;
        }

        size_t Size() const { return m_rows.size(); }

        Column(const Column&) = delete;
        Column& operator=(const Column&) = delete;

    private:
        std::vector<Row> m_rows;
        std::vector<int64_t> m_lengths;
        std::vector<DataLengthColumnSegment::Row> m_entries;
        std::string m_packed;
    };
}

#endif
