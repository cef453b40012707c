// Told by an explicit application descriptor that it is being destroyed;
// the statements that use it as their ARD or APD take their implicit
// descriptors back.
#ifndef KOLVO_ODBC_IDESCRIPTORLISTENER_H
#define KOLVO_ODBC_IDESCRIPTORLISTENER_H

namespace Kolvo
{
namespace ODBC
{
    class Descriptor;

    class IDescriptorListener
    {
    public:
        virtual ~IDescriptorListener() {}

        // Called from the descriptor's destructor, without its lock; the
        // listener unregisters itself.
        virtual void DropDescriptor(Descriptor* in_descriptor) = 0;
    };
}
}

#endif
