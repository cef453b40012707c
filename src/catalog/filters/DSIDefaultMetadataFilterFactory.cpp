/*
 * Makes one filter object per catalog argument, with a separate method for each way of matching.
 * All five methods take the same path: build the filter over the connection with the argument and
 * its column tag, then return it in an AutoPtr, so the caller owns it from the start. Nothing is
 * kept between calls but the connection pointer, which each method dereferences, so it must not be
 * null by the time a filter is made.
 */
#include "catalog/filters/DSIDefaultMetadataFilterFactory.h"

#include "catalog/filters/IDMetadataFilter.h"
#include "catalog/filters/OAMetadataFilter.h"
#include "catalog/filters/PVMetadataFilter.h"
#include "catalog/filters/SmallIntMetadataFilter.h"
#include "catalog/filters/VLMetadataFilter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/filters/DSIDefaultMetadataFilterFactory");

namespace Kolvo
{
namespace DSI
{
    using Support::AutoPtr;
    using Support::kolvo_wstring;

    AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateOrdinaryFilter(
        const kolvo_wstring& in_value,
        const kolvo_wstring&,
        const kolvo_wstring&,
        DSIMetadataTableID,
        DSIOutputMetadataColumnTag in_column,
        bool in_isWide) const
    {
        KOLVO_ENTRANCE();
        // The argument goes in as it is: neither the escape nor the quote character is handed on.
        return AutoPtr<DSIMetadataFilter>(new OAMetadataFilter(*m_connection, in_value, in_column, in_isWide));
    }

    AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreatePatternValueFilter(
        const kolvo_wstring& in_value,
        const kolvo_wstring& in_escapeChar,
        const kolvo_wstring&,
        DSIMetadataTableID,
        DSIOutputMetadataColumnTag in_column,
        bool in_isWide) const
    {
        KOLVO_ENTRANCE();
        // The escape character travels with the pattern, while the quote character is dropped.
        return AutoPtr<DSIMetadataFilter>(new PVMetadataFilter(*m_connection, in_value, in_escapeChar, in_column, in_isWide));
    }

    AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateIdentifierFilter(
        const kolvo_wstring& in_value,
        const kolvo_wstring&,
        const kolvo_wstring& in_identifierQuoteChar,
        DSIMetadataTableID,
        DSIOutputMetadataColumnTag in_column,
        bool in_isWide) const
    {
        KOLVO_ENTRANCE();
        // The reverse of the pattern filter: the quote character is kept and the escape character
        // is dropped.
        return AutoPtr<DSIMetadataFilter>(new IDMetadataFilter(*m_connection, in_value, in_identifierQuoteChar, in_column, in_isWide));
    }

    AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateValueListFilter(
        const kolvo_wstring& in_value,
        const kolvo_wstring&,
        const kolvo_wstring& in_identifierQuoteChar,
        DSIMetadataTableID,
        DSIOutputMetadataColumnTag in_column,
        bool in_isWide) const
    {
        KOLVO_ENTRANCE();
        // List filters get the quote character but no escape character.
        return AutoPtr<DSIMetadataFilter>(new VLMetadataFilter(*m_connection, in_value, in_identifierQuoteChar, in_column, in_isWide));
    }

    AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateSmallIntFilter(
        DSIMetadataTableID, DSIOutputMetadataColumnTag in_column, short in_value) const
    {
        KOLVO_ENTRANCE();
        // Column comes before value here, the other way round from the text filters.
        return AutoPtr<DSIMetadataFilter>(new SmallIntMetadataFilter(*m_connection, in_column, in_value));
    }
}
}
