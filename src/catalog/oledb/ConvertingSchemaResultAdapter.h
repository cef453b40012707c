// The common road of the schema adapters that convert column by column:
// a table of replacement columns and of converted columns; every other
// column and every call is the catalog result's.
#ifndef KOLVO_CATALOG_CONVERTINGSCHEMARESULTADAPTER_H
#define KOLVO_CATALOG_CONVERTINGSCHEMARESULTADAPTER_H

#include "catalog/oledb/ColumnsMetadataAdapter.h"
#include "catalog/oledb/SchemaAdapterColumns.h"
#include "catalog/oledb/SchemaResultAdapter.h"
#include "support/AutoValueMap.h"

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class ConvertingSchemaResultAdapter : public SchemaResultAdapter
    {
    public:
        enum Conversion
        {
            // A boolean: 1 for the text "YES".
            YES_TEST,
            // The OLE DB type code of the SQL type; the companion column
            // holds UNSIGNED_ATTRIBUTE.
            DBTYPE_CODE,
            // The word of an ODBC referential action; honours offset and size.
            RULE_WORD,
            // The ODBC procedure type plus one.
            PROCEDURE_TYPE
        };

        struct ConvertedColumn
        {
            unsigned short m_column;
            Conversion m_conversion;
            unsigned short m_companion;
        };

        ~ConvertingSchemaResultAdapter() override;

        // Marking a type code needed marks its companion needed first.
        void SetDataNeeded(unsigned short in_column, bool in_dataNeeded) override;
        bool RetrieveData(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        IColumns* GetSelectColumns() override;
        void TakeResult(Support::AutoPtr<IResult> in_result) override;

    protected:
        // Without replacements the result's own column list is used.
        ConvertingSchemaResultAdapter(
            const ReplacementColumn* in_replacements,
            size_t in_replacementCount,
            const ConvertedColumn* in_conversions,
            size_t in_conversionCount);

    private:
        const ConvertedColumn* FindConversion(unsigned short in_column) const;
        bool Convert(const ConvertedColumn& in_conversion, Support::SqlData& io_data, long long in_offset, long long in_maxSize);
        Support::SqlData& Holder(unsigned short in_column);

        const ReplacementColumn* m_replacements;
        size_t m_replacementCount;
        const ConvertedColumn* m_conversions;
        size_t m_conversionCount;
        Support::AutoPtr<ColumnsMetadataAdapter> m_columns;
        Support::AutoValueMap<unsigned short, Support::SqlData> m_holders;
    };
}
}

#endif
