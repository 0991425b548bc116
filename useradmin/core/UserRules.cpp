/*
 * Keeps the column list of the users table and decides whether a payroll database is recent enough
 * for the users utility.
 */
#include "useradmin/core/UserRules.h"

namespace zz::useradmin {

// Built once on the first call; the reference stays valid afterwards.
const QStringList &userColumns()
{
    static const QStringList cols{QStringLiteral("NRO"),           QStringLiteral("PASSWOR"),
                                  QStringLiteral("NOM"),           QStringLiteral("TITULO"),
                                  QStringLiteral("MORADA"),        QStringLiteral("MORADA1"),
                                  QStringLiteral("LOCALIDADE"),    QStringLiteral("SUPUTIL"),
                                  QStringLiteral("TELEFONE"),      QStringLiteral("TELFAX"),
                                  QStringLiteral("EMAIL"),         QStringLiteral("DATABERT"),
                                  QStringLiteral("LOJA"),          QStringLiteral("STKPRDDOCNRO"),
                                  QStringLiteral("STKMTPDOCNRO"),  QStringLiteral("GTSCLIDOCNRO"),
                                  QStringLiteral("GTSFORNDOCNRO"), QStringLiteral("FCPREVIEW"),
                                  QStringLiteral("GRPREVIEW"),     QStringLiteral("GTPREVIEW"),
                                  QStringLiteral("LOGGERAL"),      QStringLiteral("CONSULTALOG"),
                                  QStringLiteral("QUADROTOTAIS"),  QStringLiteral("SMTPSERVER"),
                                  QStringLiteral("EMAILSENDER"),   QStringLiteral("EMAILSUPERUTIL"),
                                  QStringLiteral("TIPOEMAIL"),     QStringLiteral("UPGRADE_LICENSE")};
    return cols;
}

// An empty result means accepted; otherwise it is the message to show.
QString versionRefusal(const QString &version, const QString &required)
{
    // The versions are compared as text, which is right only while both have the same zero-padded
    // form: "01.038" sorts before "01.039", and "01.040" after it.
    if (!version.isEmpty() && version >= required)
        return QString();
    // An empty version is named as 01.000. The two-argument arg() fills both places in one pass.
    return QStringLiteral("A base de dados de salários desta empresa está na versão %1 e a gestão de utilizadores "
                          "precisa da versão %2. Inicie primeiro o Zazizezi nesta empresa.")
        .arg(version.isEmpty() ? QStringLiteral("01.000") : version, required);
}

} // namespace zz::useradmin
