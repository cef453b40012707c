// The data store's factory of its driver, called once by the start-up of the
// process singletons. The data store linked into the library defines it
// (exactly once); tests link one of their own.
#ifndef KOLVO_DSI_DSIDRIVERFACTORY_H
#define KOLVO_DSI_DSIDRIVERFACTORY_H

namespace Kolvo
{
namespace DSI
{
    class IDriver;
}
}

// A new driver, owned by the caller; writes the instance id. It may name
// the settings file that is then read. Exceptions of the driver's
// construction pass to the caller.
Kolvo::DSI::IDriver* DSIDriverFactory(unsigned long long& out_instanceId);

#endif
