// What a message file reader stores and the message cache holds: per locale
// (bytewise order), per component id, per message key, the complete text
// before parameter substitution and its native error code. The inner map of
// one locale is that locale's partition.
#ifndef KOLVO_DSI_DSIMESSAGEMAP_H
#define KOLVO_DSI_DSIMESSAGEMAP_H

#include "support/kolvo_wstring.h"

#include <map>
#include <string>
#include <utility>

namespace Kolvo
{
namespace DSI
{
    typedef std::pair<Support::kolvo_wstring, int> DSIMessageEntry;
    typedef std::map<Support::kolvo_wstring, DSIMessageEntry> DSIMessageKeyMap;
    typedef std::map<int, DSIMessageKeyMap> DSIMessagePartition;
    typedef std::map<std::string, DSIMessagePartition> DSIMessageMap;
}
}

#endif
