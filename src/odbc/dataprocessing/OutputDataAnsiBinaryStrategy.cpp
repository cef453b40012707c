/*
 * Converts a value piece by piece through an SQL-to-C converter that writes straight into the
 * application's buffer. Convert works out how many source bytes the buffer can take, then loops:
 * it reads a chunk at m_offset, points the scratch target at the free part of the buffer,
 * converts, and advances. m_offset is kept in the object, so a later call goes on where the last
 * one ended. The scratch target carries the moving pointer and the shrinking room, while the real
 * target only receives the null flag and the total length.
 */
#include "odbc/dataprocessing/OutputDataAnsiBinaryStrategy.h"

#include "conversion/ISqlToCConverter.h"
#include "conversion/SqlConverterFactory.h"
#include "dsi/interfaces/IConnection.h"
#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/dataprocessing/OutputDataMultipartConverter.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/EncodingInfo.h"
#include "support/kolvo_wstring.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    OutputDataAnsiBinaryStrategy::OutputDataAnsiBinaryStrategy(
        OutputDataMultipartConverter& in_converter, short in_cType, bool in_fullLength) :
        OutputDataMultipartStrategy(in_converter, in_cType, true, in_fullLength),
        m_diagnostics(in_converter.GetDiagManager()),
        m_lastOutputLength(0),
        m_converterKey(-1)
    {
    }

    OutputDataAnsiBinaryStrategy::~OutputDataAnsiBinaryStrategy()
    {
    }

    void OutputDataAnsiBinaryStrategy::ChildReInitialize()
    {
        m_lastOutputLength = 0;
    }

    // Counts output bytes per source byte: 2 for SQL_C_CHAR, and 4 for SQL_C_WCHAR when a code
    // unit takes two bytes. Zero tells Convert to count the rest of the value byte for byte.
    int64_t OutputDataAnsiBinaryStrategy::GetHexUnitSize() const
    {
        if (!m_adaptor.GetSourceType().IsBinaryType())
        {
            return 0;
        }
        if (m_cType == SQL_C_WCHAR)
        {
            return 2 * EncodingInfo::GetNumBytesInCodeUnit(kolvo_wstring::s_driverManagerEncoding.load());
        }
        return (m_cType == SQL_C_CHAR) ? 2 : 0;
    }

    bool OutputDataAnsiBinaryStrategy::Convert(SQLLEN* out_length, SQLLEN* out_indicator)
    {
        m_target->SetNull(false);
        const int64_t bufferLength = GetBufferLength();
        const int64_t hexUnit = GetHexUnitSize();
        // Source bytes whose output fits with a terminator: a byte takes two
        // characters as hexadecimal text.
        int64_t readSize = bufferLength;
        if (m_cType == SQL_C_WCHAR)
        {
            const int64_t unit = EncodingInfo::GetNumBytesInCodeUnit(kolvo_wstring::s_driverManagerEncoding.load());
            // The terminator comes off before the division: with two-byte units, 21 bytes give (21
            // - 2) / 4 = 4 source bytes, filling 16 bytes plus the terminator. The max keeps a
            // buffer smaller than one unit at 0 instead of a negative size.
            readSize = std::max<int64_t>(bufferLength - unit, 0) / (2 * unit);
        }
        else if (m_cType == SQL_C_CHAR)
        {
            readSize = (bufferLength > 0) ? (bufferLength - 1) / 2 : 0;
        }

        if (m_scratchTarget.IsNull())
        {
            m_scratchTarget.Attach(new SqlCData(*m_converter.GetConnection().GetSqlCTypeMetadataFactory(), m_cType));
        }
        SqlCTypeMetadata& scratchType = *m_scratchTarget->GetMetadata();
        scratchType.SetEncoding(m_target->GetMetadata()->GetEncoding());
        const SqlCTypeMetadata& targetType = *m_target->GetMetadata();
        // The SQL-to-C converter is kept between calls and rebuilt when this key changes: the
        // type's fixed capacity if it has one, else the buffer length.
        const int64_t key = targetType.HasFixedCapacity() ? targetType.GetFixedCapacity() : bufferLength;

        unsigned char* out = GetWritePosition();
        int64_t written = 0;
        int64_t read = 0;
        for (;;)
        {
            // The read comes before any test of the size, so a readSize of 0 still passes here
            // once, which is enough to detect NULL and to ask whether data remains.
            SqlData* chunk = ReadChunk(m_offset, readSize - read);
            if (IsNullValue(*chunk, out_indicator))
            {
                return false;
            }
            if (m_sqlToCConverter.IsNull() || key != m_converterKey)
            {
                m_sqlToCConverter = m_converter.GetConnection().GetSqlConverterFactory()->CreateNewSqlToCConverter(
                    *chunk, *m_scratchTarget, m_diagnostics);
                m_converterKey = key;
            }
            m_scratchTarget->SetData(out == nullptr ? nullptr : out + written);
            scratchType.SetOctetLength(bufferLength - written);
            AutoPtr<ConversionResult> result = m_sqlToCConverter->Convert(*chunk, *m_scratchTarget);
            const int64_t length = static_cast<int64_t>(chunk->GetLength());
            // Every chunk was sized to fit, so it was consumed whole.
            written += std::min<int64_t>(m_scratchTarget->GetConvertedLength(), std::max<int64_t>(bufferLength - written, 0));
            m_offset += length;
            read += length;
            m_hasMore = m_adaptor.HasMore();
            if (!result.IsNull() &&
                (result->GetState() == CONV_STRING_TRUNCATION || result->GetState() == CONV_STRING_TRUNCATION_ERROR))
            {
                ConversionUtilities::CheckConversionResultUnsafe(m_diagnostics, result.Get(), 0, 0);
            }
            // An empty chunk must end the loop as well, since read would then never grow towards
            // readSize.
            if (!m_hasMore || read >= readSize || length == 0)
            {
                break;
            }
        }
        m_lastOutputLength = written;
        m_target->SetConvertedLength(written);
        LengthPointer::Write(out_indicator, 0);
        if (!m_hasMore)
        {
            LengthPointer::Write(out_length, static_cast<SQLLEN>(written));
            return false;
        }
        if (m_fullLength)
        {
            const int64_t rest = GetRestLength();
            // What is left is counted in output bytes. Ten binary bytes into an 11-byte SQL_C_CHAR
            // buffer: 5 are read and 10 characters written, the rest is 5, so the length told is
            // 10 + 5 * 2 = 20.
            LengthPointer::Write(out_length, static_cast<SQLLEN>(written + ((hexUnit > 0) ? rest * hexUnit : rest)));
        }
        else
        {
            LengthPointer::Write(out_length, SQL_NO_TOTAL);
        }
        return true;
    }
}
}
