// A 16-bit argument: the data type of SQLGetTypeInfo (equality) or the
// scope of SQLSpecialColumns (the row's scope at least the argument's; a
// NULL scope passes).
#ifndef KOLVO_CATALOG_SMALLINTMETADATAFILTER_H
#define KOLVO_CATALOG_SMALLINTMETADATAFILTER_H

#include "catalog/filters/DSIMetadataFilter.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;

    class SmallIntMetadataFilter : public DSIMetadataFilter
    {
    public:
        // Makes its SQL_SMALLINT holder through the connection's factories.
        SmallIntMetadataFilter(IConnection& in_connection, DSIOutputMetadataColumnTag in_tag, short in_filter);

        // Takes a description and a holder made elsewhere.
        SmallIntMetadataFilter(
            IConnection& in_connection,
            DSIOutputMetadataColumnTag in_tag,
            short in_filter,
            Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
            Support::AutoPtr<Support::SqlData> in_data);

        ~SmallIntMetadataFilter() override;

        // A NULL cell passes the scope filter and fails any other.
        bool Filter() const override;
        Support::SqlData* GetSqlData() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_generator) const override;

        short GetInt16FilterValue() const { return m_filter; }

    private:
        short m_filter;
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        Support::AutoPtr<Support::SqlData> m_data;
    };
}
}

#endif
