// The step channel: a connected socket over which a host program follows the
// driver through named steps. Each message is "@", the channel name, ":",
// the step name and a zero byte; the peer acknowledges it with one zero byte
// and can hold the sending thread by answering late. The host opens and
// closes channels; the driver only sends on them. Hosts written in C may
// include this header too.
#ifndef KOLVO_PLATFORM_STEPCHANNEL_H
#define KOLVO_PLATFORM_STEPCHANNEL_H

#ifdef __cplusplus
extern "C" {
#endif

// Shared with the host, so the layout is fixed: the socket (-1 once the
// channel has failed) at offset 0, then the prefix "@name:" and a zero byte.
struct step_channel
{
    int skt;
    char prefix[];
};

// The default port when "STEP" gives none, or gives 0.
enum
{
    STEP_DEFAULT_PORT = 5305
};

// Connects to the peer that "STEP" (name:host:port) names. The channel name
// is in_name when it is neither null nor empty, else the name field. Null
// when "STEP" is unset or empty, no name is found, or the connect fails.
struct step_channel* step_create(const char* in_name);
// Closes and frees the channel (null is allowed), then calls sock_exit.
void step_destroy(struct step_channel* in_channel);
// Sends the prefix and the step name unless the channel is null or failed.
void step_at(struct step_channel* io_channel, const char* in_step);
// Sends the text and its zero byte, then waits for the one-byte answer; any
// failure or an answer other than 0 closes the channel for good.
void step_send(struct step_channel* io_channel, const char* in_text);

#ifdef __cplusplus
} // extern "C"
#endif

#endif
