#pragma once

#include <QSaveFile>

namespace zz {

// A file the program writes where a clerk or a stored parameter names it: a report saved, an
// official or bank file, a map. Written beside its target and put in place only when whole, so
// a failure leaves the old file as it was. A database the program holds open (platform/
// HeldFiles.h) is refused before anything is opened: "O ficheiro X é uma base de dados que o
// programa tem aberta: escolha outro ficheiro." (zz::Error, thrown by the constructor).
class OutputFile : public QSaveFile
{
public:
    explicit OutputFile(const QString &path);
};

} // namespace zz
