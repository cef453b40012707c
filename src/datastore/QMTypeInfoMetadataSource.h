// The rows of SQLGetTypeInfo: a fixed table of the six types the server
// offers (INTEGER, BIGINT, FLOAT, DOUBLE, VARCHAR and the timestamp, type 93
// for an ODBC 3 application and 11 for an ODBC 2 one).
#ifndef KOLVO_QUILLMARSH_QMTYPEINFOMETADATASOURCE_H
#define KOLVO_QUILLMARSH_QMTYPEINFOMETADATASOURCE_H

#include "catalog/sources/DSIMetadataSource.h"
#include "support/kolvo_wstring.h"

#include <cstdint>
#include <vector>

namespace Kolvo
{
namespace Quillmarsh
{
    class QMTypeInfoMetadataSource : public DSI::DSIMetadataSource
    {
    public:
        // One type. The null string stands for NULL; in the unsigned,
        // auto-unique and interval-precision fields so does -1.
        struct _SQLTypeInfo
        {
            int16_t SqlType;
            int32_t ColumnSize;
            Support::kolvo_wstring LiteralPrefix;
            Support::kolvo_wstring LiteralSuffix;
            Support::kolvo_wstring CreateParams;
            int16_t Nullable;
            int16_t CaseSensitive;
            int16_t Searchable;
            int16_t UnsignedAttribute;
            int16_t FixedPrecScale;
            int16_t AutoUniqueValue;
            int16_t MinimumScale;
            int16_t MaximumScale;
            int16_t IntervalPrecision;
        };

        QMTypeInfoMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, bool in_isODBCVersion3);

        // The next move starts again at the first type.
        void CloseCursor() override { m_started = false; }
        bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        bool Move(DSI::DSIDirection in_direction, long long in_offset) override;

    private:
        void InitializeData(bool in_isODBCVersion3);

        std::vector<_SQLTypeInfo> m_types;
        size_t m_current;
        bool m_started;
    };
}
}

#endif
