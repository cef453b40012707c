// Converts character data from one encoding into another piece by piece,
// through buffers that the caller owns and keeps alive across calls: the
// source is set once, and every Convert fills the current target as far as
// it can and remembers where it stopped, so that a long value reaches a
// small buffer over several calls and the last piece can carry a terminator.
#ifndef KOLVO_SUPPORT_IWSTREAMCONVERTER_H
#define KOLVO_SUPPORT_IWSTREAMCONVERTER_H

#include "support/EncodingType.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IWStreamConverter
    {
    public:
        virtual ~IWStreamConverter() {}

        // The next source; -3 measures NUL-terminated bytes in the source
        // encoding.
        virtual void SetSource(const unsigned char* in_source, int64_t in_length) = 0;

        // A fresh target; -3 measures NUL-terminated bytes in the target
        // encoding. The count of bytes written restarts at 0.
        virtual void SetTarget(unsigned char* in_target, int64_t in_length) = 0;

        // True exactly for the pair the converter was made for.
        virtual bool CanConvert(EncodingType in_source, EncodingType in_target) const = 0;

        // Converts into the current target. Returns the bytes written into it
        // (the terminator not counted) when it is full, or when in_final is
        // set; otherwise -1: the source is used up and more may follow.
        virtual int32_t Convert(bool in_final) = 0;

        // True while another Convert with a fresh target would produce more.
        virtual bool HasTargetDataLeft() const = 0;

        // Drops everything left from the current source, so that the next
        // SetSource starts clean.
        virtual void ReInitialize() = 0;

        // For terminated pieces of a UTF-16 target: fill every piece to its
        // last whole unit, cutting a surrogate pair where the piece ends (the
        // next piece begins with the low surrogate), as applications that
        // read SQLWCHAR text in pieces expect. By default pieces end after
        // whole code points.
        virtual void SetCutsSurrogatePairs(bool in_cuts) = 0;
    };
}
}

#endif
