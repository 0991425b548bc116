/*
 * Builds the one session on first use and returns it.
 */
#include "data/Session.h"

namespace zz {

Session &session()
{
    static Session s;
    return s;
}

} // namespace zz
