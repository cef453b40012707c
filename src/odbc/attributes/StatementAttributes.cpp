#include "odbc/attributes/StatementAttributes.h"

#include "odbc/attributes/Attributes.h"
#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/CriticalSectionGuard.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/attributes/StatementAttributes");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    StatementAttributes::StatementAttributes(Statement* in_statement, ConnectionAttributes* in_connectionAttributes) :
        m_statement(in_statement)
    {
        for (int attribute : StatementAttributesInfo::GetInstance().GetODBCOnlyAttributes())
        {
            const AttributeData* fromConnection =
                (in_connectionAttributes == nullptr) ? nullptr : in_connectionAttributes->GetODBCAttribute(attribute);
            AttributeData* value = nullptr;
            if (fromConnection == nullptr || !IsValueSupported(attribute, fromConnection))
            {
                value = GetNewODBCSpecDefaultValue(attribute);
            }
            else
            {
                value = AttributeData::MakeNewUIntNativeAttributeData(fromConnection->GetUIntNativeValue());
            }
            m_values.TakeOwnership(attribute, value);
        }
    }

    StatementAttributes::~StatementAttributes()
    {
    }

    bool StatementAttributes::IsValueSupported(int in_attribute, const AttributeData* in_value)
    {
        switch (in_attribute)
        {
            case SQL_ATTR_CURSOR_SENSITIVITY:
                return in_value->GetUIntNativeValue() == SQL_INSENSITIVE;
            case SQL_ATTR_CURSOR_SCROLLABLE:
                return in_value->GetUIntNativeValue() == SQL_NONSCROLLABLE;
            case SQL_ATTR_ASYNC_ENABLE:
                return in_value->GetUIntNativeValue() <= SQL_ASYNC_ENABLE_ON;
            case SQL_ATTR_CURSOR_TYPE:
                return in_value->GetUIntNativeValue() == SQL_CURSOR_FORWARD_ONLY;
            case SQL_ATTR_CONCURRENCY:
                return in_value->GetUIntNativeValue() == SQL_CONCUR_READ_ONLY;
            case SQL_ATTR_USE_BOOKMARKS:
                return in_value->GetUIntNativeValue() == SQL_UB_OFF;
            default:
                return true;
        }
    }

    AttributeData* StatementAttributes::GetNewODBCSpecDefaultValue(int in_attribute)
    {
        switch (in_attribute)
        {
            case SQL_ATTR_CURSOR_SENSITIVITY:
            case SQL_ATTR_CURSOR_SCROLLABLE:
            case SQL_ATTR_QUERY_TIMEOUT:
            case SQL_ATTR_MAX_ROWS:
            case SQL_ATTR_NOSCAN:
            case SQL_ATTR_MAX_LENGTH:
            case SQL_ATTR_ASYNC_ENABLE:
            case SQL_ATTR_CURSOR_TYPE:
            case SQL_ATTR_USE_BOOKMARKS:
            case SQL_ATTR_ROW_NUMBER:
            case SQL_ATTR_ENABLE_AUTO_IPD:
            case SQL_ATTR_METADATA_ID:
                return AttributeData::MakeNewUIntNativeAttributeData(0);
            case SQL_ATTR_CONCURRENCY:
            case SQL_ROWSET_SIZE:
            case SQL_ATTR_RETRIEVE_DATA:
                return AttributeData::MakeNewUIntNativeAttributeData(1);
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"ObtainDefaultStmtAttrValueFailed")));
        }
    }

    AttributeData* StatementAttributes::GetAttribute(int in_attribute)
    {
        CriticalSectionGuard guard(m_lock);
        AutoValueMap<int, AttributeData>::const_iterator found = m_values.find(in_attribute);
        if (found == m_values.end())
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, OdbcErrInvalidAttrIdent(),
                std::vector<kolvo_wstring>{ NumberConverter::ConvertInt32ToWString(in_attribute) }));
        }
        return found->second;
    }
}
}
