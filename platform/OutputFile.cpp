#include "platform/OutputFile.h"

#include "platform/HeldFiles.h"

namespace zz {

OutputFile::OutputFile(const QString &path) : QSaveFile(path)
{
    refuseHeldFile(path);
    // Never straight over the target, even where the folder takes no new file.
    setDirectWriteFallback(false);
}

} // namespace zz
