// The SAP posting window: the insert right shows its two buttons, "&Processar" writes and
// shows the file, "Enviar Ficheiro" waits for a file and sends it off the window's thread
// to a local FTP server, telling whether it arrived.
#include "payments/ui/SapPostingWindow.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "payments/jobs/FtpUpload.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "reports/core/ReceiptSelectionRules.h"
#include "reports/store/ReceiptSelectionStore.h"
#include "reports/ui/ReceiptSelectionPanel.h"
#include "shell/jobs/Rights.h"
#include "tests/payments/FtpServer.h"
#include "tests/reports/ReportsCompany.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using zz::payments::SapPostingWindow;
using zz::test::ReportsCompany;
using Taxes = ReportsCompany::Taxes;

namespace {

// Fixture that drives the window without showing it: a test sets the working date and the right,
// calls the window's methods, then reads the controls and the texts caught in messages. The rights
// lookup and the last written file live outside the window and outlast a test, so SetUp and
// TearDown both reset them.
class SapWindow : public ::testing::Test
{
protected:
    ReportsCompany c;
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;
    QTemporaryDir root;
    // Members are built in the order they are declared, and this initializer reads root.path(), so
    // root has to stay above env. In the same way c has to stay above db.
    zz::test::ScopedEnv env{"VELQUARISEN_ROOT", root.path().toUtf8()};
    QString insertRight = QStringLiteral("S");

    void SetUp() override
    {
        // A new window offers the last written file for sending, so a name left by an earlier test
        // would enable the send button here.
        SapPostingWindow::forgetLastFile();
        zz::Session &s = zz::session();
        s.AnoTrabalho = ReportsCompany::kYear;
        s.DataProc = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        s.UtilActual = QStringLiteral("ANA");
        // The lambda captures this and reads insertRight at each call, so a test can change the
        // right between two windows without installing the lookup again. Another chapter or
        // program gets false and an untouched row.
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Relatorios") || program != QLatin1String("Mapa Integracao c/ Contabilidade"))
                return false;
            row->insert(QStringLiteral("INSERIR"), insertRight);
            return true;
        });
        db.exec(QStringLiteral("UPDATE CCUSTO SET INTERFACE = 'PT02CC01' WHERE CODIGO = 'CC1'"));
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET CONTABCRE = '62210000' WHERE CODIGO = 1"));
        // The last argument is the code that the posting run checks. With 3 the run writes its
        // file; the tests below add an employee with 42, and the run refuses with that number in
        // its message.
        c.employee(7, "CC1", 3);
        c.receipt(7, {{1, 1000, 0}}, Taxes{110, 1000, 100, 0, 0});
    }
    void TearDown() override
    {
        // The installed lambda points to this fixture, so it has to be dropped before the fixture
        // is destroyed.
        zz::setSessionRightsLookup({});
        SapPostingWindow::forgetLastFile();
    }
    // The window opened on March 2024 as the clerk picks it; false when the date is refused.
    static bool openOnMarch(SapPostingWindow &w)
    {
        // The fixed clock makes the file name predictable: 2 April 2024 at 09:30:05 becomes
        // 20240402093005 in it. It has to be set before the file is written.
        w.clock = [] { return QDateTime(QDate(2024, 4, 2), QTime(9, 30, 5)); };
        w.runFormActivate();
        // The window opens with the working date, 31/03/2024, as first date. setText alone does
        // not finish an edit the way a user does, so the check is called by hand.
        w.controls().selection->controls().firstDate->setText(QStringLiteral("01/03/2024"));
        return w.controls().selection->checkFirstDate();
    }
    // Writes the credentials where the payments code looks for them under the test root. The
    // server's port is known once it runs, so this is called after the server has started.
    void credentials(int port) const
    {
        const QString path = zz::payments::interfacesCredentialsPath(root.path());
        // QFile::open does not create missing folders, so the parent folder has to be made first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[SAP]\nEndereco = ftp://127.0.0.1:%1\nUtilizador = payroll\nSenha = %2\n"
                               "TextoEmClaro = permitido para 127.0.0.1\n")
                    .arg(port)
                    .arg(zz::test::kPassword)
                    .toUtf8());
        // Closing flushes the text before the mode is narrowed to reading and writing by the
        // owner.
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
    }
};

} // namespace

