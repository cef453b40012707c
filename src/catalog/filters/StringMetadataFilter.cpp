/*
 * Common ground of the filters on text columns: it owns the holder for the current cell and the
 * encoding of that cell's bytes. Derived filters either decode the cell and compare texts, through
 * CellEqualsOneOf, or convert their argument once with ConvertToEncoding and compare bytes. Both
 * ways rely on the encoding taken from the column's type description.
 */
#include "catalog/filters/StringMetadataFilter.h"

#include "dsi/interfaces/IConnection.h"
#include "support/IWStringConverter.h"
#include "support/Platform.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

KOLVO_TRACE_FILE("catalog/filters/StringMetadataFilter");

namespace Kolvo
{
namespace DSI
{
    using Support::AutoArrayPtr;
    using Support::kolvo_wstring;

    StringMetadataFilter::StringMetadataFilter(IConnection& in_connection, DSIOutputMetadataColumnTag in_tag, bool in_isWide) :
        DSIMetadataFilter(in_tag),
        m_encoding(Support::ENC_UTF8)
    {
        KOLVO_ENTRANCE();
        // The order matters: the holder is built on the description, and the encoding is read from
        // it too, replacing the initial UTF-8.
        m_metadata = in_connection.GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(
            static_cast<short>(in_isWide ? SQL_WVARCHAR : SQL_VARCHAR), false, Support::TDW_BUFFER_OWNED);
        m_data = in_connection.GetSqlDataFactory()->CreateNewSqlData(m_metadata.Get());
        m_encoding = m_metadata->GetEncoding();
    }

    StringMetadataFilter::~StringMetadataFilter()
    {
        // The holder refers to the description: it goes first.
        m_data.Reset();
    }

    Support::SqlData* StringMetadataFilter::GetSqlData() const
    {
        return m_data.Get();
    }

    bool StringMetadataFilter::IsCellNull() const
    {
        return m_data->IsNull();
    }

    // Does not look for NULL, so callers test IsCellNull first, as CellEqualsOneOf does.
    kolvo_wstring StringMetadataFilter::GetCellText() const
    {
        const unsigned int length = m_data->GetLength();
        if (length == 0)
        {
            return kolvo_wstring(L"");
        }
        return kolvo_wstring(static_cast<const unsigned char*>(m_data->GetBuffer()), static_cast<int>(length), m_encoding);
    }

    bool StringMetadataFilter::CellEqualsOneOf(const kolvo_wstring* in_values, size_t in_count, bool in_isCaseSensitive) const
    {
        if (IsCellNull())
        {
            return false;
        }
        // The cell is decoded once, outside the search, however many values there are. With
        // in_count 0 the answer is false.
        const kolvo_wstring cell = GetCellText();
        return std::any_of(in_values, in_values + in_count,
            [&cell, in_isCaseSensitive](const kolvo_wstring& in_value) { return cell.IsEqual(in_value, in_isCaseSensitive); });
    }

    // Null when no platform is set; ConvertToEncoding then falls back on the string's own
    // conversion.
    Support::IWStringConverter* StringMetadataFilter::GetPlatformConverter()
    {
        Support::Platform* platform = Support::Platform::s_platform;
        return (platform == nullptr) ? nullptr : platform->GetWStringConverter();
    }

    AutoArrayPtr<unsigned char> StringMetadataFilter::ConvertToEncoding(
        const kolvo_wstring& in_text, Support::EncodingType in_encoding, Support::IWStringConverter* in_converter)
    {
        KOLVO_ENTRANCE();
        // A null text gives an empty holder, so a caller that must tell null from empty has to ask
        // the text, not the result.
        if (in_text.IsNull())
        {
            return AutoArrayPtr<unsigned char>();
        }
        if (in_converter == nullptr)
        {
            const std::string bytes = in_text.GetAsAnsiString(in_encoding);
            AutoArrayPtr<unsigned char> converted(bytes.size());
            if (!bytes.empty())
            {
                memcpy(converted.Get(), bytes.data(), bytes.size());
            }
            return converted;
        }
        // The bound is only an estimate from above, used to size the buffer before the real length
        // is known.
        const int32_t bound = in_converter->GetUpperBoundLengthAsEncoding(in_text, in_encoding);
        AutoArrayPtr<unsigned char> buffer(static_cast<size_t>(std::max(bound, 0)));
        if (bound <= 0)
        {
            return buffer;
        }
        bool truncated = false;
        const int32_t written = in_converter->ConvertFromWString(in_text, buffer.Get(), bound, in_encoding, truncated);
        // Clamps the count to 0 through bound: with a bound of 12, a result of 5 keeps 5, -1 keeps
        // 0 and 20 keeps 12.
        const size_t kept = static_cast<size_t>(std::max(0, std::min(bound, written)));
        // The same allocation is handed on under its true length. Left at the bound, the length
        // would make OAMetadataFilter reject equal cells, since it compares lengths first.
        return AutoArrayPtr<unsigned char>(buffer.Detach(), kept);
    }
}
}
