// Makes the filters that apply a catalog function's arguments to its rows.
#ifndef KOLVO_DSI_IMETADATAFILTERFACTORY_H
#define KOLVO_DSI_IMETADATAFILTERFACTORY_H

#include "dsi/interfaces/DSIOutputMetadataColumnTag.h"
#include "dsi/interfaces/DSITypes.h"
#include "support/AutoPtr.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace DSI
{
    // A forward declaration is enough to name the return types, but code that lets an AutoPtr
    // destroy a filter needs the complete class.
    class DSIMetadataFilter;

    // The four text filters share one parameter list, and the table and column arguments tell the
    // filter which catalog result and which of its columns it is made for. The operations are
    // const, so making a filter does not go through a mutable interface.
    class IMetadataFilterFactory
    {
    public:
        virtual ~IMetadataFilterFactory() {}

        // Each makes a new filter owned by the caller.
        virtual Support::AutoPtr<DSIMetadataFilter> CreateOrdinaryFilter(
            const Support::kolvo_wstring& in_value,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_column,
            bool in_isWide) const = 0;
        // Takes the same parameters as CreateIdentifierFilter, so calling the wrong one still
        // compiles. IDataEngine::MakeNewMetadataResult makes the same distinction between patterns
        // and identifiers with its in_metadataID flag.
        virtual Support::AutoPtr<DSIMetadataFilter> CreatePatternValueFilter(
            const Support::kolvo_wstring& in_value,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_column,
            bool in_isWide) const = 0;
        virtual Support::AutoPtr<DSIMetadataFilter> CreateIdentifierFilter(
            const Support::kolvo_wstring& in_value,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_column,
            bool in_isWide) const = 0;
        // The list arrives as one string, so separating its values falls to the implementation.
        virtual Support::AutoPtr<DSIMetadataFilter> CreateValueListFilter(
            const Support::kolvo_wstring& in_value,
            const Support::kolvo_wstring& in_escapeChar,
            const Support::kolvo_wstring& in_identifierQuoteChar,
            DSIMetadataTableID in_tableId,
            DSIOutputMetadataColumnTag in_column,
            bool in_isWide) const = 0;
        // Needs no escape, quote or width because the value is already a number. It is a short, so
        // a wider argument is narrowed before the call: with 16 bits, 65537 would arrive as 1.
        virtual Support::AutoPtr<DSIMetadataFilter> CreateSmallIntFilter(
            DSIMetadataTableID in_tableId, DSIOutputMetadataColumnTag in_column, short in_value) const = 0;
    };
}
}

#endif
