#include "odbc/attributes/StatementAttributesInfo.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <algorithm>

KOLVO_TRACE_FILE("odbc/attributes/StatementAttributesInfo");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // What the statement attributes are: held by the ODBC layer, a
        // data-store property, a descriptor header field or handle.
        enum Kind
        {
            HELD,
            HELD_READ_ONLY,
            DSI_PROPERTY,
            DESC_HEADER,
            DESC_HANDLE,
            DESC_HANDLE_READ_ONLY
        };

        struct Row
        {
            int m_attribute;
            AttributeType m_type;
            Kind m_kind;
            bool m_modifiable;
        };

        const Row ROWS[] = {
            { SQL_ATTR_CURSOR_SENSITIVITY, ATTR_UINT_NATIVE, HELD, false },
            { SQL_ATTR_CURSOR_SCROLLABLE, ATTR_UINT_NATIVE, HELD, false },
            { SQL_ATTR_QUERY_TIMEOUT, ATTR_UINT_NATIVE, DSI_PROPERTY, true },
            { SQL_ATTR_MAX_ROWS, ATTR_UINT_NATIVE, DSI_PROPERTY, true },
            { SQL_ATTR_NOSCAN, ATTR_UINT_NATIVE, DSI_PROPERTY, true },
            { SQL_ATTR_MAX_LENGTH, ATTR_UINT_NATIVE, DSI_PROPERTY, true },
            { SQL_ATTR_ASYNC_ENABLE, ATTR_UINT_NATIVE, HELD, false },
            { SQL_ATTR_ROW_BIND_TYPE, ATTR_UINT_NATIVE, DESC_HEADER, false },
            { SQL_ATTR_CURSOR_TYPE, ATTR_UINT_NATIVE, HELD, true },
            { SQL_ATTR_CONCURRENCY, ATTR_UINT_NATIVE, HELD, true },
            { SQL_ROWSET_SIZE, ATTR_UINT_NATIVE, HELD, false },
            { SQL_ATTR_RETRIEVE_DATA, ATTR_UINT_NATIVE, DSI_PROPERTY, true },
            { SQL_ATTR_USE_BOOKMARKS, ATTR_UINT_NATIVE, HELD, false },
            { SQL_ATTR_ROW_NUMBER, ATTR_UINT_NATIVE, HELD_READ_ONLY, false },
            { SQL_ATTR_ENABLE_AUTO_IPD, ATTR_UINT_NATIVE, HELD, false },
            { SQL_ATTR_PARAM_BIND_OFFSET_PTR, ATTR_POINTER, DESC_HEADER, false },
            { SQL_ATTR_PARAM_BIND_TYPE, ATTR_UINT_NATIVE, DESC_HEADER, false },
            { SQL_ATTR_PARAM_OPERATION_PTR, ATTR_POINTER, DESC_HEADER, false },
            { SQL_ATTR_PARAM_STATUS_PTR, ATTR_POINTER, DESC_HEADER, false },
            { SQL_ATTR_PARAMS_PROCESSED_PTR, ATTR_POINTER, DESC_HEADER, false },
            { SQL_ATTR_PARAMSET_SIZE, ATTR_UINT_NATIVE, DESC_HEADER, false },
            { SQL_ATTR_ROW_BIND_OFFSET_PTR, ATTR_POINTER, DESC_HEADER, false },
            { SQL_ATTR_ROW_OPERATION_PTR, ATTR_POINTER, DESC_HEADER, false },
            { SQL_ATTR_ROW_STATUS_PTR, ATTR_POINTER, DESC_HEADER, false },
            { SQL_ATTR_ROWS_FETCHED_PTR, ATTR_POINTER, DESC_HEADER, false },
            { SQL_ATTR_ROW_ARRAY_SIZE, ATTR_UINT_NATIVE, DESC_HEADER, true },
            { SQL_ATTR_APP_ROW_DESC, ATTR_POINTER, DESC_HANDLE, false },
            { SQL_ATTR_APP_PARAM_DESC, ATTR_POINTER, DESC_HANDLE, false },
            { SQL_ATTR_IMP_ROW_DESC, ATTR_POINTER, DESC_HANDLE_READ_ONLY, false },
            { SQL_ATTR_IMP_PARAM_DESC, ATTR_POINTER, DESC_HANDLE_READ_ONLY, false },
            { SQL_ATTR_METADATA_ID, ATTR_UINT_NATIVE, HELD, false },
        };

        bool Contains(const std::vector<int>& in_sorted, int in_attribute)
        {
            return std::binary_search(in_sorted.begin(), in_sorted.end(), in_attribute);
        }
    }

    StatementAttributesInfo::StatementAttributesInfo()
    {
        for (const Row& row : ROWS)
        {
            m_types[row.m_attribute] = row.m_type;
            switch (row.m_kind)
            {
                case HELD:
                    m_nonDSI.push_back(row.m_attribute);
                    break;
                case HELD_READ_ONLY:
                    m_nonDSI.push_back(row.m_attribute);
                    m_readOnly.push_back(row.m_attribute);
                    break;
                case DSI_PROPERTY:
                    m_dsiOnly.push_back(row.m_attribute);
                    break;
                case DESC_HEADER:
                    m_descHeader.push_back(row.m_attribute);
                    break;
                case DESC_HANDLE:
                    m_descHandle.push_back(row.m_attribute);
                    break;
                case DESC_HANDLE_READ_ONLY:
                    m_descHandle.push_back(row.m_attribute);
                    m_readOnly.push_back(row.m_attribute);
                    break;
            }
            if (row.m_modifiable)
            {
                m_modifiable.push_back(row.m_attribute);
            }
        }
        for (std::vector<int>* list : { &m_nonDSI, &m_dsiOnly, &m_readOnly, &m_descHeader, &m_descHandle, &m_modifiable })
        {
            std::sort(list->begin(), list->end());
        }
    }

    const StatementAttributesInfo& StatementAttributesInfo::GetInstance()
    {
        static const StatementAttributesInfo s_instance;
        return s_instance;
    }

    bool StatementAttributesInfo::IsStatementAttribute(int in_attribute) const
    {
        return m_types.find(in_attribute) != m_types.end();
    }

    AttributeType StatementAttributesInfo::GetAttributeType(int in_attribute) const
    {
        std::map<int, AttributeType>::const_iterator found = m_types.find(in_attribute);
        if (found == m_types.end())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"UnknownAttribute")));
        }
        return found->second;
    }

    bool StatementAttributesInfo::IsNonDSIAttribute(int in_attribute) const
    {
        return Contains(m_nonDSI, in_attribute);
    }

    bool StatementAttributesInfo::IsDSIOnlyAttribute(int in_attribute) const
    {
        return Contains(m_dsiOnly, in_attribute);
    }

    bool StatementAttributesInfo::IsReadOnlyAttribute(int in_attribute) const
    {
        return Contains(m_readOnly, in_attribute);
    }

    bool StatementAttributesInfo::IsDescHeaderAttribute(int in_attribute) const
    {
        return Contains(m_descHeader, in_attribute);
    }

    bool StatementAttributesInfo::IsDescHandleAttribute(int in_attribute) const
    {
        return Contains(m_descHandle, in_attribute);
    }

    bool StatementAttributesInfo::IsModifiableAttribute(int in_attribute) const
    {
        return Contains(m_modifiable, in_attribute);
    }
}
}
