#pragma once

#include <QString>

namespace zz {

// libcurl's global set-up, done once for the whole program before the first transfer
// (it is not safe to run twice at the same time from two threads).
void initCurl();

// What a libcurl result (a CURLcode) means, in the words of the program's messages: the
// library's own texts are English. `detail` is libcurl's error buffer, which goes to the log.
QString transferErrorText(int code, const char *detail = nullptr);

} // namespace zz
