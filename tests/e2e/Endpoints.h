// The endpoints of the environment server's hosts (KOLVO_E2E_DIR), and its
// control channel.
#ifndef KOLVO_TESTS_E2E_ENDPOINTS_H
#define KOLVO_TESTS_E2E_ENDPOINTS_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace KolvoE2E
{
    // The endpoint of the ports file's line "KIND [INDEX] ADDR:PORT" (the
    // host's index, or none for the control channel: -1).
    inline std::string PortsFileEndpoint(const std::string& in_kind, int in_index)
    {
        std::ifstream ports(std::string(getenv("KOLVO_E2E_DIR")) + "/ports");
        std::string line;
        while (std::getline(ports, line))
        {
            std::istringstream words(line);
            std::string kind;
            int index = -1;
            std::string endpoint;
            if ((words >> kind) && kind == in_kind && (in_index < 0 || ((words >> index) && index == in_index)) && (words >> endpoint))
            {
                return endpoint;
            }
        }
        return std::string();
    }

    // "address:port" of the environment server's host.
    inline std::string Endpoint(int in_host)
    {
        return PortsFileEndpoint("host", in_host);
    }

    // One command to the environment server's control channel: its reply
    // line ("OK ...", "ERR ..."), or "" when the channel cannot be reached.
    inline std::string ServerCommand(const std::string& in_line)
    {
        const std::string endpoint = PortsFileEndpoint("control", -1);
        const size_t colon = endpoint.rfind(':');
        if (colon == std::string::npos)
        {
            return std::string();
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(atoi(endpoint.c_str() + colon + 1)));
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
        {
            return std::string();
        }
        if (::inet_pton(AF_INET, endpoint.substr(0, colon).c_str(), &address.sin_addr) != 1 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            ::close(fd);
            return std::string();
        }
        const std::string request = in_line + "\n";
        std::string reply;
        char c = 0;
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
        {
            while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
            {
                reply += c;
            }
        }
        ::close(fd);
        return reply;
    }

    // A connection string to the host's database through the driver of that
    // name (an odbcinst.ini section, or any name for the driver loaded
    // directly).
    inline std::string ConnectionText(const std::string& in_driver, int in_host)
    {
        return "DRIVER={" + in_driver + "};SERVER=" + Endpoint(in_host) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    }
}

#endif
