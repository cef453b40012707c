/*
 * Connects to a peer described by an environment value and reports named steps to it, waiting for
 * the answer to each before going on. Creation splits the value, opens the socket and stores the
 * channel name as a ready-made prefix; each step joins that prefix to its own name and hands the
 * message to the sender. A failed exchange sets the socket to -1, after which later steps return
 * without touching it. The caller owns the channel and has to destroy it.
 */
#include "platform/StepChannel.h"

#include "support/NameCase.h"
#include "support/Trace.h"
#include "support/tools/sock.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

KOLVO_TRACE_FILE("platform/StepChannel");

static_assert(offsetof(step_channel, prefix) == 4, "the host reads the prefix at offset 4");

namespace
{
    // The leading decimal digits; 0 when the text does not begin with one.
    int LeadingNumber(const char* in_text)
    {
        long value = 0;
        for (const char* p = in_text; isdigit(static_cast<unsigned char>(*p)); ++p)
        {
            // "5400x" goes through 5, 54, 540 and 5400, then stops at the x; a number above
            // INT_MAX is cut to INT_MAX.
            value = value * 10 + (*p - '0');
            if (value > INT_MAX)
            {
                return INT_MAX;
            }
        }
        return static_cast<int>(value);
    }

    // Marks the failure but keeps the memory, which step_destroy still has to free.
    void Fail(step_channel* io_channel)
    {
        sock_close(io_channel->skt);
        io_channel->skt = -1;
    }
}

extern "C" {

step_channel* step_create(const char* in_name)
{
    const char* value = secure_getenv("STEP");
    if (value == nullptr || value[0] == '\0')
    {
        return nullptr;
    }
    // A working copy sized to the value: name, host and port, split at ':'.
    char* copy = strdup(value);
    if (copy == nullptr)
    {
        return nullptr;
    }
    // "app:myhost:5400" becomes three strings inside the copy, while "app" alone leaves the host
    // and port pointers null.
    char* nameField = copy;
    char* hostField = strchr(nameField, ':');
    char* portField = nullptr;
    if (hostField != nullptr)
    {
        *hostField++ = '\0';
        portField = strchr(hostField, ':');
        if (portField != nullptr)
        {
            *portField++ = '\0';
        }
    }
    // This may point into the copy, so the copy has to outlive the building of the prefix below.
    const char* name = (in_name != nullptr && in_name[0] != '\0') ? in_name : nameField;
    if (name[0] == '\0')
    {
        free(copy);
        return nullptr;
    }
    const char* host = hostField;
    if (host == nullptr || host[0] == '\0' || Kolvo::Support::NameCase::Equal(host, strlen(host), "localhost", 9))
    {
        host = nullptr; // the local host
    }
    int port = (portField != nullptr) ? LeadingNumber(portField) : 0;
    // A port field without leading digits ends up here too, just like a missing one.
    if (port == 0)
    {
        port = STEP_DEFAULT_PORT;
    }

    sock_init();
    const int skt = sock_connect(host, port, 0);
    step_channel* channel = nullptr;
    if (skt == -1)
    {
        KOLVO_TRACE("no step channel to %s:%d", host ? host : "localhost", port);
    }
    else
    {
        const size_t nameLength = strlen(name);
        // The socket's 4 bytes, "@", ":" and the zero byte take 7 besides the name, so 3 of the 10
        // are spare.
        channel = static_cast<step_channel*>(malloc(nameLength + 10));
        if (channel == nullptr)
        {
            sock_close(skt);
        }
        else
        {
            channel->skt = skt;
            channel->prefix[0] = '@';
            memcpy(channel->prefix + 1, name, nameLength);
            channel->prefix[nameLength + 1] = ':';
            channel->prefix[nameLength + 2] = '\0';
        }
    }
    free(copy);
    return channel;
}

void step_destroy(step_channel* in_channel)
{
    if (in_channel != nullptr)
    {
        sock_close(in_channel->skt);
        free(in_channel);
    }
    sock_exit();
}

void step_at(step_channel* io_channel, const char* in_step)
{
    if (io_channel == nullptr || io_channel->skt == -1 || in_step == nullptr)
    {
        return;
    }
    // The message is built to its size, so no name is ever cut.
    const size_t prefixLength = strlen(io_channel->prefix);
    const size_t stepLength = strlen(in_step);
    // "@app:" and "Open" need 5 + 4 + 1 = 10 bytes, the last for the zero byte copied along with
    // the step.
    char* message = static_cast<char*>(malloc(prefixLength + stepLength + 1));
    if (message == nullptr)
    {
        return;
    }
    memcpy(message, io_channel->prefix, prefixLength);
    memcpy(message + prefixLength, in_step, stepLength + 1);
    step_send(io_channel, message);
    free(message);
}

void step_send(step_channel* io_channel, const char* in_text)
{
    if (io_channel == nullptr || io_channel->skt == -1 || in_text == nullptr)
    {
        return;
    }
    // The whole text and its zero byte; a send cut short goes on with the
    // rest, since the peer waits for the zero byte before it answers.
    const char* p = in_text;
    int left = static_cast<int>(strlen(in_text) + 1);
    while (left > 0)
    {
        const int sent = sock_send(io_channel->skt, p, left);
        if (sent <= 0)
        {
            Fail(io_channel);
            return;
        }
        p += sent;
        left -= sent;
    }
    // Starts as non-zero, so only a zero byte really received counts as the acknowledgement.
    unsigned char answer = 0xFF;
    if (sock_recv(io_channel->skt, &answer, 1) != 1 || answer != 0)
    {
        Fail(io_channel);
    }
}

} // extern "C"
