// Until the real message log is linked into the tests, appended words land on
// the first line so that a test can read them. The message log's own
// definition replaces this one as soon as it is part of the build.
#include "core/message_log.h"

__attribute__((weak)) void MessageLog::appendWord(const char* word) { lines[0] += word; }
