/*
 * Translates one catalog call into entries of the caller's restriction map.
 * PopulateDSIInputFilterMap hands the generator to each filter through Accept, and the Visit
 * overloads, one per concrete filter type plus one for the base, decide whether the filter's value
 * goes in. Arguments taken straight from the call follow after the filters. All values end up in
 * the map as text, and the map is not cleared first, so entries that the caller already made stay
 * unless their tag is written again.
 */
#include "catalog/DSIMetadataRestrictionGenerator.h"

#include "catalog/filters/IDMetadataFilter.h"
#include "catalog/filters/OAMetadataFilter.h"
#include "catalog/filters/PVMetadataFilter.h"
#include "catalog/filters/SmallIntMetadataFilter.h"
#include "catalog/filters/VLMetadataFilter.h"
#include "dsi/exceptions/DSIException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/DSIMetadataRestrictionGenerator");

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    namespace
    {
        [[noreturn]] void ThrowNullFilter()
        {
            KOLVO_THROW(DSIException(kolvo_wstring(L"InvalidFilterInMetadataRestrictionGenerator")));
        }
    }

    DSIMetadataRestrictionGenerator::DSIMetadataRestrictionGenerator(DSIMetadataRestrictions& io_restrictions, bool in_isFilteringOn) :
        m_restrictions(io_restrictions),
        m_isFilteringOn(in_isFilteringOn)
    {
    }

    void DSIMetadataRestrictionGenerator::PopulateDSIInputFilterMap(
        DSIMetadataTableID in_tableId, const std::vector<Support::Variant>& in_arguments, const std::vector<DSIMetadataFilter*>& in_filters)
    {
        KOLVO_ENTRANCE();
        // A null filter ends the call with an exception, but the entries of the filters before it
        // stay in the map.
        for (const DSIMetadataFilter* filter : in_filters)
        {
            if (filter == nullptr)
            {
                ThrowNullFilter();
            }
            filter->Accept(this);
        }
        // Runs after the filters, so a value written here replaces one that a filter left under
        // the same tag.
        switch (in_tableId)
        {
            case DSI_SCHEMAONLY_METADATA:
                // The current catalog, written even when it is null.
                m_restrictions[DSI_TABLE_CAT_COLUMN_TAG] =
                    in_arguments.empty() ? kolvo_wstring() : in_arguments[0].GetWStringValue();
                break;
            case DSI_SPECIAL_COLUMNS_METADATA:
                // Positions count from 0 in the order of the ODBC call's arguments: for
                // SQLSpecialColumns the identifier type is 0 and the nullable option 5.
                WriteUInt16Argument(DSI_IDENTIFIER_TYPE_RESTRICTION_TAG, in_arguments, 0);
                WriteUInt16Argument(DSI_NULLABLE_RESTRICTION_TAG, in_arguments, 5);
                break;
            case DSI_STATISTICS_METADATA:
                // For SQLStatistics catalog, schema and table take positions 0 to 2, which puts
                // the unique option at 3 and the reserved one at 4.
                WriteUInt16Argument(DSI_UNIQUE_RESTRICTION_TAG, in_arguments, 3);
                WriteUInt16Argument(DSI_RESERVED_RESTRICTION_TAG, in_arguments, 4);
                break;
            default:
                break;
        }
    }

    void DSIMetadataRestrictionGenerator::WriteUInt16Argument(
        DSIOutputMetadataColumnTag in_tag, const std::vector<Support::Variant>& in_arguments, size_t in_position)
    {
        // A missing argument reads as a null one, which is no number.
        const Support::Variant value = (in_position < in_arguments.size()) ? in_arguments[in_position] : Support::Variant();
        Write(in_tag, Support::NumberConverter::ConvertUInt16ToWString(value.GetUInt16Value()));
    }

    void DSIMetadataRestrictionGenerator::Write(DSIOutputMetadataColumnTag in_tag, const kolvo_wstring& in_value)
    {
        // Assigning through the map's index operator makes the last write win, where insert would
        // keep the first.
        m_restrictions[in_tag] = in_value;
    }

    template <typename Filter>
    void DSIMetadataRestrictionGenerator::WriteStringFilter(const Filter* in_filter, bool in_isAllowed)
    {
        kolvo_wstring value;
        in_filter->GetStringFilterValue(value);
        // Skipping a null text leaves the tag without an entry, which readers of the map take as
        // no restriction.
        if (!value.IsNull() && in_isAllowed)
        {
            Write(in_filter->GetTag(), value);
        }
    }

    void DSIMetadataRestrictionGenerator::Visit(const IDMetadataFilter* in_filter)
    {
        if (in_filter == nullptr)
        {
            ThrowNullFilter();
        }
        WriteStringFilter(in_filter, true);
    }

    void DSIMetadataRestrictionGenerator::Visit(const OAMetadataFilter* in_filter)
    {
        if (in_filter == nullptr)
        {
            ThrowNullFilter();
        }
        WriteStringFilter(in_filter, true);
    }

    void DSIMetadataRestrictionGenerator::Visit(const PVMetadataFilter* in_filter)
    {
        if (in_filter == nullptr)
        {
            ThrowNullFilter();
        }
        // A pattern with wildcards only narrows rows the result tests anyway.
        WriteStringFilter(in_filter, !m_isFilteringOn || !in_filter->HasSearchPattern());
    }

    void DSIMetadataRestrictionGenerator::Visit(const SmallIntMetadataFilter* in_filter)
    {
        if (in_filter == nullptr)
        {
            ThrowNullFilter();
        }
        // Written whether or not filtering is on, since a number can hold no wildcard.
        Write(in_filter->GetTag(), Support::NumberConverter::ConvertInt16ToWString(in_filter->GetInt16FilterValue()));
    }

    void DSIMetadataRestrictionGenerator::Visit(const VLMetadataFilter* in_filter)
    {
        if (in_filter == nullptr)
        {
            ThrowNullFilter();
        }
        WriteStringFilter(in_filter, !m_isFilteringOn);
    }

    // A filter type without an overload of its own converts to the base and lands here, so it adds
    // no restriction and raises no error.
    void DSIMetadataRestrictionGenerator::Visit(const DSIMetadataFilter* in_filter)
    {
        if (in_filter == nullptr)
        {
            ThrowNullFilter();
        }
    }
}
}
