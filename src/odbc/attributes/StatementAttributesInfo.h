// The process-wide facts about statement attributes: which identifiers are
// statement attributes and of what type, and the six kinds among them (kept
// by the ODBC layer, data-store properties only, read-only, descriptor
// header fields, descriptor handles, and data-store properties whose
// refused values may be replaced by similar ones). Read-only data.
#ifndef KOLVO_ODBC_STATEMENTATTRIBUTESINFO_H
#define KOLVO_ODBC_STATEMENTATTRIBUTESINFO_H

#include "support/AttributeData.h"

#include <cstddef>
#include <vector>

namespace Kolvo
{
namespace ODBC
{
    class StatementAttributesInfo
    {
    public:
        // One row of the attribute table.
        struct AttributeInfo
        {
            int m_attribute;
            const char* m_name;
            Support::AttributeType m_type;
            unsigned int m_kinds;
        };

        // The kinds an attribute belongs to.
        enum Kind : unsigned int
        {
            KIND_ODBC = 1u << 0,
            KIND_DSI_ONLY = 1u << 1,
            KIND_READ_ONLY = 1u << 2,
            KIND_DESC_HEADER = 1u << 3,
            KIND_DESC_HANDLE = 1u << 4,
            KIND_MODIFIABLE = 1u << 5
        };

        static const StatementAttributesInfo& GetInstance();

        // The 31 statement attributes, ascending.
        static const AttributeInfo* GetAttributeTable(size_t& out_count);
        static size_t GetAttributeCount();

        bool IsStatementAttribute(int in_attribute) const;
        // "UnknownAttribute" (HY000) for an identifier that is not one.
        Support::AttributeType GetAttributeType(int in_attribute) const;

        bool IsNonDSIAttribute(int in_attribute) const { return Is(in_attribute, KIND_ODBC); }
        bool IsDSIOnlyAttribute(int in_attribute) const { return Is(in_attribute, KIND_DSI_ONLY); }
        bool IsReadOnlyAttribute(int in_attribute) const { return Is(in_attribute, KIND_READ_ONLY); }
        bool IsDescHeaderAttribute(int in_attribute) const { return Is(in_attribute, KIND_DESC_HEADER); }
        bool IsDescHandleAttribute(int in_attribute) const { return Is(in_attribute, KIND_DESC_HANDLE); }
        bool IsModifiableAttribute(int in_attribute) const { return Is(in_attribute, KIND_MODIFIABLE); }

        // Ascending.
        const std::vector<int>& GetODBCOnlyAttributes() const { return m_odbcOnly; }
        const std::vector<int>& GetDSIOnlyAttributes() const { return m_dsiOnly; }

        // The name written in log lines; "Unknown Attribute" for another
        // identifier.
        static const char* GetAttributeName(int in_attribute);

    private:
        StatementAttributesInfo();

        static const AttributeInfo* Find(int in_attribute);
        bool Is(int in_attribute, Kind in_kind) const;

        std::vector<int> m_odbcOnly;
        std::vector<int> m_dsiOnly;
    };
}
}

#endif
