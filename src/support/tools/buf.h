// The byte buffer of the tool units, and the operations of "tools" on it.
// Plain functions with unmangled names; they never throw.
//
// The valid bytes are data[get, put). Converters read their source from get
// to put and append to their target from put up to the capacity. A mapped
// buffer's storage is not its own heap block (stack, caller memory, a
// mapping): the growing operations refuse it and nothing frees it.
#ifndef KOLVO_SUPPORT_TOOLS_BUF_H
#define KOLVO_SUPPORT_TOOLS_BUF_H

#include <stdint.h>
#include <stdio.h>

extern "C" {

typedef struct BUF
{
    uint32_t get;        // offset of the first unread byte
    uint32_t put;        // offset one past the last valid byte
    uint32_t size;       // low 31 bits: capacity; top bit: mapped
    unsigned char* data; // the storage
} BUF;

enum
{
    BUF_MAPPED = 0x80000000u,
    BUF_CAPACITY_MASK = 0x7FFFFFFFu
};

// The largest temporary a big-endian conversion keeps on the stack.
extern int buf_local_max;
// How many bytes buf_dump shows: the first n, or for a negative value the
// last -n; 0 shows none.
extern int buf_dump_max;

static inline uint32_t buf_capacity(const BUF* b)
{
    return b->size & BUF_CAPACITY_MASK;
}

static inline int buf_is_mapped(const BUF* b)
{
    return (b->size & BUF_MAPPED) != 0;
}

// A mapped buffer over caller memory: nothing valid yet.
static inline BUF buf_map(unsigned char* data, uint32_t capacity)
{
    BUF b = {0, 0, (capacity & BUF_CAPACITY_MASK) | BUF_MAPPED, data};
    return b;
}

// A mapped buffer whose bytes are all valid (a converter's source).
static inline BUF buf_map_const(const unsigned char* data, uint32_t length)
{
    BUF b = {0, length & BUF_CAPACITY_MASK, (length & BUF_CAPACITY_MASK) | BUF_MAPPED,
        const_cast<unsigned char*>(data)};
    return b;
}

// Drops the bytes before get.
void buf_pack(BUF* b);

// Fills the whole capacity with the byte; every byte becomes valid.
BUF* buf_fill(BUF* b, int byte);

// Packs, then makes room for n more bytes after put (capacity a power of two,
// at least 8). 0, or -1 when the buffer is mapped or memory runs out (the
// buffer is then unchanged).
int _buf_fit(BUF* b, unsigned n);

// Packs, then shrinks the storage to the valid bytes.
void buf_fix(BUF* b);

// A description and a hex dump of the valid bytes (standard error for null).
void buf_dump(BUF* b, FILE* stream);

// Appends a whole file (standard input for null, "" or "-"); 0, or -1.
int buf_load(BUF* b, const char* path);

// Writes the valid bytes to a file (standard output for null) and consumes
// them; 0, or -1 when nothing could be written.
int buf_save(BUF* b, const char* path);

// Appends formatted text (a NUL stays after it, outside the valid bytes);
// its length, or -1 when the buffer cannot grow.
int buf_printf(BUF* b, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Frees the storage of an unmapped buffer and empties it.
void buf_free(BUF* b);

} // extern "C"

#endif
