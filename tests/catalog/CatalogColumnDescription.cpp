#include "CatalogColumnDescription.h"

#include "catalog/columns/OutputColumnDefinitions.h"

#include <stdexcept>

namespace KolvoTest
{
    using namespace Kolvo::DSI;

    namespace
    {
        std::string Narrow(const wchar_t* in_text)
        {
            std::string text;
            for (; *in_text != L'\0'; ++in_text)
            {
                text += static_cast<char>(*in_text);
            }
            return text;
        }
    }

    std::vector<ColumnDescription> DescribeColumns(DSIMetadataTableID in_tableId, bool in_isOLEDB, bool in_isODBC3)
    {
        const OutputColumnLists* lists = FindOutputColumnLists(in_tableId);
        if (lists == nullptr)
        {
            throw std::invalid_argument("table id");
        }
        OutputColumnList list = lists->m_odbc;
        bool oleDb = in_isOLEDB;
        bool odbc3 = in_isODBC3;
        if (lists->m_kind == OUTPUT_LIST_ODBC_AND_OLEDB && in_isOLEDB)
        {
            list = lists->m_oleDb;
            odbc3 = true;
        }
        else if (lists->m_kind == OUTPUT_LIST_JDBC)
        {
            oleDb = false;
            odbc3 = true;
        }
        std::vector<ColumnDescription> columns;
        for (size_t i = 0; i < list.m_count; ++i)
        {
            const OutputColumnDefinition* definition = FindOutputColumnDefinition(list.m_columns[i].m_tag);
            columns.push_back(ColumnDescription{ list.m_columns[i].m_tag,
                                                 list.m_columns[i].m_derivedId,
                                                 Narrow(GetOutputColumnName(*definition, in_tableId, oleDb, odbc3)),
                                                 definition->m_sqlType,
                                                 definition->m_isUnsigned,
                                                 definition->m_isNullable,
                                                 definition->m_size });
        }
        return columns;
    }
}
