// Where the protobuf runtime's own log lines go while the driver exists. The
// runtime writes to the process's standard error by default, for instance
// when a response of the server does not parse or carries text that is not
// UTF-8; a driver writes to its own log only. Lines about the protocol's
// messages go to the driver log (INFO as INFO, warnings and errors as
// WARNING, fatal errors as FATAL); other lines belong to whoever else in the
// process uses protobuf and go to the handler that was installed before. A
// fatal error still ends as the runtime makes it end: the handler only
// writes the line. The handler before is called outside the handler's
// lock: it may log through protobuf itself, which comes back here on the
// same thread.
#ifndef KOLVO_QUILLMARSH_QMPROTOBUFLOG_H
#define KOLVO_QUILLMARSH_QMPROTOBUFLOG_H

namespace Kolvo
{
namespace Quillmarsh
{
    class QMDriver;

    class QMProtobufLog
    {
    public:
        // Installs the handler over the driver's log; a later driver takes
        // the place of an earlier one.
        static void Install(QMDriver* in_driver);
        // The driver goes: once no line is being written to its log, the
        // handler installed before takes over again.
        static void Remove(QMDriver* in_driver);
    };
}
}

#endif
