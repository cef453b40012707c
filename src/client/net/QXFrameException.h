// A response frame that could not be read, with what was wrong with it. Its
// texts are those of the frame error it stands for; the fault lets a caller
// tell the reader why without parsing them.
#pragma once

#include "client/tools/QXException.h"

namespace PelloxData {

enum class FrameFault {
    NoFrame,      // the connection ended or failed before a byte of the frame came
    CutHeader,    // ... within the frame's 12-byte header
    CutPayload,   // ... within its payload
    EmptyPayload, // a frame of length 0, which is no response
    Unparsable,   // a payload that does not parse as a response
};

class QXFrameException : public QXException {
public:
    // Takes over the error's cause, as a copy of it would.
    QXFrameException(FrameFault fault, const QXException& error) : QXException(error), m_fault(fault) {}

    FrameFault fault() const { return m_fault; }

private:
    FrameFault m_fault;
};

} // namespace PelloxData
