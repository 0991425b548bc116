#include "employees/jobs/EmployeePhotoFiles.h"

#include "data/StoredRow.h"
#include "employees/store/EmployeePhotoFilesStore.h"
#include "platform/Error.h"
#include "platform/HeldFiles.h"
#include "platform/OutputFile.h"
#include "platform/SystemError.h"
#include "shell/core/PhotoFiles.h"
#include "shell/store/EmployeePhotoStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace zz::employees {

namespace {

// The path a new photo of the employee goes to; the folder is made when missing.
QString targetFor(const QString &pathFoto, const QString &name)
{
    if (pathFoto.trimmed().isEmpty())
        throw Error(QStringLiteral("AINDA NÃO INDICOU A LOCALIZAÇÃO DO ARQUIVO (Parâmetros Gerais)"));
    if (name.isEmpty())
        throw Error(QStringLiteral("O nome da fotografia excede %1 caracteres").arg(kMaxPhotoName));
    const QString target = employeePhotoTarget(pathFoto, name);
    if (target.isEmpty())
        throw Error(QStringLiteral("Nome de fotografia inválido : ") + name);
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Não foi possível criar a pasta das fotografias : ") + folder);
    return target;
}

// The bytes become the file at the target only when all of them are written.
void writeWhole(const QString &target, const QByteArray &bytes)
{
    OutputFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw Error(QStringLiteral("Não foi possível gravar a fotografia %1 : %2").arg(target, fileErrorText(out)));
}

// The new name goes into FUNC; a former file of another name goes once no one names it. The
// employee gone meanwhile: the file just written (`written`) goes too, unless someone names it.
void takeName(Database &company, const QString &pathFoto, int estabel, int codigo, const QString &old,
              const QString &name, bool written)
{
    try {
        writePhotoName(company, estabel, codigo, name);
    } catch (const RowGone &) {
        if (written)
            removeUnusedPhoto(company, pathFoto, name);
        throw;
    }
    if (!old.isEmpty() && old.compare(name, Qt::CaseSensitive) != 0)
        removeUnusedPhoto(company, pathFoto, old);
}

} // namespace

QString storeScannedPhoto(Database &company, const QString &pathFoto, int empresa, int estabel, int codigo,
                          const QImage &picture)
{
    if (picture.isNull())
        throw Error(QStringLiteral("A digitalização não produziu imagem"));
    const QString old = storedPhotoName(company, estabel, codigo);
    const QString name = photoFileName(empresa, estabel, codigo, QStringLiteral(".Jpg"));
    const QString target = targetFor(pathFoto, name);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "JPG"))
        throw Error(QStringLiteral("Não foi possível converter a imagem digitalizada em JPEG"));
    writeWhole(target, jpeg);
    takeName(company, pathFoto, estabel, codigo, old, name, true);
    return name;
}

QString copyPhotoFile(Database &company, const QString &pathFoto, int empresa, int estabel, int codigo,
                      const QString &picked)
{
    const QFileInfo info(picked);
    refuseHeldFile(picked);
    QFile in(picked);
    if (!info.isFile() || !in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o ficheiro : ") + picked);
    const QByteArray bytes = in.readAll();
    if (in.error() != QFile::NoError)
        throw Error(QStringLiteral("Não foi possível ler o ficheiro : ") + picked);
    // Only a picture becomes a photo: the name alone would let any file in.
    QBuffer picture;
    picture.setData(bytes);
    picture.open(QIODevice::ReadOnly);
    if (QImageReader(&picture).read().isNull())
        throw Error(QStringLiteral("O ficheiro %1 não é uma fotografia: escolha outro ficheiro.").arg(picked));
    const QString old = storedPhotoName(company, estabel, codigo);
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString name = photoFileName(empresa, estabel, codigo, extension);
    const QString target = targetFor(pathFoto, name);
    // The file picked may be the photo itself, in its place already: that one is never written.
    const bool written = QFileInfo(target).canonicalFilePath() != info.canonicalFilePath();
    if (written)
        writeWhole(target, bytes);
    takeName(company, pathFoto, estabel, codigo, old, name, written);
    return name;
}

void deleteEmployeePhoto(Database &company, const QString &pathFoto, int estabel, int codigo)
{
    const QString old = storedPhotoName(company, estabel, codigo);
    writePhotoName(company, estabel, codigo, QString());
    removeUnusedPhoto(company, pathFoto, old);
}

} // namespace zz::employees
