// Told that something has happened: a thread that its body has ended, the
// settings reader's listener that the settings file name has changed.
#ifndef KOLVO_PLATFORM_INOTIFIABLE_H
#define KOLVO_PLATFORM_INOTIFIABLE_H

namespace Kolvo
{
namespace Support
{
    class INotifiable
    {
    public:
        virtual ~INotifiable() {}

        virtual void Notify() = 0;
    };
}
}

#endif
