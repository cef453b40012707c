// The ordered list of a result's columns, with lookup by position and by
// name (case-sensitive: the first column whose name is equal). An owning
// list deletes its columns when it goes or is cleared.
#ifndef KOLVO_DSI_DSIRESULTSETCOLUMNS_H
#define KOLVO_DSI_DSIRESULTSETCOLUMNS_H

#include "dsi/interfaces/IColumns.h"
#include "support/AutoVector.h"
#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace DSI
{
    class IColumn;

    class DSIResultSetColumns : public IColumns
    {
    public:
        explicit DSIResultSetColumns(bool in_ownsColumns = true);
        ~DSIResultSetColumns() override;

        DSIResultSetColumns(const DSIResultSetColumns&) = delete;
        DSIResultSetColumns& operator=(const DSIResultSetColumns&) = delete;

        // A bad position throws "InvalidColumnNum".
        IColumn* GetColumn(unsigned short in_index) override;
        unsigned short GetColumnCount() override;
        void LogColumns(Support::ILogger* in_log) override;

        // An unknown name throws "InvalidColumnName".
        virtual IColumn* GetColumn(const std::string& in_name);
        virtual IColumn* GetColumn(const Support::kolvo_wstring& in_name);
        virtual unsigned short GetColumnIndex(const std::string& in_name);
        virtual unsigned short GetColumnIndex(const Support::kolvo_wstring& in_name);

        // The list takes the column; a failed append deletes it.
        void AddColumn(IColumn* in_column);
        // Before the position, or at the end when it is past the last column.
        void InsertColumn(IColumn* in_column, unsigned short in_index);
        // The column taken out belongs to the caller.
        IColumn* RemoveColumn(unsigned short in_index);
        IColumn* RemoveColumn(const std::string& in_name);
        IColumn* RemoveColumn(const Support::kolvo_wstring& in_name);
        void RemoveAllColumns();

    private:
        Support::AutoVector<IColumn> m_columns;
        bool m_ownsColumns;
    };
}
}

#endif