TEST_F(SapWindow, TheInsertRightShowsBothButtons)
{
    insertRight = QStringLiteral("N");
    {
        SapPostingWindow w(db);
        w.runFormActivate();
        // isVisibleTo tells whether the button would appear if the window were shown. The window
        // is never shown here, so isVisible would be false whatever the right says.
        EXPECT_FALSE(w.controls().process->isVisibleTo(&w));
        EXPECT_FALSE(w.controls().send->isVisibleTo(&w));
    }
    insertRight = QStringLiteral("S");
    SapPostingWindow w(db);
    w.runFormActivate();
    EXPECT_TRUE(w.controls().process->isVisibleTo(&w));
    EXPECT_TRUE(w.controls().send->isVisibleTo(&w));
    EXPECT_EQ(w.controls().process->text(), QStringLiteral("&Processar"));
    // Nothing to send before a file is written.
    EXPECT_FALSE(w.controls().send->isEnabled());
    EXPECT_EQ(w.controls().selection->controls().firstDate->text(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(w.controls().selection->receipts().recordCount(), 1);
}

// One window goes through a refused run, a good run, a sending that arrives and one that fails.
// The steps build on each other, and messages are cleared between them so that each check sees its
// own step's texts.
TEST_F(SapWindow, ProcessShowsTheFileAndSendItTellsTheOutcome)
{
    const QString home = root.filePath(QStringLiteral("ftp"));
    // The upload is expected in this folder below the server's home, so it is made before the
    // server starts.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/SAP/PROD/output")));
    zz::test::FtpServer server(root.path(), home, QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    credentials(server.port);

    // One row belongs to the session's user and one to somebody else. After the refused run the
    // count must be 1: it would be 2 if the run left both rows alone and 0 if it cleared the rows
    // of both users.
    db.exec(QStringLiteral("INSERT INTO SALDOS (UTIL, PROGRAMA, SEQUENCIA) VALUES ('ANA', 'SALP067', 1), "
                           "('RUI', 'SALP067', 1)"));
    // A run that leaves a receipt out writes nothing and names it.
    c.employee(8, "CC1", 42);
    const int rec8 = c.receipt(8, {{1, 900, 0}}, Taxes{});
    SapPostingWindow w(db);
    ASSERT_TRUE(openOnMarch(w));
    w.writePostingFile();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("Caixa de Previdência Inválida : 42")));
    EXPECT_FALSE(w.controls().fileText->isVisibleTo(&w));
    EXPECT_FALSE(w.controls().send->isEnabled());
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM SALDOS WHERE PROGRAMA = 'SALP067'")), 1);
    messages.shown.clear();

    // Deleting the receipt's details and its head takes away the cause of the refusal. Employee 8
    // stays, but without a receipt no longer stops the run.
    db.exec(QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO = ?"), {rec8});
    db.exec(QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO = ?"), {rec8});
    w.writePostingFile();
    // The expected path goes through mapSystemPath because the Windows folder has to be turned
    // into one that exists on the test machine.
    const QString path = QDir(zz::mapSystemPath(QStringLiteral("C:\\Velquarisen\\Interfaces\\")))
                             .filePath(QStringLiteral("FIPYKTAV_31_20240402093005.out"));
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("FICHEIRO -> ") + path + QStringLiteral(". GERADO COM SUCESSO")});
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(w.controls().fileText->isVisibleTo(&w));
    EXPECT_TRUE(w.controls().fileText->toPlainText().startsWith(
        QStringLiteral("BEGIN OF FILE\nNumber of Records = 000001\nH")));
    EXPECT_EQ(w.controls().fileText->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(SapPostingWindow::lastFile(), path);
    EXPECT_TRUE(w.controls().send->isEnabled());
    messages.shown.clear();

    // The click returns at once; the outcome comes when the sending ends.
    QSignalSpy ended(&w, &SapPostingWindow::uploadEnded);
    w.sendFile();
    EXPECT_FALSE(w.controls().send->isEnabled());
    // The signal may have come before wait starts, and wait reports only a new one, so the count
    // is tested first.
    ASSERT_TRUE(ended.count() == 1 || ended.wait(30000));
    // The signal carries the error text, which is empty when the file arrived.
    EXPECT_EQ(ended.at(0).at(0).toString(), QString());
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("Ficheiro FIPYKTAV_31_20240402093005.out enviado com sucesso")});
    QFile sent(home + QStringLiteral("/SAP/PROD/output/FIPYKTAV_31_20240402093005.out"));
    QFile local(path);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // Comparing whole contents shows that the transfer changed no byte, line ends included.
    EXPECT_EQ(sent.readAll(), local.readAll());
    EXPECT_TRUE(w.controls().send->isEnabled());
    messages.shown.clear();

    // A stopped server is reported, without the password.
    server.stop();
    w.sendFile();
    // The spy still holds the first sending's signal, so the second one brings the count to 2.
    ASSERT_TRUE(ended.count() == 2 || ended.wait(30000));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(
        messages.shown[0].startsWith(QStringLiteral("O ficheiro FIPYKTAV_31_20240402093005.out não foi enviado: ")))
        << messages.shown[0].toStdString();
    EXPECT_FALSE(messages.shown[0].contains(zz::test::kPassword));

    // The file written last stays for the session's next window.
    SapPostingWindow again(db);
    again.runFormActivate();
    EXPECT_TRUE(again.controls().send->isEnabled());
}

// A refused click after a written file: the window no longer shows that file, and
// "Enviar Ficheiro" no longer offers it as this selection's.
TEST_F(SapWindow, ARefusalAfterAFileHidesItAndOffersNothingToSend)
{
    SapPostingWindow w(db);
    ASSERT_TRUE(openOnMarch(w));
    w.writePostingFile();
    // These checks make sure there is a file, a shown text and an enabled button to lose;
    // otherwise the checks after the refusal would prove nothing.
    ASSERT_FALSE(SapPostingWindow::lastFile().isEmpty());
    ASSERT_TRUE(w.controls().fileText->isVisibleTo(&w));
    ASSERT_TRUE(w.controls().send->isEnabled());
    messages.shown.clear();

    c.employee(8, "CC1", 42); // a regime that does not exist
    c.receipt(8, {{1, 900, 0}}, Taxes{});
    w.writePostingFile();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("Caixa de Previdência Inválida : 42")));
    EXPECT_FALSE(w.controls().fileText->isVisibleTo(&w));
    EXPECT_TRUE(w.controls().fileText->toPlainText().isEmpty());
    EXPECT_FALSE(w.controls().send->isEnabled());
    // The remembered name has to go as well as the button's state, because the next window takes
    // its own button from that name.
    EXPECT_TRUE(SapPostingWindow::lastFile().isEmpty());
    SapPostingWindow again(db);
    again.runFormActivate();
    EXPECT_FALSE(again.controls().send->isEnabled());
}
