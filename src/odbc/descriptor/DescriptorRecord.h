// What the records of the application descriptors and of the IPD share: the
// verbose type and the date/time-interval code, kept consistent with the
// concise type, and the consistency check that setting a data pointer runs.
// The records take no lock: their descriptor holds its own for every call.
#ifndef KOLVO_ODBC_DESCRIPTORRECORD_H
#define KOLVO_ODBC_DESCRIPTORRECORD_H

namespace Kolvo
{
namespace Support
{
    class TypeMetadata;
}

namespace DSI
{
    class IConnection;
}

namespace ODBC
{
    class DescriptorRecord
    {
    public:
        virtual ~DescriptorRecord();

        DescriptorRecord(const DescriptorRecord&) = delete;
        DescriptorRecord& operator=(const DescriptorRecord&) = delete;

        // The codes a record of this kind takes as SQL_DESC_TYPE.
        virtual bool IsLegalGeneralType(short in_type) const = 0;
        // Retypes the record; an illegal code raises an InvalidTypeException.
        virtual void SetConciseType(short in_conciseType) = 0;

        // SQL_DESC_TYPE: 9 and 10 build the concise type from the interval
        // code already set; another type must be legal (HY021 otherwise).
        void SetType(short in_type, short in_currentConciseType);
        // The verbose type and interval code of a concise type.
        void SetTypeAndIntervalCode(short in_conciseType);

        bool IsLegalConciseType(short in_conciseType) const;
        bool IsLegalType(short in_type, short in_conciseType) const;

        // Run when a data pointer is set: the types and codes agree and the
        // type description is valid; the first failure raises (HY021, or
        // HY104 for a bad precision or scale).
        void CheckConsistency(short in_conciseType, const Support::TypeMetadata* in_metadata) const;

        short GetType() const { return m_type; }
        short GetIntervalCode() const { return m_intervalCode; }
        void SetIntervalCode(short in_code) { m_intervalCode = in_code; }
        DSI::IConnection& GetConnection() const { return m_connection; }

    protected:
        // Type 99 (SQL_C_DEFAULT), interval code 0.
        explicit DescriptorRecord(DSI::IConnection& in_connection);

        short m_type;
        short m_intervalCode;
        DSI::IConnection& m_connection;
    };
}
}

#endif
