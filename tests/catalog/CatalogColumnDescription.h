// What an application learns of each column of a catalog result.
#ifndef KOLVO_TESTS_CATALOG_CATALOGCOLUMNDESCRIPTION_H
#define KOLVO_TESTS_CATALOG_CATALOGCOLUMNDESCRIPTION_H

#include "catalog/DSIDerivedMetadataColumnID.h"
#include "catalog/DSIOutputMetadataColumnTag.h"
#include "support/kolvo_wstring.h"
#include "dsi/interfaces/DSITypes.h"

#include <string>
#include <vector>

namespace KolvoTest
{
    using Kolvo::Support::kolvo_wstring;

    // A copy of a column's properties, independent of the column's lifetime. DescribeColumns fills
    // it by position, so the order of the fields matters.
    struct ColumnDescription
    {
        Kolvo::DSI::DSIOutputMetadataColumnTag m_tag;
        Kolvo::DSI::DSIDerivedMetadataColumnID m_derivedId;
        // UTF-8 text; a null name is stored as "<null>".
        std::string m_name;
        short m_sqlType;
        bool m_isUnsigned;
        // True only for DSI_NULLABLE; any other answer from the column gives false.
        bool m_nullable;
        unsigned int m_size;
    };

    std::vector<ColumnDescription> DescribeColumns(Kolvo::DSI::DSIMetadataTableID in_tableId, bool in_isOLEDB, bool in_isODBC3);
}

#endif
