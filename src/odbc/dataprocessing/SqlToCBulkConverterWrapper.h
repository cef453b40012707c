// The bulk processor of one bound column, for results that fetch whole
// column segments at once: it converts each segment into the application's
// array through the bulk SQL-to-C converter of the pair, writes the lengths
// and indicators, and keeps the rows with warnings, errors and truncation
// for the cursor.
#ifndef KOLVO_ODBC_SQLTOCBULKCONVERTERWRAPPER_H
#define KOLVO_ODBC_SQLTOCBULKCONVERTERWRAPPER_H

#include "conversion/ctosql/MultiRowsConversionListener.h"
#include "dsi/interfaces/IBulkProcessor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/AutoPtr.h"

#include <sql.h>

#include <cstdint>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ConversionResult;
    class ISqlToCBulkConverter;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
}

namespace DSI
{
    class ISqlToCBulkConverterFactory;
}

namespace ODBC
{
    class SqlToCBulkConverterWrapper : public DSI::IBulkProcessor
    {
    public:
        // Where the column's rows go: the first element's data, length and
        // indicator (bind offset applied) and the strides between rows.
        struct Binding
        {
            void* m_data;
            int64_t m_bufferLength;
            int64_t m_dataStride;
            SQLLEN* m_octetLength;
            SQLLEN* m_indicator;
            int64_t m_lengthStride;
        };

        // The listener of the column's conversions: string truncation is
        // only noted per row, for one batch of warnings at the end.
        class DiagnosticListener : public Support::MultiRowsConversionListener
        {
        public:
            DiagnosticListener(unsigned short in_columnIndex, unsigned long long& io_rowNumber, Support::IWarningListener& in_listener);

            void Post(const Support::ConversionResult& in_result) override;
            unsigned long long& GetRowNumberSource() const override { return MultiRowsConversionListener::GetRowNumberSource(); }
            void RegisterRowNumberSource(unsigned long long& in_rowNumber) override
            {
                MultiRowsConversionListener::RegisterRowNumberSource(in_rowNumber);
            }
            // Forgets the recorded rows and the truncated ones.
            void Reset() override;

            // One cell per truncated row, appended; the cache empties.
            void DrainCachedWarnings(std::vector<DiagManager::CellCoordinate>& io_cells);

        private:
            std::vector<unsigned long long> m_truncatedRows;
            const Support::ConversionResult* m_truncation;
        };

        // "DataConvAlgorithmNotSupported" when the factory has no converter
        // for the pair.
        SqlToCBulkConverterWrapper(unsigned short in_columnIndex,
            const Support::SqlTypeMetadata& in_sqlType,
            const Support::SqlCTypeMetadata& in_cType,
            const Binding& in_binding,
            DiagManager& io_diagnostics,
            DSI::ISqlToCBulkConverterFactory& in_factory);
        ~SqlToCBulkConverterWrapper() override;

        unsigned short GetColumnIndex() override { return m_columnIndex; }
        // Converts the segment's rows after those already processed; the
        // rows converted. A cell whose conversion raises is an error of its
        // row alone, posted with its row and column, as row by row; the
        // rows after it are converted still.
        unsigned long long Process(const Support::AbstractColumnSegment& in_segment) override;
        // The binding of the next rowset, from its first row.
        void Reset(const Binding& in_binding);

        DiagnosticListener& GetListener() { return m_listener; }
        uint64_t GetRowsProcessed() const { return m_rowsProcessed; }

    private:
        // The lengths and indicators of the segment's first in_rows rows,
        // which begin at row number in_firstRow.
        void WriteLengths(unsigned long long in_firstRow, uint64_t in_rows);
        // Rows in_first on of the segment into their buffers; the rows
        // converted, up to the first whose cell raises.
        int64_t Convert(const Support::AbstractColumnSegment& in_segment, uint64_t in_first);

        Support::AutoPtr<Support::ISqlToCBulkConverter> m_converter;
        DiagManager& m_diagnostics;
        unsigned short m_columnIndex;
        Binding m_binding;
        unsigned long long m_rowNumber;
        uint64_t m_rowsProcessed;
        DiagnosticListener m_listener;
        std::vector<int64_t> m_lengths;
    };
}
}

#endif
