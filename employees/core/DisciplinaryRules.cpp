/*
 * Words the phases of a disciplinary process and names the copies of its documents. phaseText is
 * cut from phaseCaption, so both draw on one list.
 */
#include "employees/core/DisciplinaryRules.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zz::employees {

QString phaseCaption(int fase)
{
    switch (fase) {
    case 1:
        return QStringLiteral("1, Início do processo disciplinar");
    case 2:
        return QStringLiteral("2, Exercício do direito de defesa por parte do trabalhador");
    case 3:
        return QStringLiteral("3, Resumo dos factos imputados e deveres legais violados");
    case 4:
        return QStringLiteral("4, Sanção disciplinar aplicada");
    default:
        return QString();
    }
}

QString phaseText(int fase)
{
    const QString c = phaseCaption(fase);
    // Drops three characters, the digit, comma and space; a phase of two digits would need a
    // longer cut.
    return c.isEmpty() ? c : c.mid(3);
}

QString documentBaseName(const DisciplinaryKey &key, int pagina, const QString &chosenFile)
{
    QString name = QStringLiteral("Proc_%1_%2_%3_%4_%5")
                       .arg(key.fase)
                       .arg(pagina)
                       .arg(key.estabel)
                       .arg(key.codigo)
                       .arg(key.data.toString(QStringLiteral("yyyyMMdd")));
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    // suffix() takes what follows the last dot, so "a.tar.gz" adds ".gz"; a file without an
    // extension, or with a space in it, adds nothing.
    const QString suffix = QFileInfo(chosenFile).suffix();
    if (plain.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix;
    return name;
}

} // namespace zz::employees
