// The tool unit "sock": socket helpers over the POSIX socket interface.
// Plain functions with unmangled names that keep no state and never throw.
//
// Results: a descriptor, a byte count or 0 on success. A failure maps errno:
// -2 when the operation would block (EAGAIN), -1 for any other error, 0 when
// errno is 0; errno stays as the system set it, for sock_error.
#ifndef KOLVO_SUPPORT_TOOLS_SOCK_H
#define KOLVO_SUPPORT_TOOLS_SOCK_H

#include <cstdint>
#include <sys/select.h>

extern "C" {

// Option indexes of sock_setopt and sock_getopt (names in sock_optname).
enum
{
    SOCK_OPT_KEEPALIVE = 0,
    SOCK_OPT_NODELAY = 1,
    SOCK_OPT_CORK = 2,
    SOCK_OPT_NOWAIT = 3,
    SOCK_OPT_EXCLOSE = 4,
    SOCK_OPT_RCVSIZE = 5,
    SOCK_OPT_SNDSIZE = 6,
    SOCK_OPT_ERRNO = 7,
    SOCK_OPT_LINGER = 8,
    SOCK_OPT_QUACK = 9,
    SOCK_OPT_REUSEADDR = 10,
    SOCK_OPT_COUNT = 11
};

// Room for any numeric address text (IPv6 included) and its NUL.
enum
{
    SOCK_IP_CAPACITY = 46
};

// Nothing to set up or tear down; callers bracket their sockets with them.
void sock_init(void);
void sock_exit(void);

// A connected TCP socket to the host's first address, or -1. With in_nowait
// the socket is non-blocking and a connect still under way gives it too.
int sock_connect(const char* in_host, int in_port, int in_nowait);
// One send; never raises SIGPIPE when the peer has gone.
int sock_send(int in_socket, const void* in_buffer, int in_length);
// One receive; 0 when the peer has closed.
int sock_recv(int in_socket, void* out_buffer, int in_size);
void sock_close(int in_fd);

// The numeric address of a host (at least SOCK_IP_CAPACITY bytes). Null, ""
// and "localhost" mean the loopback address 127.0.0.1. A resolver failure
// gives its error code, negative.
int host_ip(const char* in_host, int in_port, char* out_ip);
// A listening TCP socket (backlog 128). Null, "" and "localhost" listen on
// the loopback address only; "0.0.0.0" and "::" on every interface.
int sock_bind(const char* in_host, int in_port);
int sock_accept(int in_socket);

int sock_setopt(int in_socket, int in_option, int in_value);
int sock_getopt(int in_socket, int in_option);
void sock_flush(int in_socket);
// errno and its text; either pointer may be null.
void sock_error(char* out_message, int* out_code);
// Bytes waiting, without taking them and without waiting.
int sock_peek(int in_socket, void* out_buffer, int in_size);
// 1 when readable (in_write 0) or writable, 0 when not within the seconds
// (-1: no limit) or on an exceptional condition.
int sock_ready(int in_socket, int in_write, int in_seconds);
int sock_select(int in_count, fd_set* io_read, fd_set* io_write, fd_set* io_except, int in_seconds);
// Local and peer addresses: numeric text (SOCK_IP_CAPACITY), port and,
// when a name buffer is given, the host name.
int sock_addr(int in_socket, char* out_ip, int* out_port, char* out_name, int in_nameSize);
int sock_peer(int in_socket, char* out_ip, int* out_port, char* out_name, int in_nameSize);

// Local pipes over Unix-domain stream sockets, with descriptor passing.
int pipe_create(const char* in_path);
int pipe_open(const char* in_path);
int pipe_sendfd(int in_socket, int in_fd, const void* in_payload, int in_length);
int pipe_recvfd(int in_socket, int* out_fd, void* out_payload, int in_size);

// Connected pairs: TCP over loopback (element 1 connects, element 0 is the
// accepted, non-blocking end), and Unix-domain stream sockets.
int _unpipe(int out_fds[2]);
int unpipe(int out_fds[2]);

int udp_open(const char* in_host, int in_port);
int udp_recv(int in_socket, void* out_buffer, int in_size, char* out_ip, int* out_port);
int udp_send(int in_socket, const void* in_buffer, int in_length, const char* in_host, int in_port);

// Descriptor sets as 32-bit words: descriptor d is bit d % 32 of word d / 32.
// get_fds writes the count, then the set descriptors in ascending order.
void get_fds(const uint32_t* in_set, int in_bits, int* out_fds);
void clr_fds(const uint32_t* in_set, int in_bits, uint32_t* io_set);
// The same and single-descriptor changes, each word by compare-and-swap.
void sync_clr_fds(const uint32_t* in_set, int in_bits, uint32_t* io_set);
void sync_fd_set(int in_fd, uint32_t* io_set);
void sync_fd_clr(int in_fd, uint32_t* io_set);

} // extern "C"

#endif
