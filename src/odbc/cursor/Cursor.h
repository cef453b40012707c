// The ODBC layer's view of one open result: its columns' types, the check
// of the application's bound columns against them, and the row position.
// The forward-only cursor adds the fetch and SQLGetData.
#ifndef KOLVO_ODBC_CURSOR_H
#define KOLVO_ODBC_CURSOR_H

#include <sql.h>

#include <cstdint>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class SqlCData;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IResult;
}

namespace ODBC
{
    class AppDescriptor;
    class AppDescriptorRecord;
    class DiagManager;
    class Statement;

    class Cursor
    {
    public:
        struct ColumnTypeInfo
        {
            Support::SqlTypeMetadata* m_metadata;
            short m_sqlType;
            bool m_isCharacterOrBinary;
        };

        // Where the cursor stands.
        enum Position
        {
            BEFORE_START = 0,
            ON_ROWSET = 1,
            AFTER_END = 2
        };

        // The result is borrowed; the destructor closes its cursor.
        Cursor(Statement& in_statement,
            DSI::IResult* in_result,
            DiagManager* in_diagnostics,
            bool in_useBookmarks,
            bool in_restrictedGetData);
        virtual ~Cursor();

        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;

        // The next rowset into the ARD's bound buffers, the row statuses
        // and the rows fetched (either may be null).
        virtual SQLRETURN FetchRowset(SQLSMALLINT in_orientation,
            SQLLEN in_offset,
            uint64_t in_rowsetSize,
            AppDescriptor* in_ard,
            SQLUSMALLINT* out_rowStatus,
            SQLULEN* out_rowsFetched) = 0;
        // A fetch that a cancel ended, wherever the cancel met it: the
        // cursor is on no row and has none left, so SQLGetData and later
        // fetches answer 24000 until it is closed.
        virtual void EndCancelledFetch() noexcept = 0;
        // The number of the current row (SQL_ATTR_ROW_NUMBER).
        virtual uint64_t GetCurrentRow() = 0;
        // A column of the current row, whole or the next piece, into the
        // target the caller typed and pointed at the application's buffer.
        virtual void GetData(unsigned short in_column, Support::SqlCData* in_target, SQLLEN* out_lengthOrIndicator) = 0;

        Position GetPosition() const { return m_position; }
        unsigned short GetColumnCount() const { return m_columnCount; }
        DSI::IResult* GetResult() const { return m_result; }

    protected:
        // Fills the three vectors from the ARD (index = column number,
        // entry 0 the bookmark column) and tells the result which columns
        // will be read; 07006 for a bound C type the column cannot take.
        void CheckBoundColumns(AppDescriptor* in_ard,
            std::vector<AppDescriptorRecord*>& io_boundRecords,
            std::vector<Support::SqlCData*>& io_boundData,
            std::vector<unsigned char>& io_dataNeeded);
        // 07006 "DataConvNotSupported" for the column.
        void CheckForIllegalConversion(short in_sqlType, short in_cType, unsigned short in_column) const;

        Statement& m_statement;
        DSI::IResult* m_result;
        DiagManager* m_diagnostics;
        unsigned short m_columnCount;
        std::vector<ColumnTypeInfo> m_columnTypes;
        std::vector<unsigned char> m_dataNeeded;
        unsigned short m_highestBoundColumn;
        Position m_position;
        bool m_useBookmarks;
        bool m_restrictedGetData;
    };
}
}

#endif
