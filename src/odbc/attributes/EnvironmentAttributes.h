// The attribute set of one environment. Until SQL_ATTR_ODBC_VERSION is set,
// every other attribute is refused with HY010; setting the version also
// gives it to the environment's diagnostics. Some attributes live in the
// data-store environment's properties, the rest in the set.
#ifndef KOLVO_ODBC_ENVIRONMENTATTRIBUTES_H
#define KOLVO_ODBC_ENVIRONMENTATTRIBUTES_H

#include "odbc/attributes/Attributes.h"

#include <map>

namespace Kolvo
{
namespace ODBC
{
    class Environment;

    class EnvironmentAttributes : public Attributes
    {
    public:
        // The attribute the driver manager asks for the driver's SQLWCHAR
        // kind: 1 UTF-16, 2 UTF-8, 3 UTF-32, 0 any other encoding.
        static constexpr int SQL_ATTR_DRIVER_UNICODE_TYPE = 1065;

        explicit EnvironmentAttributes(Environment* in_environment);

        void AttributeChanged(int in_attribute, void* in_value, int in_length) override;
        void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) override;
        // The value, shared; NoDataException "AttrValNotFound" when nothing
        // holds one.
        Support::AttributeValue GetAttribute(int in_attribute);
        // "CannotFindAttrType" for an attribute that cannot be set; an ODBC
        // version other than 2, 3 and 380 is refused with HY024 and changes
        // nothing.
        void SetAttribute(int in_attribute, void* in_value, int in_length) override;

        // HY010 "FuncSeqErr" while the ODBC version is not set.
        void CheckFunctionSequenceError();

    private:
        void Initialize();
        Support::AttributeValue GetAttributeData(int in_attribute);

        Environment* m_environment;
        std::map<int, Support::AttributeType> m_types;
        bool m_versionSet;
    };
}
}

#endif
