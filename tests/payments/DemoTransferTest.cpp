// The demo installation pays Ana by transfer: once her receipt is closed, the SEPA payroll
// message of the demo bank is written and passes the schema, with nothing typed first.
#include "data/Database.h"
#include "install/Installer.h"
#include "payments/jobs/SepaMessage.h"
#include "payments/store/TransferHashStore.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace zz::payments;

// Goes from a closed receipt in the demo data to a message on disk, and lets xmllint judge the
// file against the payroll schema.
TEST(DemoTransfer, TheDemoBankAndSettingsGiveAValidSepaMessage)
{
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", inst.root().toUtf8());
    auto company = inst.company();
    zz::Database &db = *company;
    ensureTransferHashTable(db);
    // Read once, so that the receipt, the selection and the message dates agree with one another.
    const QDate today = QDate::currentDate();
    // The demo's own receipts are those of the months already paid.
    const int recnro = db.scalar(QStringLiteral("SELECT COALESCE(MAX(RECNRO), 0) + 1 FROM RECIBOMAS")).toInt();
    // The row is closed (FECHADO 'S'), paid by transfer (FORMAPAG 'T') from bank 1 and has no
    // cheque number.
    db.exec(
        QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, VALLIQUIDO, MES, ANO, FECHADO, BANCO, "
                       "CHEQUENRO, CHEQIMPR, FORMAPAG, TIPOFUNC) "
                       "VALUES (?, ?, 1, 1, 912.35, ?, ?, 'S', 1, 0, 'N', 'T', 'E')"),
        {recnro, today, today.month(), QString::number(today.year())});

    QString error;
    SepaRequest rq;
    rq.initiatorId = sepaInitiatorId(&error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(rq.initiatorId, QStringLiteral("50000000000"));
    // An empty text means the check found nothing to object to in the bank's data.
    EXPECT_EQ(checkSepaBank(db, 1), QString());

    rq.list.year = QString::number(today.year());
    rq.list.month = today.month();
    rq.list.estabel = 1;
    rq.list.banco = 1;
    rq.list.dataProc = today;
    rq.dataValor = today.addDays(1);
    rq.util = QStringLiteral("DEMO");
    rq.created = QDateTime(today, QTime(10, 0));
    rq.folder = QDir(inst.root()).filePath(QStringLiteral("Interfaces"));
    const SepaResult r = writeSepaMessage(db, rq);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Exactly one transaction shows that the new receipt was picked and none of the demo's older
    // ones came along.
    EXPECT_EQ(r.transactions, 1);

    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                           QStringLiteral(ZZ_TEST_FIXTURES "/pain.001.001.02-payroll.xsd"), r.path});
    // This is also false when xmllint cannot be started, so a machine without it fails here and
    // never reaches the exit code.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}
