// The output side of a parameter set: a source for every input/output and
// output parameter.
#ifndef KOLVO_ODBC_OUTPUTPARAMETERSET_H
#define KOLVO_ODBC_OUTPUTPARAMETERSET_H

#include "odbc/querymanager/ParameterSet.h"

namespace Kolvo
{
namespace ODBC
{
    class OutputParameterSet : public ParameterSet
    {
    public:
        // "DescRecNotFound" for a parameter without an IPD record.
        OutputParameterSet(ImplParamDescriptor* in_ipd, unsigned short in_paramCount) : ParameterSet(in_ipd, in_paramCount, false) {}
    };
}
}

#endif
