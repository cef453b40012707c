// Walks the parameter sets of one execution.
#ifndef KOLVO_DSI_IPARAMETERSETITER_H
#define KOLVO_DSI_IPARAMETERSETITER_H

namespace Kolvo
{
namespace DSI
{
    class IParameterSet;

    class IParameterSetIter
    {
    public:
        virtual ~IParameterSetIter() {}

        // False past the last set.
        virtual bool Next() = 0;
        virtual IParameterSet* GetParameterSet() = 0;
        virtual unsigned long long GetParameterSetIndex() = 0;
        virtual unsigned long long GetParameterSetCount() = 0;
        virtual bool IsEmpty() = 0;
    };
}
}

#endif
