// The connection's filter factory: each kind of argument gets its filter
// class, over the connection's type factories. The table id plays no part.
#ifndef KOLVO_CATALOG_DSIDEFAULTMETADATAFILTERFACTORY_H
#define KOLVO_CATALOG_DSIDEFAULTMETADATAFILTERFACTORY_H

#include "catalog/DSIOutputMetadataColumnTag.h"
#include "catalog/filters/DSIMetadataFilter.h"
#include "dsi/interfaces/IMetadataFilterFactory.h"

namespace Kolvo
{
namespace DSI
{
    class IConnection;

    // The methods are const and the one field is the borrowed pointer, so making a filter leaves
    // no trace here that could affect the next one.
    class DSIDefaultMetadataFilterFactory : public IMetadataFilterFactory
    {
    public:
        // The connection is borrowed: it owns the factory.
        explicit DSIDefaultMetadataFilterFactory(IConnection* in_connection) : m_connection(in_connection) {}
        ~DSIDefaultMetadataFilterFactory() override {}

        // The four text makers share one parameter list, so a caller can choose the maker by the
        // kind of argument and pass the same values to each; a maker ignores those its filter has
        // no use for.
        Support::AutoPtr<DSIMetadataFilter> CreateOrdinaryFilter(
            const Support::kolvo_wstring& in_value,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_column,
            bool in_isWide) const override;
        Support::AutoPtr<DSIMetadataFilter> CreatePatternValueFilter(
            const Support::kolvo_wstring& in_value,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_column,
            bool in_isWide) const override;
        Support::AutoPtr<DSIMetadataFilter> CreateIdentifierFilter(
            const Support::kolvo_wstring& in_value,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_column,
            bool in_isWide) const override;
        Support::AutoPtr<DSIMetadataFilter> CreateValueListFilter(
            const Support::kolvo_wstring& in_value,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_column,
            bool in_isWide) const override;
        // Takes a number that is already converted, hence no escape, quote or width parameters.
        // Zero is not special here: a caller that wants no filter for 0 must skip the call.
        Support::AutoPtr<DSIMetadataFilter> CreateSmallIntFilter(
            DSIMetadataTableID in_tableId, DSIOutputMetadataColumnTag in_column, short in_value) const override;

        // Returns the pointer given to the constructor; ownership stays where it was, so the
        // caller must not delete it.
        IConnection* GetConnection() const { return m_connection; }

    private:
        // Set once in the constructor, without a null check, and not released by the destructor.
        IConnection* m_connection;
    };
}
}

#endif
