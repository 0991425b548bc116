#pragma once

namespace zz {

// libcurl's global set-up, done once for the whole program before the first transfer
// (it is not safe to run twice at the same time from two threads).
void initCurl();

} // namespace zz
