// The cells of a result's message as the column segments of a bulk fetch:
// the message's own arrays where they hold the SQL type's values (INTEGER,
// BIGINT, REAL, DOUBLE, the texts), a converted copy for SMALLINT (32-bit
// cells), the decoded values for TIMESTAMP, and each row's length with NULL
// marked. A segment stays valid until the next one is built for its column
// or the message goes.
#ifndef KOLVO_QUILLMARSH_QXCOLUMNSEGMENTS_H
#define KOLVO_QUILLMARSH_QXCOLUMNSEGMENTS_H

#include "conversion/bulk/DataLengthColumnSegment.h"
#include "conversion/bulk/FixedRowSizeColumnSegment.h"
#include "typeddata/TDWTimestamp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PelloxDataMessage
{
    class Column;
}

namespace Kolvo
{
namespace Quillmarsh
{
    class QXColumnSegments
    {
    public:
        explicit QXColumnSegments(size_t in_columnCount);

        // Rows in_first to in_first + in_count - 1 of the column's cells,
        // whose SQL type is in_sqlType (not TIMESTAMP); the cells were
        // checked against the row count.
        const Support::AbstractColumnSegment& Build(
            unsigned short in_column, const PelloxDataMessage::Column& in_cells, short in_sqlType, int in_first, int in_count);
        // The same rows of a TIMESTAMP column, whose decoded values start at
        // in_values (row in_first's).
        const Support::AbstractColumnSegment& Timestamps(unsigned short in_column, const PelloxDataMessage::Column& in_cells,
            const Support::TDWTimestamp* in_values, int in_first, int in_count);

    private:
        struct Scratch
        {
            std::vector<int64_t> m_lengths;
            std::vector<int16_t> m_smallints;
            std::vector<Support::DataLengthColumnSegment::Row> m_entries;
            Support::FixedRowSizeColumnSegment m_fixed;
            Support::DataLengthColumnSegment m_dataLength;
        };

        // The fixed-size values at in_data, one every sizeof(T) bytes.
        template <typename T>
        const Support::AbstractColumnSegment& Fixed(Scratch& io_scratch, const PelloxDataMessage::Column& in_cells, const T* in_data,
            int in_first, int in_count);

        std::vector<Scratch> m_columns;
    };
}
}

#endif
