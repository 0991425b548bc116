#pragma once

#include <QString>

namespace zz {

// What a system call's error number means, in the words of the program's messages (the C
// library's own texts are English).
QString systemErrorText(int error);

} // namespace zz
