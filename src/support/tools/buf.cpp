// Byte buffers of the tool units: pack, grow, shrink, fill, dump, load, save
// and formatted append.
#include "support/tools/buf.h"
#include "support/Descriptor.h"

#include "support/tools/tools.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

extern "C" {
// The operations move the offsets get and put over one block of storage; growth takes its new
// capacity from RoundUp and its memory from Resize. Consumed bytes are packed away before a
// resize, so the room they free counts first. A call that packs, grows, shrinks or frees can shift
// or drop the bytes, so pointers taken from data before it do not hold afterwards.
int buf_local_max = 131072;
int buf_dump_max = 1024;
}

namespace
{
    const uint32_t LOAD_CHUNK = 4096;

    // The smallest power of two that is at least n and at least 8; 0 when
    // it would not fit in 31 bits.
    uint32_t RoundUp(uint64_t n)
    {
        // The doubling runs in 64 bits, so it can pass 2^31 without wrapping. For n = 9 the size
        // goes 8, 16; for n = 0x40000001 it reaches 0x80000000, which is over the mask, and the
        // result is 0.
        uint64_t size = 8;
        while (size < n)
        {
            size <<= 1;
        }
        return (size > BUF_CAPACITY_MASK) ? 0 : static_cast<uint32_t>(size);
    }

    // Moves the storage to a block of the given capacity; false leaves the
    // buffer as it was.
    bool Resize(BUF* b, uint32_t capacity)
    {
        // A capacity of 0 is RoundUp's sign for a request that is too large; it is stopped here
        // before realloc sees it.
        if (buf_is_mapped(b) || capacity == 0)
        {
            return false;
        }
        unsigned char* data = static_cast<unsigned char*>(realloc(b->data, capacity));
        if (data == nullptr)
        {
            return false;
        }
        b->data = data;
        b->size = capacity;
        return true;
    }

    bool IsStandardStream(const char* path)
    {
        return path == nullptr || path[0] == '\0' || strcmp(path, "-") == 0;
    }
}

