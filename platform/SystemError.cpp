/*
 * Puts system errors into the program's Portuguese phrases. systemErrorText() looks up an errno
 * number; fileErrorText() has only a message to go by, so it finds the number whose C library text
 * equals that message and then uses the same lookup.
 */
#include "platform/SystemError.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

namespace zz {

QString systemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("o ficheiro ou a pasta não existe");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR:
        return QStringLiteral("o caminho é uma pasta");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão");
    case EEXIST:
        return QStringLiteral("já existe");
    case ENOSPC:
        return QStringLiteral("o disco está cheio");
    case EDQUOT:
        return QStringLiteral("a quota do disco foi esgotada");
    case EROFS:
        return QStringLiteral("o disco só permite leitura");
    case EIO:
        return QStringLiteral("erro de leitura ou escrita no disco");
    case ENAMETOOLONG:
        return QStringLiteral("o nome é demasiado comprido");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("demasiados ficheiros abertos");
    case ENOMEM:
        return QStringLiteral("sem memória");
    case EBUSY:
        return QStringLiteral("o recurso está ocupado");
    case ELOOP:
        return QStringLiteral("o caminho tem ligações em ciclo");
    case EINVAL:
        return QStringLiteral("pedido inválido");
    // An unlisted error still shows its number, so that its cause can be looked up.
    default:
        return QStringLiteral("erro do sistema número %1").arg(error);
    }
}

QString fileErrorText(const QFileDevice &file)
{
    const QString text = file.errorString();
    // The same numbers as the cases of systemErrorText(): one added there is recognised here only
    // if it is added to this list too.
    for (int error : {ENOENT, ENOTDIR, EISDIR, EACCES, EPERM, EEXIST, ENOSPC, EDQUOT, EROFS, EIO, ENAMETOOLONG, EMFILE,
                      ENFILE, ENOMEM, EBUSY, ELOOP, EINVAL})
        if (text == QString::fromLocal8Bit(std::strerror(error)).trimmed())
            return systemErrorText(error);
    // Text that matches none of them, such as one Qt has already translated, is returned
    // unchanged.
    return text;
}

} // namespace zz
