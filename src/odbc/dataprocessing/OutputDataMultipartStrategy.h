// How a multipart converter delivers one value into character, wide
// character or binary buffers: piece after piece, keeping the offset into
// the source between calls, with the terminator, the length or indicator and
// the report that the value was cut short. A strategy serves one C type.
#ifndef KOLVO_ODBC_OUTPUTDATAMULTIPARTSTRATEGY_H
#define KOLVO_ODBC_OUTPUTDATAMULTIPARTSTRATEGY_H

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class SqlCData;
    class SqlData;
}

namespace ODBC
{
    class OutputDataMultipartConverter;
    class OutputDataSourceAdaptor;

    class OutputDataMultipartStrategy
    {
    public:
        virtual ~OutputDataMultipartStrategy();

        OutputDataMultipartStrategy(const OutputDataMultipartStrategy&) = delete;
        OutputDataMultipartStrategy& operator=(const OutputDataMultipartStrategy&) = delete;

        // Writes the next piece at the target's write position, within the
        // target's buffer length; true when the value was cut short (data
        // remains). Either pointer may be null, or both the same. A NULL
        // value writes SQL_NULL_DATA to the indicator (22002 without one).
        virtual bool Convert(SQLLEN* out_length, SQLLEN* out_indicator) = 0;
        // Restarts the strategy's own state for a new value.
        virtual void ChildReInitialize();

        // A new value from its first byte.
        void Restart();

        void SetTarget(Support::SqlCData* in_target) { m_target = in_target; }
        Support::SqlCData* GetTarget() const { return m_target; }
        short GetCType() const { return m_cType; }
        bool HasMore() const { return m_hasMore; }
        int64_t GetOffset() const { return m_offset; }

    protected:
        OutputDataMultipartStrategy(
            OutputDataMultipartConverter& in_converter, short in_cType, bool in_needsChildReinitialize, bool in_fullLength);

        // The target's buffer length; a negative one counts as 0.
        int64_t GetBufferLength() const;
        // The target's data pointer plus its offset; null without a buffer.
        unsigned char* GetWritePosition() const;
        // At most in_maxSize bytes (-1: the rest) from the byte offset.
        Support::SqlData* ReadChunk(int64_t in_offset, int64_t in_maxSize);
        // For a NULL piece: at the value's start the target becomes NULL
        // (true); later the source broke its value ("InvalidSrcData").
        bool IsNullValue(const Support::SqlData& in_chunk, SQLLEN* out_indicator);
        // The bytes of the rest of the value from the offset.
        int64_t GetRestLength();

        OutputDataMultipartConverter& m_converter;
        OutputDataSourceAdaptor& m_adaptor;
        Support::SqlCData* m_target;
        short m_cType;
        int64_t m_offset;
        bool m_hasMore;
        bool m_needsChildReinitialize;
        bool m_fullLength;
    };
}
}

#endif
