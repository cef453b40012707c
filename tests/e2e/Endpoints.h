// The endpoints of the environment server's hosts (KOLVO_E2E_DIR).
#ifndef KOLVO_TESTS_E2E_ENDPOINTS_H
#define KOLVO_TESTS_E2E_ENDPOINTS_H

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace KolvoE2E
{
    // "address:port" of the environment server's host.
    inline std::string Endpoint(int in_host)
    {
        std::ifstream ports(std::string(getenv("KOLVO_E2E_DIR")) + "/ports");
        std::string line;
        while (std::getline(ports, line))
        {
            std::istringstream words(line);
            std::string kind;
            int host = -1;
            std::string endpoint;
            if ((words >> kind >> host >> endpoint) && kind == "host" && host == in_host)
            {
                return endpoint;
            }
        }
        return std::string();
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
