// The base of the filters that test a character column: owns the holder
// (SQL_WVARCHAR, or SQL_VARCHAR when not wide) and knows its encoding.
#ifndef KOLVO_CATALOG_STRINGMETADATAFILTER_H
#define KOLVO_CATALOG_STRINGMETADATAFILTER_H

#include "catalog/filters/DSIMetadataFilter.h"
#include "support/AutoArrayPtr.h"
#include "support/AutoPtr.h"
#include "support/EncodingType.h"

namespace Kolvo
{
namespace Support
{
    class IWStringConverter;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;

    class StringMetadataFilter : public DSIMetadataFilter
    {
    public:
        ~StringMetadataFilter() override;

        Support::SqlData* GetSqlData() const override;

        // The text in the encoding, without a terminator; a null text gives
        // no bytes. A null converter: the wide string's own conversion.
        static Support::AutoArrayPtr<unsigned char> ConvertToEncoding(
            const Support::kolvo_wstring& in_text, Support::EncodingType in_encoding, Support::IWStringConverter* in_converter);

        // The process's converter, null before the platform object exists.
        static Support::IWStringConverter* GetPlatformConverter();

    protected:
        StringMetadataFilter(IConnection& in_connection, DSIOutputMetadataColumnTag in_tag, bool in_isWide);

        Support::EncodingType GetEncoding() const { return m_encoding; }

        // Whether the row's value is NULL. A NULL cell is judged by the
        // holder's flag alone: the bytes are what an earlier row left.
        bool IsCellNull() const;

        // The row's value decoded in the filter's encoding (empty for a
        // value of length 0); only for a cell that is not NULL.
        Support::kolvo_wstring GetCellText() const;

        // Whether the row's value, not NULL, equals one of the texts, with
        // or without regard to case.
        bool CellEqualsOneOf(const Support::kolvo_wstring* in_values, size_t in_count, bool in_isCaseSensitive) const;

    private:
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        Support::AutoPtr<Support::SqlData> m_data;
        Support::EncodingType m_encoding;
    };
}
}

#endif
