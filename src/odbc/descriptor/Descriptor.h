// The object behind a descriptor handle: the handle value, the header, the
// descriptor's own diagnostics and lock, the log and the owning connection;
// the five ODBC descriptor calls as one call frame around the virtual
// operations of the four kinds (application descriptors, IPD, IRD); and the
// typed helpers that statements and other descriptors use. Helpers raise
// their failures; the ODBC calls turn them into records and return codes.
#ifndef KOLVO_ODBC_DESCRIPTOR_H
#define KOLVO_ODBC_DESCRIPTOR_H

#include "odbc/descriptor/DescriptorHeader.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/CriticalSection.h"

#include <sql.h>

namespace Kolvo
{
namespace Support
{
    class ILogger;
    class IMessageSource;
    class IWarningListener;
}

namespace ODBC
{
    class Connection;
    class IDescriptorListener;

    // The key "DescFieldNotSupported".
    const Support::kolvo_wstring& OdbcErrDescFieldNotSupported();

    class Descriptor
    {
    public:
        // The creator then gives the diagnostics its locale and ODBC version
        // and registers the descriptor under its handle.
        Descriptor(void* in_handle, Support::IMessageSource* in_messageSource, Support::ILogger* in_logger, Connection* in_parent);
        virtual ~Descriptor();

        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;

        // The ODBC calls. Record numbers arrive signed; a negative one is
        // 07009. String lengths of SQLGetDescFieldW count bytes, those of
        // SQLGetDescRecW characters.
        SQLRETURN SQLGetDescFieldW(short in_recNumber, short in_field, void* out_value, int in_bufferLength, int* out_stringLength);
        SQLRETURN SQLSetDescFieldW(short in_recNumber, short in_field, void* in_value, int in_bufferLength);
        SQLRETURN SQLGetDescRecW(
            short in_recNumber,
            wchar_t* out_name,
            short in_bufferLength,
            short* out_stringLength,
            short* out_type,
            short* out_subType,
            SQLLEN* out_length,
            short* out_precision,
            short* out_scale,
            short* out_nullable);
        SQLRETURN SQLSetDescRec(
            short in_recNumber,
            short in_type,
            short in_subType,
            SQLLEN in_length,
            short in_precision,
            short in_scale,
            void* in_data,
            SQLLEN* in_stringLength,
            SQLLEN* in_indicator);
        // Called on the target.
        SQLRETURN SQLCopyDesc(const Descriptor* in_source);

        void* GetHandle() const { return m_handle; }
        DiagManager& GetDiagManager() { return m_diagManager; }
        Connection* GetParentConnection() const { return m_parentConnection; }
        Support::ILogger* GetLog() const { return m_logger; }
        // The descriptor's own recursive lock.
        Support::CriticalSection& GetCriticalSection() const { return m_lock; }
        // The lock a descriptor call takes before the descriptor's own: the
        // owning statement's API lock for an IRD, none for the others.
        virtual Support::CriticalSection* GetOwnerLock() const { return nullptr; }
        // For the descriptor classes and the statement, which hold the locks.
        DescriptorHeader& GetHeader() { return m_header; }
        const DescriptorHeader& GetHeader() const { return m_header; }

        // Reads a field that is not text, under the locks; a null buffer
        // raises "InvalidOutputBuff", a string field
        // "CannotGetStrDescFieldInNonStrMethod" (both HY000).
        void GetNonStringField(unsigned short in_recNumber, short in_field, void* out_value) const;
        // The header fields that the statement attributes keep in the
        // descriptors. A null buffer or a field the kind lacks is HY000 on
        // read; a field the kind lacks is HY091 on write.
        void GetHeaderField(short in_field, void* out_value, int* out_length) const;
        void SetHeaderField(short in_field, void* in_value);

        // Building blocks of the copies: the count and array status pointer
        // straight into the header; the type fields of one record in an
        // order that lets the source's values win.
        void CopyCommonHeaderFields(const Descriptor* in_source);
        void CopyCommonRecordFields(const Descriptor* in_source, unsigned short in_fromRecord, unsigned short in_toRecord);

        virtual bool IsExplicit() const { return false; }
        // Only explicit application descriptors have listeners; the others
        // raise "CannotAssocNonExpDescWithDeleteListener".
        virtual void RegisterListener(IDescriptorListener* in_listener);
        virtual void UnregisterListener(IDescriptorListener* in_listener);

        virtual void GetField(
            Support::IWarningListener* in_listener,
            unsigned short in_recNumber,
            short in_field,
            void* out_value,
            int in_bufferLength,
            int* out_stringLength,
            bool in_lengthsInCharacters) const = 0;
        // in_value points to a value of the field's type; a pointer field's
        // value is in_value itself.
        virtual void SetField(unsigned short in_recNumber, short in_field, void* in_value, int in_length) = 0;
        virtual bool DynamicHasRecord(unsigned short in_recNumber) const = 0;
        // "CannotDropRecOfImplRowDesc" here.
        virtual void DropRecord(unsigned short in_recNumber);
        // SQLSetDescField's work: refuses read-only fields, then reads an
        // integer value from the pointer argument itself, narrowed to the
        // field's width, and calls SetField.
        virtual void SetDescField(unsigned short in_recNumber, short in_field, void* in_value, int in_length);
        virtual void CopyDesc(const Descriptor* in_source) = 0;
        virtual void GetRecord(
            Support::IWarningListener* in_listener,
            unsigned short in_recNumber,
            wchar_t* out_name,
            short in_bufferLength,
            short* out_stringLength,
            short* out_type,
            short* out_subType,
            SQLLEN* out_length,
            short* out_precision,
            short* out_scale,
            short* out_nullable) const = 0;
        virtual void SetRecord(
            unsigned short in_recNumber,
            short in_type,
            short in_subType,
            SQLLEN in_length,
            short in_precision,
            short in_scale,
            void* in_data,
            SQLLEN* in_stringLength,
            SQLLEN* in_indicator) = 0;
        virtual void RejectReadOnlyField(short in_field) const = 0;
        virtual bool IsSupportedHeaderField(short in_field) const = 0;

    protected:
        DescriptorHeader m_header;
        DiagManager m_diagManager;

    private:
        // The shared frame of the five calls.
        enum CallKind
        {
            CALL_GET,
            CALL_SET,
            CALL_COPY
        };
        template <typename Body>
        SQLRETURN RunCall(const char* in_function, const short* in_field, short in_recNumber, CallKind in_kind,
            const Descriptor* in_source, Body in_body);

        void* m_handle;
        Support::ILogger* m_logger;
        mutable Support::CriticalSection m_lock;
        Connection* m_parentConnection;
    };
}
}

#endif
