// Turns a catalog call's filters, and the numeric arguments that no filter
// covers, into the restriction map that the data store sees. With filtering
// on, the rows are tested against the filters anyway, so patterns with
// wildcards and the table-type list stay out of the map; with filtering off
// every argument goes down for the data store to apply.
#ifndef KOLVO_CATALOG_DSIMETADATARESTRICTIONGENERATOR_H
#define KOLVO_CATALOG_DSIMETADATARESTRICTIONGENERATOR_H

#include "catalog/DSIMetadataRestrictions.h"
#include "dsi/interfaces/DSITypes.h"
#include "support/Variant.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIMetadataFilter;
    class IDMetadataFilter;
    class OAMetadataFilter;
    class PVMetadataFilter;
    class SmallIntMetadataFilter;
    class VLMetadataFilter;

    class DSIMetadataRestrictionGenerator
    {
    public:
        // Writes into the caller's map.
        DSIMetadataRestrictionGenerator(DSIMetadataRestrictions& io_restrictions, bool in_isFilteringOn);
        ~DSIMetadataRestrictionGenerator() {}

        DSIMetadataRestrictionGenerator(const DSIMetadataRestrictionGenerator&) = delete;
        DSIMetadataRestrictionGenerator& operator=(const DSIMetadataRestrictionGenerator&) = delete;

        // Every filter in order, then the arguments of the table id that
        // reach the data store unfiltered. A numeric argument that is no
        // unsigned 16-bit number raises the number-conversion exception.
        void PopulateDSIInputFilterMap(
            DSIMetadataTableID in_tableId,
            const std::vector<Support::Variant>& in_arguments,
            const std::vector<DSIMetadataFilter*>& in_filters);

        // Each writes the filter's argument under its tag, as the filter's
        // kind allows; a null filter raises
        // "InvalidFilterInMetadataRestrictionGenerator".
        void Visit(const IDMetadataFilter* in_filter);
        void Visit(const OAMetadataFilter* in_filter);
        void Visit(const PVMetadataFilter* in_filter);
        void Visit(const SmallIntMetadataFilter* in_filter);
        void Visit(const VLMetadataFilter* in_filter);
        void Visit(const DSIMetadataFilter* in_filter);

    private:
        void Write(DSIOutputMetadataColumnTag in_tag, const Support::kolvo_wstring& in_value);

        // The filter's text, unless it is null or not allowed.
        template <typename Filter>
        void WriteStringFilter(const Filter* in_filter, bool in_isAllowed);

        // The argument read as an unsigned 16-bit number, in decimal.
        void WriteUInt16Argument(
            DSIOutputMetadataColumnTag in_tag, const std::vector<Support::Variant>& in_arguments, size_t in_position);

        DSIMetadataRestrictions& m_restrictions;
        bool m_isFilteringOn;
    };
}
}

#endif
