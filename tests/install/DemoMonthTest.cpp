// A newcomer's month on a fresh demo: the open month processed, its receipts emitted, the
// social security, monthly declaration and insurer files, the pay lists, the PS2 file and
// the SEPA message, the SAP posting file, and the month closed, with no message on the way.
#include "data/Database.h"
#include "data/Dataset.h"
#include "install/Installer.h"
#include "legalmaps/jobs/InsurerFile.h"
#include "legalmaps/jobs/MonthlyDeclaration.h"
#include "legalmaps/jobs/SocialSecurityMap.h"
#include "legalmaps/store/MonthlyDeclarationStore.h"
#include "legalmaps/store/SocialSecurityMapStore.h"
#include "payments/jobs/MonthClosing.h"
#include "payments/jobs/PayListRun.h"
#include "payments/jobs/Ps2File.h"
#include "payments/jobs/SapPostingFile.h"
#include "payments/jobs/SepaMessage.h"
#include "payments/store/TransferHashStore.h"
#include "payroll/jobs/ReceiptDocuments.h"
#include "payroll/jobs/ReceiptRun.h"
#include "payroll/jobs/TextClockImport.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/DatabaseClockImportStore.h"
#include "payroll/store/ReceiptDocumentsStore.h"
#include "payroll/ui/ReceiptsConsultWindow.h"
#include "payroll/ui/reports/PayReceiptPortrait.h"
#include "platform/Messages.h"
#include "tables/ui/TransactionsWindow.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool written(const QString &path) { return QFileInfo(path).isFile() && QFileInfo(path).size() > 0; }

// The file of a month already sent, as a clerk finds it beside this month's `path`: the same
// name with the period added ("SegSocial.Txt" -> "SegSocial_2026_05_1.Txt").
QString sentBeside(const QString &path, const QString &period)
{
    const QFileInfo f(path);
    return f.absolutePath() + QLatin1Char('/') + f.completeBaseName() + QLatin1Char('_') + period + QLatin1Char('.')
           + f.suffix();
}

// The table that a marital state, disability and number of holders select, as the
// withholding tables' own titles put it: single, married with one or two holders, and the
// same three for the disabled.
int tableOf(const QString &estadoCivil, const QString &deficiente, int titulares)
{
    const bool married = estadoCivil == QLatin1String("C");
    const int plain = !married ? 1 : titulares < 2 ? 2 : 3;
    return deficiente == QLatin1String("S") ? plain + 3 : plain;
}

} // namespace

