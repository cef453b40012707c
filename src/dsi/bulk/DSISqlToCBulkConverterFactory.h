// The bulk converter factory of a connection: a table of builders by SQL
// type and C type, filled once by the chain of initializers when the
// factory is made and only read afterwards, so Create may run on several
// threads at once.
#ifndef KOLVO_DSI_BULK_DSISQLTOCBULKCONVERTERFACTORY_H
#define KOLVO_DSI_BULK_DSISQLTOCBULKCONVERTERFACTORY_H

#include "dsi/bulk/SqlToCBulkBuilderTable.h"
#include "dsi/interfaces/ISqlToCBulkConverterFactory.h"

namespace Kolvo
{
namespace DSI
{
    template <typename Generator>
    class DSISqlToCBulkConverterFactory : public ISqlToCBulkConverterFactory
    {
    public:
        // The connection that owns the factory (borrowed), handed to every
        // builder.
        explicit DSISqlToCBulkConverterFactory(IConnection& in_connection);

        DSISqlToCBulkConverterFactory(const DSISqlToCBulkConverterFactory&) = delete;
        DSISqlToCBulkConverterFactory& operator=(const DSISqlToCBulkConverterFactory&) = delete;

        // The warning listener is not used. A type description's SQL_C_DEFAULT
        // is resolved to the SQL type's default C type for the lookup only
        // (a type without one raises the lookup's error); the builder gets
        // the descriptions as they are.
        Support::AutoPtr<Support::ISqlToCBulkConverter> Create(
            const Support::SqlTypeMetadata& in_sqlMetadata,
            const Support::SqlCTypeMetadata& in_cMetadata,
            Support::IWarningListener& in_warningListener) const override;

        const Impl::SqlToCBulkBuilderTable& GetBuilderTable() const { return m_builders; }

    private:
        IConnection* m_connection;
        Impl::SqlToCBulkBuilderTable m_builders;
    };
}
}

#endif
