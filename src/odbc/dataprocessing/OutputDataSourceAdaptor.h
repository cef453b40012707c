// Where an output converter reads the value it delivers: a result column,
// read piece by piece from a byte offset, or an output parameter's value,
// handed out whole. After each read the has-more flag tells whether the
// value continues beyond the piece read.
#ifndef KOLVO_ODBC_OUTPUTDATASOURCEADAPTOR_H
#define KOLVO_ODBC_OUTPUTDATASOURCEADAPTOR_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class SqlData;
    class SqlTypeMetadata;
}

namespace ODBC
{
    class OutputDataSourceAdaptor
    {
    public:
        virtual ~OutputDataSourceAdaptor();

        OutputDataSourceAdaptor(const OutputDataSourceAdaptor&) = delete;
        OutputDataSourceAdaptor& operator=(const OutputDataSourceAdaptor&) = delete;

        // The holder of the next piece: at most in_maxSize bytes (-1: no
        // limit) from the byte offset; its null flag, length and buffer
        // describe the piece.
        virtual Support::SqlData* GetData(int64_t in_offset, int64_t in_maxSize) = 0;
        // The value of the next output parameter set.
        virtual void ResetSqlData(Support::SqlData* in_data) = 0;

        // The holder itself, as the last read left it; it tells the
        // converter factory the source type.
        Support::SqlData* GetValue() const { return m_value; }
        Support::SqlTypeMetadata& GetSourceType() const { return *m_sourceType; }
        unsigned short GetNumber() const { return m_number; }
        bool HasMore() const { return m_hasMore; }
        void SetHasMore(bool in_hasMore) { m_hasMore = in_hasMore; }

    protected:
        // The holder's description is the source type.
        OutputDataSourceAdaptor(Support::SqlData* in_value, unsigned short in_number);

        void SetValue(Support::SqlData* in_value);

        Support::SqlData* m_value;
        Support::SqlTypeMetadata* m_sourceType;
        unsigned short m_number;
        bool m_hasMore;
    };
}
}

#endif
