// The parameter values of one row of parameters.
#ifndef KOLVO_DSI_IPARAMETERSET_H
#define KOLVO_DSI_IPARAMETERSET_H

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class IParameterSource;

    class IParameterSet
    {
    public:
        virtual ~IParameterSet() {}

        virtual void GetParamSources(std::vector<IParameterSource*>& out_sources) = 0;
        virtual unsigned short GetTotalNumParams() = 0;
    };
}
}

#endif
