// One application buffer of one C type: the owned C type description, the
// borrowed application memory with an offset, the length of the data put
// there, the full length of the last value converted into it, and the null
// and data-needed flags. The application's memory is never freed here.
#ifndef KOLVO_TYPEDDATA_SQLCDATA_H
#define KOLVO_TYPEDDATA_SQLCDATA_H

#include "support/AutoPtr.h"
#include "typeddata/SqlCTypeMetadata.h"

namespace Kolvo
{
namespace Support
{
    class SqlCTypeMetadataFactory;

    class SqlCData
    {
    public:
        // A code without a C type raises "InvalidArgumentParam".
        SqlCData(SqlCTypeMetadataFactory& in_factory, short in_cType);
        ~SqlCData();

        SqlCData(const SqlCData&) = delete;
        SqlCData& operator=(const SqlCData&) = delete;

        // Clears the fields, then resets the description in place for the
        // same code or replaces it for another.
        void SetSqlCType(short in_cType);

        // Data null, offset 0, converted length 0, not null, data needed.
        void ClearFields();

        // Unbinds the buffer; nothing else changes.
        void DetachBuffer() { m_data = nullptr; }

        SqlCTypeMetadata* GetMetadata() const { return m_metadata.Get(); }
        unsigned char* GetData() const { return m_data; }
        void SetData(unsigned char* in_data) { m_data = in_data; }
        long long GetDataLength() const { return m_dataLength; }
        void SetDataLength(long long in_length) { m_dataLength = in_length; }
        long long GetOffset() const { return m_offset; }
        void SetOffset(long long in_offset) { m_offset = in_offset; }
        long long GetConvertedLength() const { return m_convertedLength; }
        void SetConvertedLength(long long in_length) { m_convertedLength = in_length; }
        bool IsNull() const { return m_isNull; }
        void SetNull(bool in_isNull) { m_isNull = in_isNull; }
        // False: a conversion only computes the length.
        bool IsDataNeeded() const { return m_isDataNeeded; }
        void SetDataNeeded(bool in_isDataNeeded) { m_isDataNeeded = in_isDataNeeded; }

        // Where a conversion writes: data plus offset; null when no buffer
        // is bound.
        unsigned char* GetTarget() const { return m_data == nullptr ? nullptr : m_data + m_offset; }

        // How many bytes a conversion may write at the target now: the fixed
        // size of the C type, or else the buffer length the application gave
        // (the description's octet length). Read at each conversion, never
        // remembered, since the application may rebind a smaller buffer.
        long long GetTargetCapacity() const;

    private:
        AutoPtr<SqlCTypeMetadata> m_metadata;
        unsigned char* m_data;
        long long m_dataLength;
        long long m_offset;
        long long m_convertedLength;
        bool m_isNull;
        bool m_isDataNeeded;
        SqlCTypeMetadataFactory* m_factory;
    };
}
}

#endif
