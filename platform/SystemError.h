#pragma once

#include <QString>

class QFileDevice;

namespace zz {

// What a system call's error number means, in the words of the program's messages (the C
// library's own texts are English).
QString systemErrorText(int error);

// Why a file operation failed, in the same words: Qt's own texts come through the program's
// translations, but those Qt takes from the C library do not.
QString fileErrorText(const QFileDevice &file);

} // namespace zz
