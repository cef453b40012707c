// The parser's connection properties with the defaults of a data-store
// connection: no limit (0) except an identifier length of 255 and a schema
// name length of 256, no reserved words, and "N" for the row-size flag.
// Values can be replaced one by one.
#ifndef KOLVO_SQLENGINE_PSDEFAULTCONNECTIONPROPERTIES_H
#define KOLVO_SQLENGINE_PSDEFAULTCONNECTIONPROPERTIES_H

#include "sqlengine/parser/IPSConnectionProperties.h"

#include <map>
#include <memory>

namespace Kolvo
{
namespace SQLEngine
{
    class PSDefaultConnectionProperties : public IPSConnectionProperties
    {
    public:
        PSDefaultConnectionProperties();

        // The value of a key that the parser reads; invalid argument for any
        // other key.
        const Kolvo::Support::AttributeData* GetProperty(int in_key) const override;

        // Replaces a value; takes ownership.
        void SetProperty(int in_key, Kolvo::Support::AttributeData* in_value);

    private:
        std::map<int, std::unique_ptr<Kolvo::Support::AttributeData>> m_properties;
    };
}
}

#endif
