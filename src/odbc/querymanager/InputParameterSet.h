// The input side of a parameter set: a source for every input and
// input/output parameter.
#ifndef KOLVO_ODBC_INPUTPARAMETERSET_H
#define KOLVO_ODBC_INPUTPARAMETERSET_H

#include "odbc/querymanager/ParameterSet.h"

namespace Kolvo
{
namespace ODBC
{
    class InputParameterSet : public ParameterSet
    {
    public:
        // "DescRecNotFound" for a parameter without an IPD record.
        InputParameterSet(ImplParamDescriptor* in_ipd, unsigned short in_paramCount) : ParameterSet(in_ipd, in_paramCount, true) {}
    };
}
}

#endif
