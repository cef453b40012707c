// The rows of one catalog result: a forward-only cursor whose current row's
// cells are read by output column tag. A data store derives one source per
// catalog result it serves; the filtered result owns it.
#ifndef KOLVO_CATALOG_DSIMETADATASOURCE_H
#define KOLVO_CATALOG_DSIMETADATASOURCE_H

#include "catalog/DSIMetadataRestrictions.h"
#include "dsi/interfaces/DSITypes.h"

#include <vector>

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class DSICustomMetadataColumn;
    class DSIMetadataFilter;

    class DSIMetadataSource
    {
    public:
        // Copies the restrictions, which a derived source may read to fetch less.
        explicit DSIMetadataSource(const DSIMetadataRestrictions& in_restrictions);
        virtual ~DSIMetadataSource();

        DSIMetadataSource(const DSIMetadataSource&) = delete;
        DSIMetadataSource& operator=(const DSIMetadataSource&) = delete;

        // Ends the traversal.
        virtual void CloseCursor() = 0;

        // Appends the source's columns beyond the standard ones; none here.
        virtual void GetCustomColumns(std::vector<DSICustomMetadataColumn*>& io_columns);

        // Writes the current row's cell of the column into the holder, from
        // the byte offset and at most in_maxSize bytes (-1: all), marking a
        // NULL cell; true when more of the value remains.
        virtual bool GetMetadata(
            DSIOutputMetadataColumnTag in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize) = 0;

        // The same for a custom column; raises "FuncNotSupported" here.
        virtual bool GetCustomMetadata(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize);

        // -1 when not known.
        virtual long long GetRowCount();

        // The call's filters, for a source that can narrow its own work;
        // they stay the result's, which still tests every row.
        virtual void PassdownFilters(std::vector<DSIMetadataFilter*>& in_filters);

        // Steps to the next row; false when none is left.
        virtual bool Move(DSIDirection in_direction, long long in_offset) = 0;

    protected:
        const DSIMetadataRestrictions& GetRestrictions() const { return m_restrictions; }

    private:
        DSIMetadataRestrictions m_restrictions;
    };
}
}

#endif
