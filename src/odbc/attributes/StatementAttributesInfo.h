// The process-wide facts about statement attributes: which identifiers are
// statement attributes and of what type, and the six kinds among them (kept
// by the ODBC layer, data-store properties only, read-only, descriptor
// header fields, descriptor handles, and data-store properties whose refused
// values may be replaced by similar ones).
#ifndef KOLVO_ODBC_STATEMENTATTRIBUTESINFO_H
#define KOLVO_ODBC_STATEMENTATTRIBUTESINFO_H

#include "support/AttributeData.h"

#include <map>
#include <vector>

namespace Kolvo
{
namespace ODBC
{
    class StatementAttributesInfo
    {
    public:
        static const StatementAttributesInfo& GetInstance();

        bool IsStatementAttribute(int in_attribute) const;
        // "UnknownAttribute" for an identifier that is not a statement attribute.
        Support::AttributeType GetAttributeType(int in_attribute) const;

        bool IsNonDSIAttribute(int in_attribute) const;
        bool IsDSIOnlyAttribute(int in_attribute) const;
        bool IsReadOnlyAttribute(int in_attribute) const;
        bool IsDescHeaderAttribute(int in_attribute) const;
        bool IsDescHandleAttribute(int in_attribute) const;
        bool IsModifiableAttribute(int in_attribute) const;

        // Ascending.
        const std::vector<int>& GetODBCOnlyAttributes() const { return m_nonDSI; }
        const std::vector<int>& GetDSIOnlyAttributes() const { return m_dsiOnly; }

        size_t GetAttributeCount() const { return m_types.size(); }

    private:
        StatementAttributesInfo();

        std::map<int, Support::AttributeType> m_types;
        std::vector<int> m_nonDSI;
        std::vector<int> m_dsiOnly;
        std::vector<int> m_readOnly;
        std::vector<int> m_descHeader;
        std::vector<int> m_descHandle;
        std::vector<int> m_modifiable;
    };
}
}

#endif
