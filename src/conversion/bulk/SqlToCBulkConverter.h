// The bulk converter of one pair of SQL type and C type: it runs the pair's
// kernel F (the one the single-value converter runs) over every row of a
// column segment. F is a base, so its settings are part of the converter
// and every row is a direct call of F's operator().
//
// Per row the converter stores the buffer length into the row's entry, then
// reads the row's source length: a NULL marker makes the entry INT64_MIN, a
// retrieval-error marker posts the shared retrieval error, any other length
// (negative ones included) goes to the kernel, whose in-out length starts
// at the buffer length and goes into the entry after the call (entries may
// lie at any byte stride). Then the listener's row counter advances.
// Nothing is caught: an exception from a kernel or from the listener ends
// the call at its row, whose entry keeps the buffer length.
#ifndef KOLVO_CONVERSION_BULK_SQLTOCBULKCONVERTER_H
#define KOLVO_CONVERSION_BULK_SQLTOCBULKCONVERTER_H

#include "conversion/bulk/DataLengthColumnSegment.h"
#include "conversion/bulk/FixedRowSizeColumnSegment.h"
#include "conversion/bulk/ISqlToCBulkConverter.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/IBulkConversionListener.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Kolvo
{
namespace Support
{
namespace Impl
{
    // The refusals of a segment kind, with their trace lines.
    [[noreturn]] void ThrowInvalidSegmentKind();
    [[noreturn]] void ThrowCustomSegmentKind();

    // Addresses advance by byte strides that the converter does not check,
    // so they are stepped as integers.
    inline uintptr_t Address(const void* in_pointer)
    {
        return reinterpret_cast<uintptr_t>(in_pointer);
    }

    inline int64_t ReadLength(uintptr_t in_address)
    {
        int64_t length;
        std::memcpy(&length, reinterpret_cast<const void*>(in_address), sizeof(length));
        return length;
    }

    inline void WriteLength(uintptr_t in_address, int64_t in_length)
    {
        std::memcpy(reinterpret_cast<void*>(in_address), &in_length, sizeof(in_length));
    }

    // The rows of either layout as one walk: a data-length segment is an
    // array of {value, length} entries, so its lengths lie at a fixed stride
    // too and only its values are reached through the entries.
    class SegmentRows
    {
    public:
        explicit SegmentRows(const FixedRowSizeColumnSegment& in_segment) :
            m_data(Address(in_segment.m_data)),
            m_dataStride(static_cast<uintptr_t>(in_segment.m_dataStride)),
            m_length(Address(in_segment.m_lengths)),
            m_lengthStride(static_cast<uintptr_t>(in_segment.m_lengthStride)),
            m_isDataInEntry(false)
        {
        }

        explicit SegmentRows(const DataLengthColumnSegment& in_segment) :
            m_data(Address(in_segment.m_rows)),
            m_dataStride(sizeof(DataLengthColumnSegment::Row)),
            m_length(Address(in_segment.m_rows) + offsetof(DataLengthColumnSegment::Row, m_length)),
            m_lengthStride(sizeof(DataLengthColumnSegment::Row)),
            m_isDataInEntry(true)
        {
        }

        const void* Data() const
        {
            if (m_isDataInEntry)
            {
                return reinterpret_cast<const DataLengthColumnSegment::Row*>(m_data)->m_data;
            }
            return reinterpret_cast<const void*>(m_data);
        }

        int64_t Length() const { return ReadLength(m_length); }

        void Next()
        {
            m_data += m_dataStride;
            m_length += m_lengthStride;
        }

    private:
        uintptr_t m_data;
        uintptr_t m_dataStride;
        uintptr_t m_length;
        uintptr_t m_lengthStride;
        bool m_isDataInEntry;
    };

    // The rows of a segment of either layout, read as its kind
    // (FIXED_ROW_SIZE_SEGMENT or DATA_LENGTH_SEGMENT) says. Out of line: where
    // a caller's segment object is visible, the optimiser would otherwise
    // follow the layout the kind rules out into that object and report reads
    // beyond it.
    SegmentRows RowsOf(const AbstractColumnSegment& in_segment);
}

    template <typename F>
    class SqlToCBulkConverter : public ISqlToCBulkConverter, public F
    {
    public:
        // The kernel's settings are zero until the builder copies them.
        SqlToCBulkConverter() : F() {}

        ~SqlToCBulkConverter() override
        {
            if constexpr (HasReleaseResources<F>::value)
            {
                F::ReleaseResources();
            }
        }

        SqlToCBulkConverter(const SqlToCBulkConverter&) = delete;
        SqlToCBulkConverter& operator=(const SqlToCBulkConverter&) = delete;

        // Dispatches on the segment's kind; an invalid kind is refused
        // before anything else is read.
        int64_t Convert(
            const AbstractColumnSegment& in_segment,
            void* io_output,
            int64_t in_bufferLength,
            int64_t in_outputStride,
            int64_t* io_lengths,
            int64_t in_lengthStride,
            IBulkConversionListener& in_listener) override
        {
            const uint32_t kind = in_segment.m_kind;
            if (DATA_LENGTH_SEGMENT == kind || FIXED_ROW_SIZE_SEGMENT == kind)
            {
                return ConvertRows(Impl::RowsOf(in_segment), in_segment.m_rowCount,
                    io_output, in_bufferLength, in_outputStride, io_lengths, in_lengthStride, in_listener);
            }
            if (kind >= CUSTOM_SEGMENT)
            {
                return ConvertCustom(
                    in_segment, io_output, in_bufferLength, in_outputStride, io_lengths, in_lengthStride, in_listener);
            }
            Impl::ThrowInvalidSegmentKind();
        }

        // No custom kind is known here; a converter that knows one overrides this.
        int64_t ConvertCustom(
            const AbstractColumnSegment&, void*, int64_t, int64_t, int64_t*, int64_t, IBulkConversionListener&) override
        {
            Impl::ThrowCustomSegmentKind();
        }

        int64_t ConvertFixRowSize(
            const FixedRowSizeColumnSegment& in_segment,
            void* io_output,
            int64_t in_bufferLength,
            int64_t in_outputStride,
            int64_t* io_lengths,
            int64_t in_lengthStride,
            IBulkConversionListener& in_listener)
        {
            return ConvertRows(Impl::SegmentRows(in_segment), in_segment.m_rowCount,
                io_output, in_bufferLength, in_outputStride, io_lengths, in_lengthStride, in_listener);
        }

        int64_t ConvertDataLength(
            const DataLengthColumnSegment& in_segment,
            void* io_output,
            int64_t in_bufferLength,
            int64_t in_outputStride,
            int64_t* io_lengths,
            int64_t in_lengthStride,
            IBulkConversionListener& in_listener)
        {
            return ConvertRows(Impl::SegmentRows(in_segment), in_segment.m_rowCount,
                io_output, in_bufferLength, in_outputStride, io_lengths, in_lengthStride, in_listener);
        }

    private:
        // A kernel that keeps the target length of the description it was
        // built from writes up to that length whatever buffer length the
        // call gives; a caller whose buffers are now smaller (a column bound
        // again without a new converter) gets a copy of the kernel that
        // stays within them.
        int64_t ConvertRows(
            const Impl::SegmentRows& in_rows,
            uint64_t in_rowCount,
            void* io_output,
            int64_t in_bufferLength,
            int64_t in_outputStride,
            int64_t* io_lengths,
            int64_t in_lengthStride,
            IBulkConversionListener& in_listener)
        {
            if constexpr (std::is_base_of_v<TargetLengthSetting, F>)
            {
                if (in_bufferLength < this->m_targetLength)
                {
                    F kernel(static_cast<const F&>(*this));
                    kernel.m_targetLength = std::max<int64_t>(in_bufferLength, 0);
                    return RunRows(kernel, in_rows, in_rowCount, io_output, in_bufferLength, in_outputStride,
                        io_lengths, in_lengthStride, in_listener);
                }
            }
            return RunRows(static_cast<F&>(*this), in_rows, in_rowCount, io_output, in_bufferLength, in_outputStride,
                io_lengths, in_lengthStride, in_listener);
        }

        static int64_t RunRows(
            F& io_kernel,
            Impl::SegmentRows in_rows,
            uint64_t in_rowCount,
            void* io_output,
            int64_t in_bufferLength,
            int64_t in_outputStride,
            int64_t* io_lengths,
            int64_t in_lengthStride,
            IBulkConversionListener& in_listener)
        {
            unsigned long long& rowNumber = in_listener.GetRowNumberSource();
            const unsigned long long start = rowNumber;
            uintptr_t output = Impl::Address(io_output);
            uintptr_t entry = Impl::Address(io_lengths);
            for (uint64_t row = 0; row < in_rowCount; ++row)
            {
                Impl::WriteLength(entry, in_bufferLength);
                const int64_t length = in_rows.Length();
                if (length > LAST_RETRIEVAL_ERROR_LENGTH)
                {
                    int64_t converted = in_bufferLength;
                    io_kernel(in_rows.Data(), length, reinterpret_cast<void*>(output), converted, in_listener);
                    Impl::WriteLength(entry, converted);
                }
                else if (NULL_ROW_LENGTH == length)
                {
                    Impl::WriteLength(entry, NULL_ROW_LENGTH);
                }
                else
                {
                    in_listener.Post(ConversionResult::MAKE_RETRIEVAL_ERROR());
                }
                rowNumber = rowNumber + 1;
                if (0 != output)
                {
                    output += static_cast<uintptr_t>(in_outputStride);
                }
                entry += static_cast<uintptr_t>(in_lengthStride);
                in_rows.Next();
            }
            return static_cast<int64_t>(rowNumber - start);
        }
    };
}
}

#endif
