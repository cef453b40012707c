// The object behind a descriptor handle.
#ifndef KOLVO_ODBC_DESCRIPTOR_H
#define KOLVO_ODBC_DESCRIPTOR_H

namespace Kolvo
{
namespace ODBC
{
    class Descriptor
    {
    public:
        Descriptor() = default;
        virtual ~Descriptor() = default;

        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
    };
}
}

#endif
