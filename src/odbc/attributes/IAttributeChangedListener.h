// Told of every change of an attribute set that it listens to, with the
// application's own arguments.
#ifndef KOLVO_ODBC_IATTRIBUTECHANGEDLISTENER_H
#define KOLVO_ODBC_IATTRIBUTECHANGEDLISTENER_H

namespace Kolvo
{
namespace ODBC
{
    class IAttributeChangedListener
    {
    public:
        virtual ~IAttributeChangedListener() {}

        virtual void AttributeChanged(int in_attribute, void* in_value, int in_length) = 0;
    };
}
}

#endif