TEST(DemoMonth, ANewcomerWalksTheOpenMonthWithoutAMessage)
{
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", inst.root().toUtf8());
    zz::MessageRecorder messages;
    auto company = inst.company();
    zz::Database &db = *company;
    const QDate today = QDate::currentDate();
    const QString year = QString::number(today.year());
    const int month = today.month();
    const QDate date = today;
    const QDate last = QDate(today.year(), month, 1).addMonths(1).addDays(-1);
    const QString user = QStringLiteral("DEMO");
    const int staff = db.scalar(QStringLiteral("SELECT count(*) FROM FUNC")).toInt();
    ASSERT_GE(staff, 20);

    // The working date the session starts on is the one the open month's movements carry.
    EXPECT_EQ(inst.general()->scalar(QStringLiteral("SELECT DATA FROM PARAMUTIL WHERE UTIL = ?"), {user}).toDate(),
              date);
    EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE DATAPROC = ? AND PROCESSADO <> 'S'"),
                        {db.dialect().toDb(date)})
                  .toInt(),
              staff);

    // What a clerk expects filled: the postal code of every address, a map column for every
    // transaction the demo pays, and what selects each employee's IRS table.
    for (const char *table : {"FUNC", "ESTABEL", "BANCOS"})
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1 X WHERE NOT EXISTS (SELECT 1 FROM "
                                           "SQSSALSTANDARD.CODPOSTAL P WHERE P.CODIGO = X.CODPOSTAL)")
                                .arg(QString::fromLatin1(table)))
                      .toInt(),
                  0)
            << table;
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM RECIBODET D JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                                 "WHERE COALESCE(T.COLMAPAABONDESC, 0) = 0"))
            .toInt(),
        0);
    {
        QSqlQuery e = db.query(QStringLiteral("SELECT ESTADOCIVIL, DEFICIENTE, TITULARES, TAXFIXIRS, NOME FROM FUNC"));
        while (e.next()) {
            if (e.value(3).toDouble() > 0)
                continue;
            const int table =
                tableOf(e.value(0).toString().trimmed(), e.value(1).toString().trimmed(), e.value(2).toInt());
            EXPECT_TRUE(e.value(1).toString().trimmed() == QLatin1String("N")
                        || e.value(1).toString().trimmed() == QLatin1String("S"))
                << e.value(4).toString().toStdString();
            EXPECT_FALSE(e.value(0).toString().trimmed() != QLatin1String("C") && e.value(2).toInt() > 1)
                << e.value(4).toString().toStdString();
            EXPECT_GE(table, 1);
        }
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM SQSSALSTANDARD.IRSMAS WHERE CODIGO BETWEEN 1 AND 6 "
                                       "AND DESIGNACAO LIKE '%demonstração%'"))
                  .toInt(),
              6);
    // Every transaction, those of the bank of hours included, passes the transactions window's
    // checks: a clerk may edit any of them.
    {
        zz::Dataset trans;
        trans.setDatabase(&db);
        trans.setSql(QStringLiteral("SELECT * FROM SQSSALSTANDARD.TRANS ORDER BY CODIGO"));
        trans.open();
        ASSERT_GT(trans.recordCount(), 0);
        for (int row = 0; row < trans.recordCount(); ++row) {
            const zz::tables::RowProblem problem = zz::tables::checkTransactionRow(trans, row);
            EXPECT_TRUE(problem.isNull())
                << "transaction " << trans.value(row, trans.fieldIndex(QStringLiteral("CODIGO"))).toInt() << ": "
                << problem.field.toStdString() << " " << problem.message.toStdString();
        }
    }
    QSqlQuery id =
        db.query(QStringLiteral("SELECT REP_FINANCAS, NIF_TOC, NIF_REPLEGAL FROM EMPRESAQP WHERE REGISTO = 1"));
    ASSERT_TRUE(id.next());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(id.value(i).toString().trimmed().isEmpty()) << i;

    // The time clock's text export, imported into the month's movements.
    {
        const std::optional<zz::payroll::ClockParameters> clock = zz::payroll::readClockParameters(db);
        ASSERT_TRUE(clock);
        zz::payroll::TextClockRequest tc;
        tc.path = zz::payroll::clockFilePath(clock->locRelPonto);
        tc.date = date;
        tc.workingYear = year;
        tc.openMonth = month;
        tc.user = user;
        const zz::payroll::TextClockResult imported = zz::payroll::importTextClock(db, tc);
        EXPECT_TRUE(imported.written());
        EXPECT_EQ(zz::payroll::refusedRowTexts(imported.refused), QStringList());
        EXPECT_GT(imported.created, 0);
    }

    // "Processar".
    zz::payroll::RunRequest rq;
    rq.date = date;
    const std::optional<zz::payroll::YearParameters> p = zz::payroll::readYearParameters(db, year);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->ultMes, month);
    rq.workingDays = zz::payroll::workingDaysOf(*p, date);
    rq.estabelFrom = 1;
    rq.estabelTo = 2;
    rq.codigoFrom = 1;
    rq.codigoTo = 999;
    rq.workingYear = year;
    rq.workingDate = date;
    const zz::payroll::RunReport run = zz::payroll::runReceipts(db, rq);
    EXPECT_EQ(run.receiptsClosed, staff) << zz::payroll::reportLines(run).join(u'\n').toStdString();
    EXPECT_TRUE(run.unfinished.empty());
    EXPECT_TRUE(run.warnings.empty()) << zz::payroll::warningLines(run).join(u'\n').toStdString();

    // Every hour of overtime is paid: hours x hourly wage x the transaction's percentage.
    {
        QSqlQuery o = db.query(QStringLiteral("SELECT M.CODIGO, M.HORAS, M.VALOR, M.PERC, D.ABONO FROM RECMOVIM M "
                                              "JOIN RECIBODET D ON D.RECNRO = M.RECNRO AND D.TRSNRO = M.TRSNRO "
                                              "WHERE M.DATAPROC = ? AND M.TIPO = 'A' AND M.CALCULO = 16"),
                               {db.dialect().toDb(date)});
        int lines = 0;
        while (o.next()) {
            ++lines;
            const double hours = o.value(1).toDouble(), wage = o.value(2).toDouble(), perc = o.value(3).toDouble();
            EXPECT_GT(perc, 0) << "employee " << o.value(0).toInt();
            EXPECT_GT(o.value(4).toDouble(), 0) << "employee " << o.value(0).toInt();
            EXPECT_NEAR(o.value(4).toDouble(), std::round(hours * wage * perc) / 100, 0.0051)
                << "employee " << o.value(0).toInt();
        }
        EXPECT_GE(lines, 4);
    }

    // Every receipt withholds the IRS its table gives: the fixed rate of the non-resident and
    // the liberal, else the bracket of the regular pay in the table of the employee's state.
    struct Withheld
    {
        int recnro;
        double irs;
        QString estadoCivil, deficiente;
        int titulares, dependentes;
        double fixedRate;
        std::string name;
    };
    std::vector<Withheld> withheld;
    {
        QSqlQuery r =
            db.query(QStringLiteral("SELECT M.RECNRO, M.IRS, F.ESTADOCIVIL, F.DEFICIENTE, F.TITULARES, "
                                    "F.DEPENDENTES, F.TAXFIXIRS, F.NOME FROM RECIBOMAS M JOIN FUNC F "
                                    "ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO WHERE M.ANO = ? AND M.MES = ?"),
                     {year, month});
        while (r.next())
            withheld.push_back({r.value(0).toInt(), r.value(1).toDouble(), r.value(2).toString().trimmed(),
                                r.value(3).toString().trimmed(), r.value(4).toInt(), r.value(5).toInt(),
                                r.value(6).toDouble(), r.value(7).toString().toStdString()});
    }
    const int receipts = static_cast<int>(withheld.size());
    int withholding = 0, checked = 0;
    for (const Withheld &w : withheld) {
        // The regular pay subject to IRS; receipts with overtime or a subsidy have more rules.
        QSqlQuery l =
            db.query(QStringLiteral("SELECT D.ABONO, D.DESCONTO, D.VALNSUJEITO, T.AGRUPATRANS FROM RECIBODET D "
                                    "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                                    "WHERE D.RECNRO = ? AND D.IRS = 'S'"),
                     {w.recnro});
        double base = 0;
        bool other = false;
        while (l.next()) {
            const QString family = l.value(3).toString().trimmed();
            if (family == QLatin1String("EX") || family == QLatin1String("SF") || family == QLatin1String("SN"))
                other = true;
            else
                base += l.value(0).toDouble() - l.value(1).toDouble() - l.value(2).toDouble();
        }
        if (w.irs > 0)
            ++withholding;
        if (other)
            continue;
        double rate = w.fixedRate;
        if (rate == 0) {
            const int table = tableOf(w.estadoCivil, w.deficiente, w.titulares);
            const QVariant found = db.scalar(QStringLiteral("SELECT PERC%1 FROM SQSSALSTANDARD.IRSDET WHERE CODIGO = ? "
                                                            "AND VALOR1 < ? AND ? <= VALOR2")
                                                 .arg(std::min(w.dependentes, 5)),
                                             {table, base, base});
            ASSERT_TRUE(found.isValid()) << w.name << " table " << table << " base " << base;
            rate = found.toDouble();
        }
        EXPECT_DOUBLE_EQ(w.irs, std::trunc(std::round(base * rate) / 100)) << w.name << " base " << base;
        ++checked;
    }
    EXPECT_EQ(receipts, staff);
    EXPECT_GT(withholding, staff / 2);
    EXPECT_GT(checked, staff / 2);

    // The receipts emitted.
    zz::payroll::ReceiptDateSelection sel{QDate(today.year(), month, 1), last, 1, 2, 1, 999};
    const std::vector<zz::payroll::ClosedReceipt> closed = zz::payroll::readClosedReceipts(db, sel);
    EXPECT_EQ(static_cast<int>(closed.size()), staff);
    int pages = 0;
    QStringList layoutMessages;
    const zz::payroll::EmissionOutcome emitted =
        zz::payroll::emitReceipts(db, user, year, zz::kDemoCompany, closed, false,
                                  [&](zz::payroll::ReceiptLayout, const zz::payroll::EmissionData &data,
                                      const std::vector<zz::LetterheadParams> &head) {
                                      const zz::payroll::ReceiptPages out =
                                          zz::payroll::layoutPayrollReceipts(data, head, false, false);
                                      pages = out.pages.pageCount();
                                      layoutMessages = out.messages;
                                  });
    // The liberal professional's receipt is emitted apart.
    EXPECT_GE(emitted.printRows, staff - 1);
    EXPECT_GT(pages, 0);
    EXPECT_EQ(layoutMessages, QStringList());

    // The social security map and file of each establishment.
    for (int estabel : {1, 2}) {
        zz::legalmaps::SocialSecurityRequest ss;
        ss.user = user;
        ss.year = year;
        ss.month = month;
        ss.establishment = estabel;
        const zz::legalmaps::SocialSecurityRun map = zz::legalmaps::runSocialSecurityMap(db, ss);
        ASSERT_TRUE(map.complete()) << map.problems.join(u'\n').toStdString();
        EXPECT_GT(map.workers, 0);
        const QString path = zz::legalmaps::socialSecurityFilePath(db, year);
        EXPECT_GT(zz::legalmaps::writeSocialSecurityFile(db, user, path), 0);
        EXPECT_TRUE(written(path)) << path.toStdString();
        // Last month's file of the establishment lies beside it, named alike.
        if (month > 1) {
            const QString sent =
                sentBeside(path, QStringLiteral("%1_%2_%3").arg(year).arg(month - 1, 2, 10, QChar(u'0')).arg(estabel));
            EXPECT_TRUE(written(sent)) << sent.toStdString();
        }
    }

    // The monthly declaration and its file.
    const zz::legalmaps::DeclarationRun declaration = zz::legalmaps::runMonthlyDeclaration(db, {user, year, month});
    ASSERT_TRUE(declaration.complete()) << declaration.problems.join(u'\n').toStdString();
    EXPECT_TRUE(declaration.openReceipts.empty());
    zz::legalmaps::DeclarationFileOptions dmr;
    dmr.year = year;
    dmr.month = month;
    dmr.fileDate = today;
    const QString dmrPath = zz::legalmaps::monthlyDeclarationPath(db);
    EXPECT_GT(zz::legalmaps::writeMonthlyDeclarationFile(db, user, dmr, dmrPath), 0);
    EXPECT_TRUE(written(dmrPath)) << dmrPath.toStdString();
    if (month > 1) {
        const QString sent = sentBeside(dmrPath, QStringLiteral("%1_%2").arg(year).arg(month - 1, 2, 10, QChar(u'0')));
        EXPECT_TRUE(written(sent)) << sent.toStdString();
    }

    // The insurer's file of each establishment.
    for (int estabel : {1, 2}) {
        zz::legalmaps::InsurerFileRequest ins;
        ins.user = user;
        ins.year = year;
        ins.month = month;
        ins.establishment = QString::number(estabel);
        ins.companyName = zz::legalmaps::insurerCompanyName(db, zz::kDemoCompany);
        const zz::legalmaps::InsurerFileRun file = zz::legalmaps::writeInsurerFile(db, ins);
        EXPECT_TRUE(file.written()) << file.problems.join(u'\n').toStdString();
        EXPECT_TRUE(written(file.path)) << file.path.toStdString();
    }

    // Paying: the pay lists, the PS2 file and the SEPA message of each establishment's bank.
    zz::payments::ensureTransferHashTable(db);
    QString error;
    const QString initiator = zz::payments::sepaInitiatorId(&error);
    EXPECT_EQ(error, QString());
    for (int estabel : {1, 2}) {
        zz::payments::PayListRequest list;
        list.year = year;
        list.month = month;
        list.estabel = estabel;
        list.banco = estabel;
        list.dataProc = date;
        const zz::payments::PayListResult transfers = zz::payments::rebuildPayList(db, list);
        EXPECT_TRUE(transfers.ok()) << transfers.error.toStdString();
        EXPECT_GT(transfers.written, 0);
        EXPECT_TRUE(transfers.leftOut.isEmpty()) << zz::payments::leftOutMessage(transfers.leftOut).toStdString();
        zz::payments::PayListRequest cash = list;
        cash.type = zz::payments::PayType::Cash;
        cash.banco = 0;
        const zz::payments::PayListResult inCash = zz::payments::rebuildPayList(db, cash);
        EXPECT_TRUE(inCash.ok()) << inCash.error.toStdString();
        EXPECT_GT(inCash.written, 0);

        const zz::payments::Ps2Result ps2 = zz::payments::writePs2File(db, list, date);
        EXPECT_TRUE(ps2.ok()) << ps2.error.toStdString();
        EXPECT_TRUE(written(ps2.path)) << ps2.path.toStdString();

        zz::payments::SepaRequest sepa;
        sepa.list = list;
        sepa.dataValor = date;
        sepa.util = user;
        sepa.initiatorId = initiator;
        sepa.created = QDateTime(today, QTime(10, 0));
        sepa.folder = zz::payments::interfacesFolder();
        const zz::payments::SepaResult message = zz::payments::writeSepaMessage(db, sepa);
        EXPECT_TRUE(message.ok()) << message.error.toStdString();
        EXPECT_EQ(message.transactions, transfers.written);
        EXPECT_TRUE(written(message.path)) << message.path.toStdString();
        // The bank's two files of the month lie together, with the months' messages sent before.
        EXPECT_EQ(QFileInfo(ps2.path).absolutePath().toStdString(),
                  QFileInfo(message.path).absolutePath().toStdString());
    }

    // The posting to accounting, one file per establishment and class of worker, of the open
    // month and of each month the demo closed before it: debits and credits alike.
    qint64 liberalDebits = 0;
    for (int m = 1; m <= month; ++m) {
        for (int estabel : {1, 2}) {
            for (const auto kind : {zz::reports::EmployeeClass::Employees, zz::reports::EmployeeClass::Liberal}) {
                const bool liberal = kind == zz::reports::EmployeeClass::Liberal;
                SCOPED_TRACE(QStringLiteral("month %1, establishment %2%3")
                                 .arg(m)
                                 .arg(estabel)
                                 .arg(liberal ? QStringLiteral(", liberal professionals") : QString())
                                 .toStdString());
                const QDate first(today.year(), m, 1);
                zz::payments::SapPostingRequest sap;
                sap.user = user;
                sap.selection = {year, first, first.addMonths(1).addDays(-1), estabel, kind};
                sap.folder = zz::payments::interfacesFolder();
                sap.written = QDateTime(today, QTime(liberal ? 12 : 11, estabel, m));
                const zz::payments::SapPostingResult posting = zz::payments::processSapPosting(db, sap);
                EXPECT_TRUE(posting.ok()) << posting.error.toStdString();
                EXPECT_TRUE(written(posting.path)) << posting.path.toStdString();
                qint64 debits = 0, credits = 0;
                for (const QString &l : posting.lines) {
                    const QString field = l.startsWith(u'E')   ? l.mid(34, 15)
                                          : l.startsWith(u'A') ? l.mid(51, 15)
                                                               : QString();
                    if (!field.isEmpty())
                        (field.startsWith(u'-') ? credits : debits) += field.mid(1).remove(u'.').toLongLong();
                }
                if (liberal)
                    liberalDebits += debits;
                else
                    EXPECT_GT(debits, 0);
                EXPECT_EQ(debits, credits);
            }
        }
    }
    // The demo's liberal professional is paid, with IRS withheld, every month.
    EXPECT_GT(liberalDebits, 0);

    // The database clock's source answers through the installation's own data sources.
    {
        zz::payroll::ClockSource source(zz::payroll::clockDataSourceName());
        int rows = 0;
        zz::payroll::ClockSourceQuery q;
        q.company = zz::kDemoCompany;
        q.codigoFrom = 1;
        q.codigoTo = 999;
        q.from = QDate(today.year(), month, 1);
        q.to = last;
        zz::payroll::readClockSource(source, q, [&rows](const zz::payroll::ClockSourceRow &) { ++rows; });
        EXPECT_GT(rows, 0);
    }

    // Closing the month: December's closing is the next year's opening, which is not this.
    const zz::payments::MonthClosing closing = zz::payments::closeMonth(db, year, month, [] { return false; });
    if (month < 12) {
        EXPECT_EQ(closing.outcome, zz::payments::MonthClosing::Outcome::Closed);
        EXPECT_EQ(closing.month, month + 1);
    } else {
        EXPECT_EQ(closing.outcome, zz::payments::MonthClosing::Outcome::December);
    }

    EXPECT_EQ(messages.shown, QStringList());
    EXPECT_EQ(messages.beeps, 0);
}
