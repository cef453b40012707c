/*
 * Turns a run of rows of one protobuf column into a segment that a bulk fetch reads as a block.
 * Build picks the source by SQL type, and Timestamps takes values decoded beforehand; both end in
 * Fixed for values of one size, while texts get a pointer and a length per row. The lengths, the
 * copies and the segment objects live in a scratch slot per column, so the reference returned
 * points into this object and, where the cells are not copied, into the message too.
 */
#include "datastore/QXColumnSegments.h"

#include "datastore/QMCells.h"
#include "protocol/PelloxMessages.pb.h"

#include <sql.h>
#include <sqlext.h>

using namespace Kolvo::Support;
using PelloxDataMessage::Column;

namespace Kolvo
{
namespace Quillmarsh
{
    // All slots are made here and the vector is not resized later, so building one column leaves
    // the segments of the others in place.
    QXColumnSegments::QXColumnSegments(size_t in_columnCount) : m_columns(in_columnCount)
    {
    }

    template <typename T>
    const AbstractColumnSegment& QXColumnSegments::Fixed(
        Scratch& io_scratch, const Column& in_cells, const T* in_data, int in_first, int in_count)
    {
        io_scratch.m_lengths.resize(static_cast<size_t>(in_count));
        for (int i = 0; i < in_count; ++i)
        {
            // The length alone marks a NULL; its value keeps its place so that the stride holds.
            // Three INTEGER rows with a NULL in the middle get the lengths 4, NULL_ROW_LENGTH, 4.
            io_scratch.m_lengths[static_cast<size_t>(i)] =
                in_cells.isnull(in_first + i) ? NULL_ROW_LENGTH : static_cast<int64_t>(sizeof(T));
        }
        FixedRowSizeColumnSegment& segment = io_scratch.m_fixed;
        segment.m_kind = FIXED_ROW_SIZE_SEGMENT;
        segment.m_rowCount = static_cast<uint64_t>(in_count);
        segment.m_data = in_data;
        segment.m_dataStride = static_cast<int64_t>(sizeof(T));
        segment.m_lengths = io_scratch.m_lengths.data();
        segment.m_lengthStride = static_cast<int64_t>(sizeof(int64_t));
        return segment;
    }

    const AbstractColumnSegment& QXColumnSegments::Timestamps(
        unsigned short in_column, const Column& in_cells, const TDWTimestamp* in_values, int in_first, int in_count)
    {
        return Fixed(m_columns[in_column], in_cells, in_values, in_first, in_count);
    }

    const AbstractColumnSegment& QXColumnSegments::Build(
        unsigned short in_column, const Column& in_cells, short in_sqlType, int in_first, int in_count)
    {
        Scratch& scratch = m_columns[in_column];
        switch (in_sqlType)
        {
            case SQL_INTEGER:
                // The pointer is moved to in_first here because Fixed counts values from 0 but
                // NULL flags from in_first. With in_first 100, the segment's first row is value
                // 100 with flag 100.
                return Fixed(scratch, in_cells, in_cells.value32().data() + in_first, in_first, in_count);
            case SQL_BIGINT:
                return Fixed(scratch, in_cells, in_cells.value64().data() + in_first, in_first, in_count);
            case SQL_REAL:
                return Fixed(scratch, in_cells, in_cells.valuefloat().data() + in_first, in_first, in_count);
            case SQL_DOUBLE:
                return Fixed(scratch, in_cells, in_cells.valuedouble().data() + in_first, in_first, in_count);
            case SQL_SMALLINT:
            {
                // As a row fetch reads it; a cell outside the type's range
                // fails the block, whose rows are asked about first
                // (CanBulkFetchNextRows), so that it does not come here.
                scratch.m_smallints.resize(static_cast<size_t>(in_count));
                for (int i = 0; i < in_count; ++i)
                {
                    const int32_t value = in_cells.value32(in_first + i);
                    // The number under a NULL is not range-checked; the copy holds 0 there.
                    scratch.m_smallints[static_cast<size_t>(i)] = in_cells.isnull(in_first + i) ? 0 : QMSmallint(value);
                }
                return Fixed(scratch, in_cells, scratch.m_smallints.data(), in_first, in_count);
            }
            default:
            {
                // CHAR and VARCHAR: the texts' own bytes.
                scratch.m_entries.resize(static_cast<size_t>(in_count));
                for (int i = 0; i < in_count; ++i)
                {
                    DataLengthColumnSegment::Row& entry = scratch.m_entries[static_cast<size_t>(i)];
                    if (in_cells.isnull(in_first + i))
                    {
                        entry.m_data = nullptr;
                        entry.m_length = NULL_ROW_LENGTH;
                        continue;
                    }
                    // A reference into the message, so the pointer outlives this loop. An empty
                    // text has length 0, unlike a NULL.
                    const std::string& text = in_cells.valuestring(in_first + i);
                    entry.m_data = text.data();
                    entry.m_length = static_cast<int64_t>(text.size());
                }
                DataLengthColumnSegment& segment = scratch.m_dataLength;
                segment.m_kind = DATA_LENGTH_SEGMENT;
                segment.m_rowCount = static_cast<uint64_t>(in_count);
                segment.m_rows = scratch.m_entries.data();
                return segment;
            }
        }
    }
}
}
