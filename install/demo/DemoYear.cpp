#include "install/demo/DemoSupport.h"

#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "platform/Aliases.h"
#include "platform/Error.h"

namespace zz::demo {

QString taxNumber(const QString &eight)
{
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += eight.at(i).digitValue() * (9 - i);
    const int r = sum % 11;
    return eight + QString::number(r < 2 ? 0 : 11 - r);
}

QString bankAccount(const QString &nineteen)
{
    // The two check digits make the whole number, read as an integer, 1 modulo 97.
    int r = 0;
    for (const QChar ch : nineteen)
        r = (r * 10 + ch.digitValue()) % 97;
    r = (r * 100) % 97;
    return nineteen + QStringLiteral("%1").arg(98 - r, 2, 10, QLatin1Char('0'));
}

void writeDemoYear(const InstallOptions &o, const QList<AliasTarget> &targets, const DemoFiles &files)
{
    // The program's own connections: each sees the other two databases under their names.
    const auto open = [&](int i) {
        QList<AliasTarget> attach;
        for (int k : {0, 1})
            if (k != i)
                attach << targets.at(k);
        return Database::open(targets.at(i), attach, o.dbUser, o.dbPassword);
    };
    auto general = open(0);
    auto standard = open(1);
    auto company = open(2);
    // Raised first, as the program's first start would: the rows below are those of its
    // windows, with every column they know.
    VersionUpgrade up(*general, *standard, *company, kDemoCompany, QDateTime::currentDateTime());
    QString v = up.testActualVersaoSta();
    if (up.actualizaVersaoStandard(v) == UpgradeResult::Failed)
        throw Error(QStringLiteral("A actualização da base de dados standard de demonstração falhou."));
    v = up.testActualVersao();
    if (up.actualizaVersaoEmpresa(v) == UpgradeResult::Failed)
        throw Error(QStringLiteral("A actualização da base de dados da empresa de demonstração falhou."));

    DemoContext c{o, files, *general, *standard, *company, QDate::currentDate()};
    writeReferenceTables(c);
    writeIrsTables(c);
    writeIdentification(c);
    writeEmployees(c);
    writeClockData(c);
    writeMonths(c);
    writeRecords(c);
}

} // namespace zz::demo
