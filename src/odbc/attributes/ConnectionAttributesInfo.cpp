/*
 * Turns one static table of connection attributes into lookup containers that tell an attribute's
 * type, whether the connection's own set keeps it and whether it is read-only. The table is walked
 * once, when the single instance is built on first use; afterwards the containers are read through
 * const methods that take no lock. For an identifier that is not in the table the yes/no questions
 * answer false, while asking for its type throws.
 */
#include "odbc/attributes/ConnectionAttributesInfo.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Immortal.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/attributes/ConnectionAttributesInfo");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        struct Row
        {
            int m_attribute;
            AttributeType m_type;
            bool m_nonDSI;
            bool m_readOnly;
        };

        // Each row gives the identifier, its type, m_nonDSI and m_readOnly, in that order.
        // SQL_ATTR_CONNECTION_DEAD, with false and true, is thus read-only and not kept by the
        // connection's own set.
        const Row ROWS[] = {
            { SQL_ATTR_ASYNC_ENABLE, ATTR_UINT_NATIVE, true, false },
            { SQL_ATTR_ACCESS_MODE, ATTR_UINT32, false, false },
            { SQL_ATTR_AUTOCOMMIT, ATTR_UINT32, false, false },
            { SQL_ATTR_LOGIN_TIMEOUT, ATTR_UINT32, false, false },
            { SQL_ATTR_TRANSLATE_LIB, ATTR_WSTRING, false, false },
            { SQL_ATTR_TRANSLATE_OPTION, ATTR_UINT32, false, false },
            { SQL_ATTR_TXN_ISOLATION, ATTR_UINT32, false, false },
            { SQL_ATTR_CURRENT_CATALOG, ATTR_WSTRING, false, false },
            { SQL_ATTR_QUIET_MODE, ATTR_UINT_NATIVE, false, false },
            { SQL_ATTR_PACKET_SIZE, ATTR_UINT32, false, false },
            { SQL_ATTR_CONNECTION_TIMEOUT, ATTR_UINT32, false, false },
            { SQL_ATTR_ANSI_APP, ATTR_INT32, false, false },
            { SQL_ATTR_RESET_CONNECTION, ATTR_UINT32, true, false },
            { SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, ATTR_UINT32, true, false },
            { SQL_ATTR_CONNECTION_DEAD, ATTR_UINT32, false, true },
            { SQL_ATTR_AUTO_IPD, ATTR_UINT32, false, true },
            { SQL_ATTR_METADATA_ID, ATTR_UINT32, true, false },
        };
    }

    ConnectionAttributesInfo::ConnectionAttributesInfo()
    {
        for (const Row& row : ROWS)
        {
            // With two rows for one identifier the later type would win, while the two sets would
            // keep a flag from either row, so an identifier must have a single row.
            m_types[row.m_attribute] = row.m_type;
            if (row.m_nonDSI)
            {
                m_nonDSI.insert(row.m_attribute);
            }
            if (row.m_readOnly)
            {
                m_readOnly.insert(row.m_attribute);
            }
        }
    }

    const ConnectionAttributesInfo& ConnectionAttributesInfo::GetInstance()
    {
        // The constructor is private, so the creation is passed in as a lambda, which has this
        // member's access. The function-local static is initialized once even if several threads
        // arrive together.
        static const Immortal<ConnectionAttributesInfo> s_instance([] { return new ConnectionAttributesInfo(); });
        return *s_instance;
    }

    bool ConnectionAttributesInfo::IsConnectionAttribute(int in_attribute) const
    {
        return m_types.find(in_attribute) != m_types.end();
    }

    bool ConnectionAttributesInfo::IsNonDSIAttribute(int in_attribute) const
    {
        return m_nonDSI.count(in_attribute) != 0;
    }

    bool ConnectionAttributesInfo::IsReadOnlyAttribute(int in_attribute) const
    {
        return m_readOnly.count(in_attribute) != 0;
    }

    AttributeType ConnectionAttributesInfo::GetAttributeType(int in_attribute) const
    {
        std::map<int, AttributeType>::const_iterator found = m_types.find(in_attribute);
        if (found == m_types.end())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"UnknownAttribute")));
        }
        return found->second;
    }
}
}
