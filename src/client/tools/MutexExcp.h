// The exception of the client library's lock classes: no text, no code.
#pragma once

class MutexExcp {
};
