// The holder of one fixed-size SQL value, stored inline; its length is the
// size of the value record, which the conversions copy whole.
#ifndef KOLVO_TYPEDDATA_SQLFIXEDLENGTHTYPE_H
#define KOLVO_TYPEDDATA_SQLFIXEDLENGTHTYPE_H

#include "typeddata/SqlData.h"

namespace Kolvo
{
namespace Support
{
    template <typename T>
    class SqlFixedLengthType : public SqlData
    {
    public:
        // The value type's default (0 for numbers, 1900-01-01 for a date ...).
        explicit SqlFixedLengthType(SqlTypeMetadata* in_metadata) : SqlData(in_metadata), m_value()
        {
            StoreLength(sizeof(T));
        }

        void* GetBuffer() override { return &m_value; }

        T& GetValue() { return m_value; }
        const T& GetValue() const { return m_value; }

    private:
        T m_value;
    };
}
}

#endif
