/*
 * Copies character data that needs no conversion into the application's buffer and ends it with a
 * terminator of one code unit. CanCopy decides whether the encodings match, the factory picks the
 * template for the unit size, and Convert then delivers one piece per call, continuing from
 * m_offset. The returned flag tells whether part of the value did not fit.
 */
#include "odbc/dataprocessing/OutputDataCopyStrategy.h"

#include "odbc/dataprocessing/LengthPointer.h"
#include "odbc/dataprocessing/OutputDataSourceAdaptor.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/EncodingInfo.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

KOLVO_TRACE_FILE("odbc/dataprocessing/OutputDataCopyStrategy");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    template <int8_t N>
    OutputDataCopyStrategy<N>::OutputDataCopyStrategy(OutputDataMultipartConverter& in_converter, short in_cType, bool in_fullLength) :
        OutputDataMultipartStrategy(in_converter, in_cType, false, in_fullLength)
    {
    }

    template <int8_t N>
    bool OutputDataCopyStrategy<N>::Convert(SQLLEN* out_length, SQLLEN* out_indicator)
    {
        m_target->SetNull(false);
        const int64_t bufferLength = GetBufferLength();
        if (bufferLength < N)
        {
            // Not even the terminator fits: only the length can be told.
            if (m_offset == 0 && IsNullValue(*ReadChunk(0, 0), out_indicator))
            {
                return false;
            }
            m_hasMore = true;
            LengthPointer::Write(out_indicator, 0);
            LengthPointer::Write(out_length, m_fullLength ? static_cast<SQLLEN>(GetRestLength()) : SQL_NO_TOTAL);
            return true;
        }

        // Whole code units only: an odd buffer length never splits one.
        int64_t room = ((bufferLength - N) / N) * N;
        unsigned char* out = GetWritePosition();
        int64_t total = 0;
        int64_t copied = 0;
        do
        {
            SqlData* chunk = ReadChunk(m_offset, room);
            if (IsNullValue(*chunk, out_indicator))
            {
                return false;
            }
            const int64_t length = static_cast<int64_t>(chunk->GetLength());
            // A source may hand over more than was asked for. Only what fits is copied, and
            // m_offset moves by that count rather than by the chunk's length, so the uncopied tail
            // is not skipped.
            const int64_t count = std::min(length, room);
            m_hasMore = m_adaptor.HasMore();
            if (out != nullptr && count > 0)
            {
                memcpy(out + copied, chunk->GetBuffer(), static_cast<size_t>(count));
            }
            m_offset += count;
            total += length;
            copied += count;
            room -= count;
            if (count == 0)
            {
                // A source that gives nothing while it says more remains
                // would otherwise hold the call for ever.
                break;
            }
        } while (room > 0 && m_hasMore);

        if (out != nullptr)
        {
            // This cannot overrun the buffer, because copied never exceeds the initial room, which
            // is at most the buffer length less N.
            memset(out + copied, 0, static_cast<size_t>(N));
        }
        SetLengthAndIndicatorPointers(out_length, out_indicator, total, copied);
        // The second test catches a last chunk larger than the room: with room 8 and a final chunk
        // of 12 bytes, HasMore may be false, yet 4 bytes were left out. The length told is then
        // 12.
        return m_hasMore || total > copied;
    }

    template <int8_t N>
    void OutputDataCopyStrategy<N>::SetLengthAndIndicatorPointers(
        SQLLEN* out_length, SQLLEN* out_indicator, int64_t in_total, int64_t in_copied)
    {
        LengthPointer::Write(out_indicator, 0);
        if (out_length == nullptr)
        {
            return;
        }
        if (!m_hasMore)
        {
            LengthPointer::Write(out_length, static_cast<SQLLEN>(in_total));
        }
        else
        {
            // m_offset has already passed the copied bytes, so the rest excludes them and they are
            // added back: 20 bytes in all with 8 copied on the first call give 12 + 8 = 20. On
            // later calls the figure shrinks, as it counts from that call's start.
            LengthPointer::Write(out_length, m_fullLength ? static_cast<SQLLEN>(GetRestLength() + in_copied) : SQL_NO_TOTAL);
        }
    }

    // The member bodies are defined in this source file, so code elsewhere links against these
    // instantiations. They match the sizes that the factory's switch accepts.
    template class OutputDataCopyStrategy<1>;
    template class OutputDataCopyStrategy<2>;
    template class OutputDataCopyStrategy<4>;

    bool CanCopy(const OutputDataSourceAdaptor& in_adaptor, short in_cType)
    {
        const SqlTypeMetadata& source = in_adaptor.GetSourceType();
        if (!source.IsCharacterType() && !source.IsWideCharacterType())
        {
            return false;
        }
        // The encoding decides, not whether the source type is narrow or wide. Any other C type,
        // binary included, is refused.
        if (in_cType == SQL_C_WCHAR)
        {
            return source.GetEncoding() == kolvo_wstring::s_driverManagerEncoding.load();
        }
        return in_cType == SQL_C_CHAR && source.GetEncoding() == kolvo_wstring::s_appCharEncoding.load();
    }

    // The adaptor is not examined here, so the caller has to ask CanCopy first; otherwise bytes in
    // another encoding would be copied as they are. SQL_C_CHAR counts as one-byte units whatever
    // its encoding.
    AutoPtr<OutputDataMultipartStrategy> CreateNewOutputDataCopyStrategy(
        OutputDataMultipartConverter& in_converter, const OutputDataSourceAdaptor& /* in_adaptor */, short in_cType, bool in_fullLength)
    {
        const int unitSize =
            (in_cType == SQL_C_WCHAR) ? EncodingInfo::GetNumBytesInCodeUnit(kolvo_wstring::s_driverManagerEncoding.load()) : 1;
        switch (unitSize)
        {
            case 1:
                return AutoPtr<OutputDataMultipartStrategy>(new OutputDataCopyStrategy<1>(in_converter, in_cType, in_fullLength));
            case 2:
                return AutoPtr<OutputDataMultipartStrategy>(new OutputDataCopyStrategy<2>(in_converter, in_cType, in_fullLength));
            case 4:
                return AutoPtr<OutputDataMultipartStrategy>(new OutputDataCopyStrategy<4>(in_converter, in_cType, in_fullLength));
            default:
                break;
        }
        std::vector<kolvo_wstring> params;
        params.push_back(NumberConverter::ConvertInt32ToWString(unitSize));
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"UnsupportedCodeUnitSize"), params));
    }
}
}
