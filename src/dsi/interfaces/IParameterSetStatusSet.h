// The outcome of each parameter set of one execution.
#ifndef KOLVO_DSI_IPARAMETERSETSTATUSSET_H
#define KOLVO_DSI_IPARAMETERSETSTATUSSET_H

#include "dsi/interfaces/DSITypes.h"

namespace Kolvo
{
namespace DSI
{
    class IParameterSetStatusSet
    {
    public:
        virtual ~IParameterSetStatusSet() {}

        // The index has the same 64-bit type that IParameterSetIter::GetParameterSetIndex returns,
        // so an iterator's index passes through without narrowing. IQueryExecutor::Execute takes
        // this object as io_statuses.
        virtual DSIParamSetStatus GetStatus(unsigned long long in_set) = 0;
        virtual void SetStatus(unsigned long long in_set, DSIParamSetStatus in_status) = 0;
        virtual unsigned long long GetStatusSetCount() const = 0;
        virtual bool IsEmpty() = 0;
    };
}
}

#endif
