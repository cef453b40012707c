// One SQL value travelling through the system: its bytes, their length, a
// null flag and the borrowed description of its type (the column, parameter
// or filter that made the holder owns the description). Fixed-size values
// live in SqlFixedLengthType, character and binary data in the
// variable-length holders; SqlDataFactory picks the class.
#ifndef KOLVO_TYPEDDATA_SQLDATA_H
#define KOLVO_TYPEDDATA_SQLDATA_H

namespace Kolvo
{
namespace Support
{
    class SqlTypeMetadata;

    class SqlData
    {
    public:
        // Length 0, converted length 0, not null.
        explicit SqlData(SqlTypeMetadata* in_metadata);
        virtual ~SqlData();

        SqlData(const SqlData&) = delete;
        SqlData& operator=(const SqlData&) = delete;

        // The first byte of the value.
        virtual void* GetBuffer() = 0;

        // Makes room for and records a value of that many bytes; a
        // fixed-size holder keeps its length.
        virtual void SetLength(unsigned int in_length);

        // Holders that take a foreign buffer override it; here it is refused.
        virtual void AttachBuffer(unsigned char* in_buffer, unsigned int in_length);

        SqlTypeMetadata* GetMetadata() const { return m_metadata; }
        unsigned int GetLength() const { return m_length; }
        bool IsNull() const { return m_isNull; }
        void SetNull(bool in_isNull) { m_isNull = in_isNull; }

        // The length that the last C-to-SQL conversion produced.
        long long GetConvertedLength() const { return m_convertedLength; }
        void SetConvertedLength(long long in_length) { m_convertedLength = in_length; }

    protected:
        // For the holders: the recorded length.
        void StoreLength(unsigned int in_length) { m_length = in_length; }

    private:
        SqlTypeMetadata* m_metadata;
        unsigned int m_length;
        long long m_convertedLength;
        bool m_isNull;
    };
}
}

#endif
