#include "odbc/descriptor/ImplRowDescriptor.h"

#include "conversion/TypeConversionInfo.h"
#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IConnection.h"
#include "odbc/attributes/Attributes.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/DescriptorFieldValue.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"
#include "support/CriticalSectionGuard.h"
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/Immortal.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/descriptor/ImplRowDescriptor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    typedef DescriptorFieldValue Field;

    namespace
    {
        const kolvo_wstring& OdbcErrInvalidDescCount()
        {
            static const Immortal<kolvo_wstring> s_key([] { return new kolvo_wstring(L"InvalidDescCount"); });
            return *s_key;
        }

        bool IsRecordField(short in_field)
        {
            switch (in_field)
            {
                case SQL_DESC_CONCISE_TYPE:
                case SQL_COLUMN_LENGTH:
                case SQL_COLUMN_PRECISION:
                case SQL_COLUMN_SCALE:
                case SQL_DESC_DISPLAY_SIZE:
                case SQL_DESC_UNSIGNED:
                case SQL_DESC_FIXED_PREC_SCALE:
                case SQL_DESC_UPDATABLE:
                case SQL_DESC_AUTO_UNIQUE_VALUE:
                case SQL_DESC_CASE_SENSITIVE:
                case SQL_DESC_SEARCHABLE:
                case SQL_DESC_TYPE_NAME:
                case SQL_DESC_TABLE_NAME:
                case SQL_DESC_SCHEMA_NAME:
                case SQL_DESC_CATALOG_NAME:
                case SQL_DESC_LABEL:
                case SQL_DESC_BASE_COLUMN_NAME:
                case SQL_DESC_BASE_TABLE_NAME:
                case SQL_DESC_DATETIME_INTERVAL_PRECISION:
                case SQL_DESC_LITERAL_PREFIX:
                case SQL_DESC_LITERAL_SUFFIX:
                case SQL_DESC_LOCAL_TYPE_NAME:
                case SQL_DESC_NUM_PREC_RADIX:
                case SQL_DESC_TYPE:
                case SQL_DESC_LENGTH:
                case SQL_DESC_PRECISION:
                case SQL_DESC_SCALE:
                case SQL_DESC_DATETIME_INTERVAL_CODE:
                case SQL_DESC_NULLABLE:
                case SQL_DESC_NAME:
                case SQL_DESC_UNNAMED:
                case SQL_DESC_OCTET_LENGTH:
                case 16385:
                case 16386:
                case 16387:
                    return true;
                default:
                    return false;
            }
        }

        [[noreturn]] void ThrowInvalidField()
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_FIELD_IDENT, ODBC_ERROR, kolvo_wstring(L"InvalidDescFieldIdent")));
        }

        [[noreturn]] void ThrowCannotModify()
        {
            KOLVO_THROW(ErrorException(DIAG_CANT_MODIFY_ROW_DSCPTR, ODBC_ERROR, kolvo_wstring(L"CannotModImpRowDesc")));
        }

        // A column's updatable, searchable or nullable code within its range.
        int16_t CheckRange(int in_value, int in_maximum, const wchar_t* in_fieldName)
        {
            if (in_value < 0 || in_value > in_maximum)
            {
                std::vector<kolvo_wstring> params;
                params.push_back(kolvo_wstring(in_fieldName));
                params.push_back(NumberConverter::ConvertInt32ToWString(in_value));
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"DescFieldValueNotSupported"), params));
            }
            return static_cast<int16_t>(in_value);
        }

        bool HasPrecision(const SqlTypeMetadata& in_meta)
        {
            return in_meta.IsApproximateNumericType() || in_meta.IsExactNumericType() || in_meta.IsTimeType() ||
                in_meta.IsIntervalType();
        }
    }

    ImplRowDescriptor::ImplRowDescriptor(void* in_handle, IMessageSource* in_messageSource, ILogger* in_logger, Statement* in_statement) :
        Descriptor(in_handle, in_messageSource, in_logger, in_statement->GetParentConnection()),
        m_statement(in_statement),
        m_columns(nullptr),
        m_populated(false)
    {
    }

    ImplRowDescriptor::~ImplRowDescriptor()
    {
    }

    CriticalSection* ImplRowDescriptor::GetOwnerLock() const
    {
        return m_statement->GetCriticalSection();
    }

    void ImplRowDescriptor::PopulateRecords(DSI::IColumns* in_columns)
    {
        m_columns = in_columns;
        m_header.m_count = static_cast<int16_t>((in_columns == nullptr) ? 0 : in_columns->GetColumnCount());
        m_populated = true;
    }

    void ImplRowDescriptor::ResetRecords()
    {
        m_columns = nullptr;
        m_header.m_count = 0;
        m_populated = false;
    }

    bool ImplRowDescriptor::HasRecord(unsigned short in_recNumber) const
    {
        return 1 <= in_recNumber && in_recNumber <= static_cast<uint16_t>(m_header.m_count);
    }

    bool ImplRowDescriptor::DynamicHasRecord(unsigned short in_recNumber) const
    {
        return HasRecord(in_recNumber);
    }

    DSI::IColumn* ImplRowDescriptor::GetColumn(unsigned short in_recNumber) const
    {
        if (!HasRecord(in_recNumber) || m_columns == nullptr)
        {
            KOLVO_THROW(NoDataException(kolvo_wstring(L"DescRecNotFound")));
        }
        return m_columns->GetColumn(static_cast<unsigned short>(in_recNumber - 1));
    }

    bool ImplRowDescriptor::IsSupportedHeaderField(short in_field) const
    {
        return in_field == SQL_DESC_ARRAY_STATUS_PTR || in_field == SQL_DESC_ROWS_PROCESSED_PTR || in_field == SQL_DESC_COUNT ||
            in_field == SQL_DESC_ALLOC_TYPE;
    }

    bool ImplRowDescriptor::IsHeaderField(short in_field) const
    {
        return in_field == SQL_DESC_COUNT || in_field == SQL_DESC_ALLOC_TYPE || in_field == SQL_DESC_ARRAY_SIZE ||
            in_field == SQL_DESC_ARRAY_STATUS_PTR || in_field == SQL_DESC_BIND_OFFSET_PTR || in_field == SQL_DESC_BIND_TYPE ||
            in_field == SQL_DESC_ROWS_PROCESSED_PTR;
    }

    void ImplRowDescriptor::RejectReadOnlyField(short in_field) const
    {
        if (in_field != SQL_DESC_ARRAY_STATUS_PTR && in_field != SQL_DESC_ROWS_PROCESSED_PTR)
        {
            ThrowCannotModify();
        }
    }

    void ImplRowDescriptor::CheckPopulated() const
    {
        if (!m_populated)
        {
            KOLVO_THROW(ErrorException(DIAG_STMT_NOT_PREPARED, ODBC_ERROR, kolvo_wstring(L"StmtNotPrep")));
        }
    }

    void ImplRowDescriptor::GetField(
        IWarningListener* in_listener,
        unsigned short in_recNumber,
        short in_field,
        void* out_value,
        int in_bufferLength,
        int* out_stringLength,
        bool in_lengthsInCharacters) const
    {
        CriticalSectionGuard guard(*m_statement->GetCriticalSection());
        if (IsSupportedHeaderField(in_field))
        {
            if (in_field == SQL_DESC_COUNT)
            {
                CheckPopulated();
                int16_t count = 0;
                m_header.GetField(in_field, &count, out_stringLength);
                if (count == 0)
                {
                    KOLVO_THROW(NoDataException(OdbcErrInvalidDescCount()));
                }
                m_header.GetField(in_field, out_value, nullptr);
                return;
            }
            m_header.GetField(in_field, out_value, out_stringLength);
            return;
        }
        if (IsRecordField(in_field))
        {
            CheckPopulated();
            if (in_recNumber == 0)
            {
                if (m_statement->GetAttributes()->GetNumber(SQL_ATTR_USE_BOOKMARKS) != SQL_UB_OFF)
                {
                    KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"BookmarkColumnNotSupported")));
                }
                KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"BookmarkColumnNotSupported")));
            }
            GetRecordField(
                in_listener, GetColumn(in_recNumber), in_field, out_value, in_bufferLength, out_stringLength, in_lengthsInCharacters);
            return;
        }
        if (IsHeaderField(in_field))
        {
            ThrowInvalidField();
        }
        GetCustomRecordField(in_listener, GetColumn(in_recNumber), in_field, out_value, in_bufferLength, out_stringLength);
    }

    void ImplRowDescriptor::GetCustomRecordField(
        IWarningListener* in_listener,
        DSI::IColumn* in_column,
        short in_field,
        void* out_value,
        int in_bufferLength,
        int* out_stringLength) const
    {
        const SqlTypeMetadata* meta = in_column->GetMetadata();
        if (meta->GetCustomFields().count(in_field) == 0)
        {
            ThrowInvalidField();
        }
        Attributes::ExtractAttrData(in_listener, *meta->GetField(in_field), in_bufferLength, out_value, out_stringLength);
    }

    int64_t ImplRowDescriptor::GetOctetLength(DSI::IColumn* in_column) const
    {
        const SqlTypeMetadata& meta = *in_column->GetMetadata();
        const int64_t size = in_column->GetColumnSize();
        if (meta.IsWideCharacterType())
        {
            // The encoding of the column's default C type: what the bytes
            // take in the application's buffer.
            const TypeConversionInfo* info = GetParentConnection()->GetDSIConnection()->GetTypeConversionInfo();
            const short cType = TypeConversionInfo::GetSqlTypeForTDWType(info->GetCDefaultType(meta.GetTDWType()));
            const EncodingType encoding =
                (cType == SQL_C_CHAR) ? kolvo_wstring::s_appCharEncoding.load() : kolvo_wstring::s_driverManagerEncoding.load();
            return size * EncodingInfo::GetNumBytesInCodeUnit(encoding);
        }
        if (meta.IsCharacterType() || meta.IsBinaryType())
        {
            return size;
        }
        return meta.GetOctetLength();
    }

    void ImplRowDescriptor::GetRecordField(
        IWarningListener* in_listener,
        DSI::IColumn* in_column,
        short in_field,
        void* out_value,
        int in_bufferLength,
        int* out_stringLength,
        bool in_lengthsInCharacters) const
    {
        const SqlTypeMetadata& meta = *in_column->GetMetadata();
        const unsigned int size = in_column->GetColumnSize();
        kolvo_wstring text;
        switch (in_field)
        {
            case SQL_DESC_CONCISE_TYPE:
                Field::Write<int16_t>(DescriptorHelper::AdaptConciseTypeWithOdbcVersion(
                                   meta.GetSqlType(), m_statement->GetDiagManager().GetODBCVersion()),
                    out_value, out_stringLength);
                return;
            case SQL_COLUMN_LENGTH:
            case SQL_DESC_OCTET_LENGTH:
                Field::Write<int64_t>(GetOctetLength(in_column), out_value, out_stringLength);
                return;
            case SQL_COLUMN_PRECISION:
            case SQL_DESC_DATETIME_INTERVAL_PRECISION:
                Field::Write<int32_t>(meta.IsExactNumericType()
                        ? meta.GetPrecision()
                        : (meta.IsIntervalType() ? static_cast<int32_t>(meta.GetLengthOrIntervalPrecision())
                                                 : static_cast<int32_t>(size)),
                    out_value, out_stringLength);
                return;
            case SQL_COLUMN_SCALE:
            case SQL_DESC_SCALE:
                Field::Write<int16_t>((meta.IsTimeType() || meta.IsIntervalType()) ? meta.GetPrecision() : meta.GetScale(), out_value,
                    out_stringLength);
                return;
            case SQL_DESC_DISPLAY_SIZE:
                Field::Write<int64_t>(meta.GetDisplaySize(size), out_value, out_stringLength);
                return;
            case SQL_DESC_UNSIGNED:
                Field::Write<int16_t>(meta.IsUnsigned() ? SQL_TRUE : SQL_FALSE, out_value, out_stringLength);
                return;
            case SQL_DESC_FIXED_PREC_SCALE:
                Field::Write<int16_t>(meta.IsFixedPrecScale() ? SQL_TRUE : SQL_FALSE, out_value, out_stringLength);
                return;
            case SQL_DESC_UPDATABLE:
                Field::Write<int16_t>(CheckRange(in_column->GetUpdatable(), 2, L"SQL_DESC_UPDATABLE"), out_value, out_stringLength);
                return;
            case SQL_DESC_AUTO_UNIQUE_VALUE:
                Field::Write<int32_t>(in_column->IsAutoUnique() ? SQL_TRUE : SQL_FALSE, out_value, out_stringLength);
                return;
            case SQL_DESC_CASE_SENSITIVE:
                Field::Write<int32_t>(in_column->IsCaseSensitive() ? SQL_TRUE : SQL_FALSE, out_value, out_stringLength);
                return;
            case SQL_DESC_SEARCHABLE:
                Field::Write<int16_t>(CheckRange(in_column->GetSearchable(), 3, L"SQL_DESC_SEARCHABLE"), out_value, out_stringLength);
                return;
            case SQL_DESC_NULLABLE:
                Field::Write<int16_t>(CheckRange(in_column->IsNullable(), 2, L"SQL_DESC_NULLABLE"), out_value, out_stringLength);
                return;
            case SQL_DESC_NUM_PREC_RADIX:
                Field::Write<int32_t>(meta.GetNumPrecRadix(), out_value, out_stringLength);
                return;
            case SQL_DESC_TYPE:
                Field::Write<int16_t>(DescriptorHelper::GetDescTypeFromConciseType(meta.GetSqlType()), out_value, out_stringLength);
                return;
            case SQL_DESC_LENGTH:
                Field::Write<uint64_t>(meta.IsExactNumericType() ? static_cast<uint64_t>(meta.GetPrecision()) : size, out_value,
                    out_stringLength);
                return;
            case SQL_DESC_PRECISION:
                Field::Write<int16_t>(HasPrecision(meta) ? meta.GetPrecision() : static_cast<int16_t>(size), out_value, out_stringLength);
                return;
            case SQL_DESC_DATETIME_INTERVAL_CODE:
                Field::Write<int16_t>(DescriptorHelper::GetIntervalCodeFromConciseType(meta.GetSqlType()), out_value, out_stringLength);
                return;
            case SQL_DESC_UNNAMED:
                Field::Write<int16_t>(in_column->IsUnnamed() ? SQL_UNNAMED : SQL_NAMED, out_value, out_stringLength);
                return;
            case 16385:
                Field::Write<int16_t>(meta.GetDataSourceType(), out_value, out_stringLength);
                return;
            case 16386:
                Field::Write<int32_t>(static_cast<int32_t>(meta.GetEncoding()), out_value, out_stringLength);
                return;
            case 16387:
                Field::Write<int16_t>(meta.GetDataTypeVersion(), out_value, out_stringLength);
                return;
            case SQL_DESC_TYPE_NAME:
                text = meta.GetTypeName();
                break;
            case SQL_DESC_TABLE_NAME:
            case SQL_DESC_BASE_TABLE_NAME:
                in_column->GetTableName(text);
                break;
            case SQL_DESC_SCHEMA_NAME:
                in_column->GetSchemaName(text);
                break;
            case SQL_DESC_CATALOG_NAME:
                in_column->GetCatalogName(text);
                break;
            case SQL_DESC_LABEL:
                in_column->GetLabel(text);
                break;
            case SQL_DESC_BASE_COLUMN_NAME:
                in_column->GetName(text);
                break;
            case SQL_DESC_LITERAL_PREFIX:
                text = meta.GetLiteralPrefix();
                break;
            case SQL_DESC_LITERAL_SUFFIX:
                text = meta.GetLiteralSuffix();
                break;
            case SQL_DESC_LOCAL_TYPE_NAME:
                text = meta.GetLocalTypeName();
                break;
            case SQL_DESC_NAME:
                if (in_column->IsUnnamed())
                {
                    text = kolvo_wstring(L"");
                }
                else
                {
                    in_column->GetName(text);
                }
                break;
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidDescFieldIdent")));
        }
        DescriptorHelper::ExtractStringData(in_listener, text, in_bufferLength, out_value, out_stringLength, in_lengthsInCharacters);
    }

    void ImplRowDescriptor::GetRecord(
        IWarningListener* in_listener,
        unsigned short in_recNumber,
        wchar_t* out_name,
        short in_bufferLength,
        short* out_stringLength,
        short* out_type,
        short* out_subType,
        SQLLEN* out_length,
        short* out_precision,
        short* out_scale,
        short* out_nullable) const
    {
        CriticalSectionGuard guard(*m_statement->GetCriticalSection());
        if (in_recNumber == 0)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"BookmarkColumnNotSupported")));
        }
        CheckPopulated();
        DSI::IColumn* column = GetColumn(in_recNumber);
        if (out_name != nullptr || out_stringLength != nullptr)
        {
            int length = 0;
            GetRecordField(in_listener, column, SQL_DESC_NAME, out_name, in_bufferLength, &length, true);
            if (out_stringLength != nullptr)
            {
                *out_stringLength = static_cast<short>(length);
            }
        }
        const SqlTypeMetadata& meta = *column->GetMetadata();
        const unsigned int size = column->GetColumnSize();
        if (out_type != nullptr)
        {
            *out_type = DescriptorHelper::GetDescTypeFromConciseType(meta.GetSqlType());
        }
        if (out_subType != nullptr)
        {
            *out_subType = DescriptorHelper::GetIntervalCodeFromConciseType(meta.GetSqlType());
        }
        if (out_length != nullptr)
        {
            *out_length = GetOctetLength(column);
        }
        if (out_precision != nullptr)
        {
            *out_precision = HasPrecision(meta) ? meta.GetPrecision() : static_cast<short>(size);
        }
        if (out_scale != nullptr)
        {
            *out_scale = (meta.IsTimeType() || meta.IsIntervalType()) ? meta.GetPrecision() : meta.GetScale();
        }
        if (out_nullable != nullptr)
        {
            GetRecordField(in_listener, column, SQL_DESC_NULLABLE, out_nullable, 0, nullptr, false);
        }
    }

    void ImplRowDescriptor::SetField(unsigned short /* in_recNumber */, short in_field, void* in_value, int /* in_length */)
    {
        CriticalSectionGuard guard(*m_statement->GetCriticalSection());
        if (!IsSupportedHeaderField(in_field))
        {
            KOLVO_THROW(ODBCInternalException(OdbcErrDescFieldNotSupported()));
        }
        m_header.SetField(in_field, in_value);
    }

    void ImplRowDescriptor::CopyDesc(const Descriptor* /* in_source */)
    {
        ThrowCannotModify();
    }

    void ImplRowDescriptor::SetRecord(
        unsigned short, short, short, SQLLEN, short, short, void*, SQLLEN*, SQLLEN*)
    {
        ThrowCannotModify();
    }
}
}
