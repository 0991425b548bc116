/*
 * Fills a demo installation with what one user needs to sign in and work: in the general database
 * the company, its open session and the user's database login, and in the company database the
 * user's account, the rights and one work shift. The same user code and company number run through
 * these rows and tie them together. Each database has its own transaction, and the general one is
 * committed before the company one begins.
 */
#include "install/demo/Demo.h"

#include "data/Database.h"
#include "data/RightsCatalogue.h"
#include "platform/PasswordHash.h"

#include <QDate>
#include <QDateTime>

namespace zz::demo {

// The rows go in with plain INSERTs and no check for earlier ones, so both databases must hold
// their tables but not yet these rows.
void writeDemoSession(const InstallOptions &o, Database &general, Database &company, const QString &computer)
{
    // Read once, so that ANO and DATA in the session row come from the same day even when midnight
    // passes in between.
    const QDate today = QDate::currentDate();
    Transaction tg(general);
    // PATHARQUIVO stays null, so insurerCompanyName falls back to NOME for this company. The NIF
    // agrees with taxNumber: 5 * 9 = 45, 45 % 11 = 1, and a remainder below 2 gives check digit 0.
    general.exec(QStringLiteral("INSERT INTO EMPRESAS (EMPNRO, NOME, MORADA1, MORADA2, CODPOSTAL, LOCALIDADE, NIF, "
                                "PATHARQUIVO, BDSALARIOS, BDCONTAB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {kDemoCompany, QStringLiteral("Empresa de Demonstração, Lda"), QStringLiteral("Rua do Exemplo, 1"),
                  QString(), QStringLiteral("1100-148"), QStringLiteral("Lisboa"), QStringLiteral("500000000"),
                  QString(), kDemoCompanyAlias, QString()});
    general.exec(QStringLiteral("INSERT INTO PARAMUTIL (COMP_NAME, UTIL, EMPNRO, APLICACAO, ANO, DATA, PASSWOR) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {computer, o.demoUser, kDemoCompany, QStringLiteral("SALARIOS"), QString::number(today.year()), today,
                  o.demoPassword});
    // An empty postgres option means SQLite: the login is then the user code in lower case with a
    // null password. Otherwise the row takes the login given for the server.
    const QString bdUser = o.postgres.isEmpty() ? o.demoUser.toLower() : o.dbUser;
    const QString bdPass = o.postgres.isEmpty() ? QString() : o.dbPassword;
    general.exec(QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) VALUES (?, ?, ?, ?)"),
                 {o.demoUser, kDemoCompany, bdUser, bdPass});
    tg.commit();

    Transaction tc(company);
    company.exec(QStringLiteral("INSERT INTO UTILIZADORES (NRO, PASSWOR, SUPUTIL, LOGGERAL, CONSULTALOG, QUADROTOTAIS) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {o.demoUser, hashPassword(o.demoPassword), QStringLiteral("S"), QStringLiteral("S"),
                  QStringLiteral("S"), QStringLiteral("N")});
    for (const QString &chapter : rightsChapters())
        company.exec(QStringLiteral("INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES (?, ?)"),
                     {kAplicacao, chapter});
    const QString yes = QStringLiteral("S");
    // Both inserts follow the catalogue, so a program added there gets its master row and the demo
    // user's nine rights here without a change to this loop.
    for (const CatalogueEntry &e : rightsCatalogue()) {
        company.exec(QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES (?, ?, ?)"),
                     {kAplicacao, e.chapter, e.program});
        company.exec(
            QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, "
                           "ALTERAR, ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {kAplicacao, e.chapter, e.program, kDemoCompany, o.demoUser, yes, yes, yes, yes, yes, yes, yes, yes, yes});
    }
    // One shift: weekdays 09:00-18:00 with a lunch break, weekends off. Times are stored on
    // 30/12/1899; a week's or a year's time runs past its first day.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    // Turns a count of hours into a moment after zero: hours(9) is 30/12/1899 09:00, and hours(40)
    // is 144000 seconds, which lands on 31/12/1899 16:00.
    auto hours = [&zero](double h) { return zero.addSecs(static_cast<qint64>(h * 3600)); };
    // Working time plus break gives the total in each span: 8 + 1 = 9 a day, 40 + 5 = 45 a week,
    // 176 + 22 = 198 a month, 1760 + 220 = 1980 a year. They rest on 5, 22 and 220 days and must
    // agree with the daily times written below.
    company.exec(
        QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO, DESCRED, TEMPOUTILDIA, TEMPOUTILSEM, TEMPOUTILMES, "
                       "TEMPOUTILANO, TEMPOINTDIA, TEMPOINTSEM, TEMPOINTMES, TEMPOINTANO, TEMPOTOTDIA, TEMPOTOTSEM, "
                       "TEMPOTOTMES, TEMPOTOTANO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {1, QStringLiteral("Horário normal"), QStringLiteral("NORM"), hours(8), hours(40), hours(176), hours(1760),
         hours(1), hours(5), hours(22), hours(220), hours(9), hours(45), hours(198), hours(1980)});
    // Monday comes first, because the loop takes days 1 to 5 as working days and reads the name at
    // d - 1.
    static const char *const days[] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    for (int d = 1; d <= 7; ++d) {
        const bool work = d <= 5;
        // A weekend day still gets its row, with its times at zero. A weekday runs from 9 to 18
        // with the break from 13 to 14, which leaves the 8 hours of TEMPOUTILDIA.
        company.exec(
            QStringLiteral("INSERT INTO TURNOSDET (CODIGO, DETAIL, DIASEM, DIASNUTEIS, P1_HORINI, P1_HORFIM, "
                           "P1_INTINI, P1_INTFIM, P2_HORINI, P2_HORFIM, P2_INTINI, P2_INTFIM, P3_HORINI, P3_HORFIM, "
                           "P3_INTINI, P3_INTFIM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {1, d, QString::fromLatin1(days[d - 1]), QStringLiteral("N"), hours(work ? 9 : 0), hours(work ? 18 : 0),
             hours(work ? 13 : 0), hours(work ? 14 : 0), zero, zero, zero, zero, zero, zero, zero, zero});
    }
    tc.commit();
}

} // namespace zz::demo
