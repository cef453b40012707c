// Receives the parameters a data store registers while it populates them.
#ifndef KOLVO_DSI_IPARAMETERMANAGER_H
#define KOLVO_DSI_IPARAMETERMANAGER_H

namespace Kolvo
{
namespace DSI
{
    class IParameterSource;

    class IParameterManager
    {
    public:
        virtual ~IParameterManager() {}

        // The parameter's source, owned by the manager, for the data store
        // to describe through its setters.
        virtual IParameterSource* RegisterParameter(unsigned short in_parameterNumber) = 0;
    };
}
}

#endif