extern "C" {

void buf_pack(BUF* b)
{
    if (b->get == 0)
    {
        return;
    }
    // When everything is consumed the count is 0 and both offsets just return to 0. Otherwise the
    // ranges may overlap, as with get = 2 and put = 10, where bytes 2..9 move to 0..7, so this has
    // to be memmove.
    uint32_t count = b->put - b->get;
    if (count > 0)
    {
        memmove(b->data, b->data + b->get, count);
    }
    b->put = count;
    b->get = 0;
}

BUF* buf_fill(BUF* b, int byte)
{
    uint32_t capacity = buf_capacity(b);
    if (capacity > 0)
    {
        memset(b->data, byte, capacity);
    }
    b->get = 0;
    b->put = capacity;
    return b;
}

int _buf_fit(BUF* b, unsigned n)
{
    buf_pack(b);
    if (buf_capacity(b) - b->put >= n)
    {
        return 0;
    }
    // With capacity 16, put = 10 and n = 10 the room is 6, so the storage grows to RoundUp(20) =
    // 32. The sum is widened first because put + n could wrap in 32 bits.
    return Resize(b, RoundUp(static_cast<uint64_t>(b->put) + n)) ? 0 : -1;
}

void buf_fix(BUF* b)
{
    buf_pack(b);
    if (buf_is_mapped(b) || buf_capacity(b) <= b->put)
    {
        return;
    }
    // Resize refuses a capacity of 0, so an empty buffer gives its block back here and returns to
    // null storage.
    if (b->put == 0)
    {
        free(b->data);
        b->data = nullptr;
        b->size = 0;
        return;
    }
    Resize(b, b->put);
}

void buf_dump(BUF* b, FILE* stream)
{
    FILE* out = stream ? stream : stderr;
    fprintf(out, "BUF %p { size=%u get=%u put=%u data=%p%s ", static_cast<void*>(b), buf_capacity(b), b->get, b->put,
        static_cast<void*>(b->data), buf_is_mapped(b) ? " mapped" : "");
    uint32_t valid = b->put - b->get;
    if (valid > 0 && buf_dump_max != 0)
    {
        fprintf(out, "\n");
        if (buf_dump_max > 0)
        {
            uint32_t shown = (valid < static_cast<uint32_t>(buf_dump_max)) ? valid : buf_dump_max;
            hexdumpf(out, b->data + b->get, static_cast<int>(shown));
        }
        else
        {
            // Negating in 64 bits keeps the smallest int defined: -2147483648 becomes 2147483648,
            // which fits uint32_t.
            uint32_t last = static_cast<uint32_t>(-static_cast<int64_t>(buf_dump_max));
            uint32_t shown = (valid < last) ? valid : last;
            hexdumpf(out, b->data + b->put - shown, static_cast<int>(shown));
        }
    }
    fprintf(out, "}\n");
}

int buf_load(BUF* b, const char* path)
{
    FILE* in = IsStandardStream(path) ? stdin : Kolvo::Support::Descriptor::OpenStream(path, "r");
    if (in == nullptr)
    {
        return -1;
    }
    struct stat status;
    if (fstat(fileno(in), &status) != 0)
    {
        fclose(in);
        return -1;
    }
    buf_pack(b);
    int result = 0;
    if (S_ISREG(status.st_mode))
    {
        uint64_t size = static_cast<uint64_t>(status.st_size);
        if (size > BUF_CAPACITY_MASK || _buf_fit(b, static_cast<unsigned>(size)) != 0)
        {
            result = -1;
        }
        else if (size > 0 && fread(b->data + b->put, 1, size, in) == size)
        {
            b->put += static_cast<uint32_t>(size);
        }
    }
    else
    {
        if (buf_capacity(b) - b->put <= LOAD_CHUNK - 1 &&
            !Resize(b, RoundUp(static_cast<uint64_t>(b->put) + LOAD_CHUNK)))
        {
            result = -1;
        }
        while (result == 0)
        {
            // A read into no room would also return 0 and look like the end of the stream, so
            // there must be free space on each pass; the growth below keeps it so.
            size_t got = fread(b->data + b->put, 1, buf_capacity(b) - b->put, in);
            if (got == 0)
            {
                break;
            }
            b->put += static_cast<uint32_t>(got);
            buf_pack(b);
            // fread fills the room unless the stream ended, so grow only
            // when it is full: a stream of small reads must not double the
            // storage every time.
            if (buf_capacity(b) == b->put && !Resize(b, RoundUp(static_cast<uint64_t>(buf_capacity(b)) + b->put)))
            {
                result = -1;
            }
        }
        buf_fix(b);
    }
    fclose(in);
    return result;
}

int buf_save(BUF* b, const char* path)
{
    FILE* out = (path == nullptr) ? stdout : Kolvo::Support::Descriptor::OpenStream(path, "w");
    if (out == nullptr)
    {
        return -1;
    }
    uint32_t valid = b->put - b->get;
    int result = -1;
    if (valid > 0 && fwrite(b->data + b->get, 1, valid, out) == valid)
    {
        b->get = b->put;
        result = 0;
    }
    fclose(out);
    return result;
}

int buf_printf(BUF* b, const char* format, ...)
{
    char scratch[999];
    // The first pass formats straight into the free room and measures the text at the same time.
    // With no room it writes to scratch, since only the length is of use then.
    uint32_t room = buf_capacity(b) - b->put;
    char* target = (room > 0) ? reinterpret_cast<char*>(b->data + b->put) : scratch;
    size_t capacity = (room > 0) ? room : sizeof(scratch);

    va_list args;
    va_start(args, format);
    int length = vsnprintf(target, capacity, format, args);
    va_end(args);
    if (length < 0)
    {
        return -1;
    }
    // The extra byte is for the NUL: 7 characters need 8 bytes of room, but put advances by 7, so
    // the next append overwrites the NUL.
    if (static_cast<uint32_t>(length) + 1 > room)
    {
        buf_pack(b);
        room = buf_capacity(b) - b->put;
        if (static_cast<uint32_t>(length) + 1 > room &&
            !Resize(b, RoundUp(static_cast<uint64_t>(b->put) + static_cast<uint64_t>(length) + 1)))
        {
            return -1;
        }
        va_start(args, format);
        vsnprintf(reinterpret_cast<char*>(b->data + b->put), buf_capacity(b) - b->put, format, args);
        va_end(args);
    }
    b->put += static_cast<uint32_t>(length);
    return length;
}

void buf_free(BUF* b)
{
    if (!buf_is_mapped(b))
    {
        free(b->data);
    }
    // Setting size to 0 clears the mapped bit too, so the structure can serve again as an empty,
    // growable buffer.
    b->data = nullptr;
    b->size = 0;
    b->get = 0;
    b->put = 0;
}

} // extern "C"
