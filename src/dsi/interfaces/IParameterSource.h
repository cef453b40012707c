// One parameter as a data store sees it: its description and, by kind, the
// value to send, the place for an output value, or a piece of data pushed
// at execution.
#ifndef KOLVO_DSI_IPARAMETERSOURCE_H
#define KOLVO_DSI_IPARAMETERSOURCE_H

#include "dsi/interfaces/IParameterMetadata.h"
#include "support/AttributeData.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class IParameterSource : public IParameterMetadata
    {
    public:
        ~IParameterSource() override {}

        // The holder that receives an output value.
        virtual Support::SqlData* GetSqlDataForOutput() = 0;
        virtual bool IsPushedValue() = 0;
        virtual bool IsNull() = 0;
        virtual bool IsInputDefaultValue() = 0;
        // The raw input bytes and their length; null for a NULL value.
        virtual const void* GetInputData(unsigned int& out_length) = 0;
        virtual Support::SqlData* GetInputSqlData() = 0;
        virtual Support::AttributeData* GetCustomField(short in_field) const = 0;
        virtual void SetCustomField(short in_field, Support::AutoPtr<Support::AttributeData> in_value) const = 0;
    };
}
}

#endif
