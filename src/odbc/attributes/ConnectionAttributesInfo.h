// The process-wide facts about connection attributes: which identifiers are
// connection attributes and of what type, which the connection's own
// attribute set keeps instead of the data store, and which are read-only.
#ifndef KOLVO_ODBC_CONNECTIONATTRIBUTESINFO_H
#define KOLVO_ODBC_CONNECTIONATTRIBUTESINFO_H

#include "support/AttributeData.h"

#include <map>
#include <set>

namespace Kolvo
{
namespace ODBC
{
    class ConnectionAttributesInfo
    {
    public:
        static const ConnectionAttributesInfo& GetInstance();

        bool IsConnectionAttribute(int in_attribute) const;
        // Kept in the connection's attribute set, not by the data store.
        bool IsNonDSIAttribute(int in_attribute) const;
        bool IsReadOnlyAttribute(int in_attribute) const;
        // "UnknownAttribute" for an identifier that is not a connection attribute.
        Support::AttributeType GetAttributeType(int in_attribute) const;

        size_t GetAttributeCount() const { return m_types.size(); }

    private:
        ConnectionAttributesInfo();

        std::map<int, Support::AttributeType> m_types;
        std::set<int> m_nonDSI;
        std::set<int> m_readOnly;
    };
}
}

#endif
