/*
 * Converts column segments in bulk into an application's bound buffers and reports trouble row by
 * row. Process has the converter fill the data and one internal length per row, then WriteLengths
 * turns these lengths into the bound length and indicator values. m_rowsProcessed gives the
 * position in the bound buffers across segments, while m_rowNumber, starting at 1 and passed to
 * the listener by reference, tells diagnostics which row is meant. Reset starts both over with a
 * new binding.
 */
#include "odbc/dataprocessing/SqlToCBulkConverterWrapper.h"

#include "conversion/TypeConversionInfo.h"
#include "conversion/bulk/AbstractColumnSegment.h"
#include "conversion/bulk/DataLengthColumnSegment.h"
#include "conversion/bulk/FixedRowSizeColumnSegment.h"
#include "conversion/bulk/ISqlToCBulkConverter.h"
#include "dsi/interfaces/ISqlToCBulkConverterFactory.h"
#include "odbc/dataprocessing/LengthPointer.h"
#include "support/ErrorException.h"
#include "support/InvalidTypeConversionException.h"
#include "support/SupportError.h"
#include "support/Trace.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

KOLVO_TRACE_FILE("odbc/dataprocessing/SqlToCBulkConverterWrapper");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // A result that isn't the shared object still counts if state, component and message key
        // agree. Preformatted results and those with a custom state don't, and take the normal
        // path in Post.
        bool IsStringTruncation(const ConversionResult& in_result)
        {
            const ConversionResult& shared = ConversionResult::MAKE_STRING_TRUNCATION();
            return &in_result == &shared ||
                (!in_result.IsPreformatted() && !in_result.GetCustomState().IsSet() && in_result.GetState() == CONV_STRING_TRUNCATION &&
                    in_result.GetComponentId() == shared.GetComponentId() && in_result.GetMessageKey() == shared.GetMessageKey());
        }

        // The length to write of a row that is not NULL: 0 for a retrieval
        // error, the size of a negative one.
        SQLLEN PlainLength(int64_t in_length)
        {
            // The error test has to come before the sign is dropped, or an error mark would be
            // written as a length. A length of -40 that lies above the mark becomes 40.
            if (in_length <= LAST_RETRIEVAL_ERROR_LENGTH)
            {
                return 0;
            }
            return static_cast<SQLLEN>((in_length < 0) ? -in_length : in_length);
        }
    }

    SqlToCBulkConverterWrapper::DiagnosticListener::DiagnosticListener(
        unsigned short in_columnIndex, unsigned long long& io_rowNumber, IWarningListener& in_listener) :
        MultiRowsConversionListener(in_columnIndex, io_rowNumber, in_listener),
        m_truncation(&ConversionResult::MAKE_STRING_TRUNCATION())
    {
    }

    // Truncations are kept as bare row numbers until DrainCachedWarnings collects them, though
    // OnWarning is called all the same. Other results go straight to the base.
    void SqlToCBulkConverterWrapper::DiagnosticListener::Post(const ConversionResult& in_result)
    {
        if (IsStringTruncation(in_result))
        {
            m_truncatedRows.push_back(GetRowNumberSource());
            OnWarning();
            return;
        }
        MultiRowsConversionListener::Post(in_result);
    }

    // Rows not yet drained are lost here, so draining has to come first.
    void SqlToCBulkConverterWrapper::DiagnosticListener::Reset()
    {
        MultiRowsConversionListener::Reset();
        m_truncatedRows.clear();
    }

    void SqlToCBulkConverterWrapper::DiagnosticListener::DrainCachedWarnings(std::vector<DiagManager::CellCoordinate>& io_cells)
    {
        for (unsigned long long row : m_truncatedRows)
        {
            io_cells.push_back(DiagManager::CellCoordinate{ static_cast<int64_t>(row), static_cast<int16_t>(GetColumnNumber()) });
        }
        m_truncatedRows.clear();
    }

    SqlToCBulkConverterWrapper::SqlToCBulkConverterWrapper(unsigned short in_columnIndex,
        const SqlTypeMetadata& in_sqlType,
        const SqlCTypeMetadata& in_cType,
        const Binding& in_binding,
        DiagManager& io_diagnostics,
        DSI::ISqlToCBulkConverterFactory& in_factory) :
        m_converter(in_factory.Create(in_sqlType, in_cType, io_diagnostics)),
        m_diagnostics(io_diagnostics),
        m_columnIndex(in_columnIndex),
        m_binding(in_binding),
        m_rowNumber(1),
        m_rowsProcessed(0),
        m_listener(in_columnIndex, m_rowNumber, io_diagnostics)
    {
        // A factory that returns null has no conversion for this pair of types; failing here means
        // Process can use m_converter unchecked.
        if (m_converter.IsNull())
        {
            const TypeConversionInfo& info = TypeConversionInfo::s_instance;
            KOLVO_THROW(InvalidTypeConversionException(SupportError(ZV_ERR_DATA_CONV_ALG_NOT_SUPPORTED),
                std::vector<kolvo_wstring>{ info.GetNameStringForTypeMetadata(&in_sqlType), info.GetNameStringForTypeMetadata(&in_cType) }));
        }
    }

    SqlToCBulkConverterWrapper::~SqlToCBulkConverterWrapper()
    {
    }

    unsigned long long SqlToCBulkConverterWrapper::Process(const AbstractColumnSegment& in_segment)
    {
        if (in_segment.m_rowCount == 0)
        {
            return 0;
        }
        const unsigned long long firstRow = m_rowNumber;
        m_lengths.resize(static_cast<size_t>(in_segment.m_rowCount));
        uint64_t rows = 0;
        // Only these two kinds can be resumed part-way, because Convert knows how to build the
        // rest of the segment for them. For others the first error ends the whole call.
        const bool divisible = (in_segment.m_kind == FIXED_ROW_SIZE_SEGMENT) || (in_segment.m_kind == DATA_LENGTH_SEGMENT);
        while (rows < in_segment.m_rowCount)
        {
            try
            {
                rows += static_cast<uint64_t>(std::max<int64_t>(Convert(in_segment, rows), 0));
                break;
            }
            catch (ErrorException& e)
            {
                // The converter stopped at the failed row without counting
                // it: that row alone fails, and the rest go on.
                rows = m_rowNumber - firstRow;
                // With firstRow 1 and a failure in the fourth of 10 rows, m_rowNumber is 4 and
                // rows is 3. Entry 3 gets the error mark, and the next pass starts at index 4 with
                // row number 5.
                if (!divisible || rows >= in_segment.m_rowCount)
                {
                    throw;
                }
                e.SetRowNumber(static_cast<long long>(m_rowNumber));
                e.SetColumnNumber(m_listener.GetColumnNumber());
                m_diagnostics.PostError(e);
                m_listener.OnError();
                m_lengths[static_cast<size_t>(rows)] = LAST_RETRIEVAL_ERROR_LENGTH;
                ++m_rowNumber;
                ++rows;
            }
        }

        WriteLengths(firstRow, rows);
        // Added only after WriteLengths, which still needs the count of earlier rows to find its
        // place.
        m_rowsProcessed += rows;
        return rows;
    }

    void SqlToCBulkConverterWrapper::WriteLengths(unsigned long long in_firstRow, uint64_t in_rows)
    {
        SQLLEN* const lengths = m_binding.m_octetLength;
        SQLLEN* const indicators = m_binding.m_indicator;
        const uint64_t stride = static_cast<uint64_t>(m_binding.m_lengthStride);
        // Two null pointers don't take this branch: a NULL row then still has to be reported as
        // lacking an indicator.
        if (lengths != nullptr && lengths == indicators)
        {
            // One buffer for both, as SQLBindCol binds them.
            for (uint64_t r = 0; r < in_rows; ++r)
            {
                const int64_t value = m_lengths[r];
                LengthPointer::Write(LengthPointer::Offset(lengths, stride * (m_rowsProcessed + r)),
                    (value == NULL_ROW_LENGTH) ? SQL_NULL_DATA : PlainLength(value));
            }
            return;
        }
        // Each pointer on its own, as row by row: the indicator tells NULL
        // or 0, the length only a value's length; a NULL with no indicator
        // is an error of its row.
        for (uint64_t r = 0; r < in_rows; ++r)
        {
            const uint64_t offset = stride * (m_rowsProcessed + r);
            const int64_t value = m_lengths[r];
            if (value != NULL_ROW_LENGTH)
            {
                LengthPointer::Write(LengthPointer::Offset(indicators, offset), 0);
                LengthPointer::Write(LengthPointer::Offset(lengths, offset), PlainLength(value));
            }
            else if (indicators != nullptr)
            {
                LengthPointer::Write(LengthPointer::Offset(indicators, offset), SQL_NULL_DATA);
            }
            else
            {
                // Points the listener at the row concerned, such as 105 for r = 4 in a segment
                // that starts at 101.
                m_rowNumber = in_firstRow + r;
                m_listener.Post(ConversionResult::MAKE_INDICATOR_VAR_NOT_SUPPLIED());
            }
        }
        // Undoes that and leaves the number one past the segment, ready for the next. The
        // shared-buffer path never moves it and needs no such step.
        m_rowNumber = in_firstRow + in_rows;
    }

    // in_first is an index in the segment. The data position also counts rows of earlier segments,
    // so 100 processed rows and in_first 4 with a stride of 20 begin at byte 2080; m_lengths holds
    // this segment alone and moves on by 4 entries only.
    int64_t SqlToCBulkConverterWrapper::Convert(const AbstractColumnSegment& in_segment, uint64_t in_first)
    {
        unsigned char* data = (m_binding.m_data == nullptr)
            ? nullptr
            : static_cast<unsigned char*>(m_binding.m_data) + m_binding.m_dataStride * static_cast<int64_t>(m_rowsProcessed + in_first);
        int64_t* lengths = m_lengths.data() + in_first;
        const auto convert = [&](const AbstractColumnSegment& in_rows) {
            return m_converter->Convert(
                in_rows, data, m_binding.m_bufferLength, m_binding.m_dataStride, lengths, sizeof(int64_t), m_listener);
        };
        if (in_first == 0)
        {
            return convert(in_segment);
        }
        // The rest of the segment as a segment of its own.
        if (in_segment.m_kind == FIXED_ROW_SIZE_SEGMENT)
        {
            // A copy, so the caller's segment stays as it was; count, data and lengths all move by
            // in_first to stay in step.
            FixedRowSizeColumnSegment rest = static_cast<const FixedRowSizeColumnSegment&>(in_segment);
            rest.m_rowCount -= in_first;
            rest.m_data = static_cast<const unsigned char*>(rest.m_data) + rest.m_dataStride * static_cast<int64_t>(in_first);
            rest.m_lengths = reinterpret_cast<const int64_t*>(
                reinterpret_cast<const unsigned char*>(rest.m_lengths) + rest.m_lengthStride * static_cast<int64_t>(in_first));
            return convert(rest);
        }
        // The cast relies on Process, which resumes only the two divisible kinds.
        DataLengthColumnSegment rest = static_cast<const DataLengthColumnSegment&>(in_segment);
        rest.m_rowCount -= in_first;
        rest.m_rows += in_first;
        return convert(rest);
    }

    void SqlToCBulkConverterWrapper::Reset(const Binding& in_binding)
    {
        m_rowNumber = 1;
        m_rowsProcessed = 0;
        m_listener.Reset();
        m_binding = in_binding;
    }
}
}
