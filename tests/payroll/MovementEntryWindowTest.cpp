// The movement entry window, its day register and its import window.
#include "data/Calendar.h"
#include "data/Session.h"
#include "payroll/ui/MovementEntryWindow.h"
#include "payroll/ui/AnomalyCalendarWindow.h"
#include "payroll/ui/MovementImportWindow.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "tests/payroll/MovementsFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::test::PayrollCompany;

namespace {

class EntryWindow : public zz::test::MovementsFixture
{
protected:
    QHash<QString, QString> rights{{QStringLiteral("INSERIR"), QStringLiteral("S")},
                                   {QStringLiteral("ELIMINAR"), QStringLiteral("S")},
                                   {QStringLiteral("IMPORTAR"), QStringLiteral("S")}};

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = kYear;
        s.DataProc = QDateTime(kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = QStringLiteral("LUMARVIA");
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            if (chapter == QLatin1String("Processamentos") && program == QLatin1String("Recolha de Movimentos")) {
                *row = rights;
                return true;
            }
            if (chapter == QLatin1String("Tabelas") && program == QLatin1String("Transaccoes")) {
                row->insert(QStringLiteral("ACEDER"), QStringLiteral("S"));
                return true;
            }
            return false;
        });
        addEmployee(1, 5, 1000);
        addEmployee(2, 5, 1000);
        addTransaction(33, "A", 3, "EX", 0, 12.5);
        addTransaction(34, "A", 16, "EX", 150);
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET DETDIAS = 'S' WHERE CODIGO = 34"));
    }
    void TearDown() override { zz::setSessionRightsLookup({}); }

    void open(zz::MovementEntryWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // Types into a field and leaves it with Tab.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        settle();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
    // Picks the employee of the establishment and number in the look-up by number.
    static void pickEmployee(zz::MovementEntryWindow &w, int estabel, int codigo)
    {
        // The dialog is modal: answer it once it shows.
        auto *poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, estabel, codigo] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<zz::LookupDialog *>(top);
                if (!d || !d->isVisible())
                    continue;
                poll->stop();
                poll->deleteLater();
                QTableWidget *g = d->grid();
                for (int r = 0; r < g->rowCount(); ++r)
                    if (g->item(r, 0)->text().toInt() == estabel && g->item(r, 1)->text().toInt() == codigo)
                        g->setCurrentCell(r, 0);
                d->accept();
                return;
            }
        });
        poll->start();
        w.Edit_Codigo->setFocus(Qt::OtherFocusReason);
        settle();
        w.ProcNumericaClick();
        // The window is active again once the dialog is gone.
        QApplication::setActiveWindow(&w);
        settle();
    }
    // Date, employee 5 of establishment 1, and the transaction left.
    void reachTransaction(zz::MovementEntryWindow &w, int trsnro)
    {
        pickEmployee(w, 1, 5);
        typeAndLeave(w.Edit_Codigo, QStringLiteral("5"));
        typeAndLeave(w.Edit_TrsNro, QString::number(trsnro));
    }
};

} // namespace

TEST_F(EntryWindow, AnEmployeeNeedsTheLookUpsEstablishmentAndDatesOutsideTheOpenMonthAreRefused)
{
    zz::MovementEntryWindow w(db);
    open(w);
    EXPECT_EQ(w.Edit_DataProc->text(), QStringLiteral("31/03/2024"));
    EXPECT_TRUE(w.BotDelete->isVisible());
    EXPECT_TRUE(w.BotExcel->isVisible());
    EXPECT_FALSE(w.BotTransaccao->isVisible());  // no transactions window registered
    // Import works from the date field only: enabled on entering it, disabled on leaving it.
    EXPECT_TRUE(w.Edit_DataProc->hasFocus());
    EXPECT_TRUE(w.BotExcel->isEnabled());
    w.Edit_Codigo->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_FALSE(w.BotExcel->isEnabled());
    w.Edit_DataProc->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_TRUE(w.BotExcel->isEnabled());

    for (const char *bad : {"31/03/2023", "30/04/2024"}) {
        typeAndLeave(w.Edit_DataProc, QString::fromLatin1(bad));
        EXPECT_EQ(messages.shown.value(messages.shown.size() - 1), QStringLiteral("Data de Processamento Inválida !!!"));
        EXPECT_TRUE(w.Edit_DataProc->hasFocus());
    }
    messages.shown.clear();
    typeAndLeave(w.Edit_DataProc, QStringLiteral("31/03/2024"));
    EXPECT_TRUE(messages.shown.isEmpty());

    typeAndLeave(w.Edit_Codigo, QStringLiteral("5"));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("Funcionário Inexistente !!!"));
    pickEmployee(w, 2, 5);
    EXPECT_EQ(w.Edit_Estabel->text(), QStringLiteral("2"));
    messages.shown.clear();
    typeAndLeave(w.Edit_Codigo, QStringLiteral("5"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(w.LabelNome->text(), QStringLiteral("Funcionário 5"));
    EXPECT_EQ(w.Edit_Ano->text(), kYear);
}

TEST_F(EntryWindow, AFixedValueInADisabledFieldIsStoredAndF7WritesNothing)
{
    zz::MovementEntryWindow w(db);
    open(w);
    reachTransaction(w, 33);
    EXPECT_EQ(w.LabelcalculoDes->text(), QStringLiteral("Nº de Horas * Valor Horário"));
    EXPECT_EQ(w.LabelTipo->text(), QStringLiteral("Abono"));
    EXPECT_EQ(w.Edit_Valor->text(), QStringLiteral("12,5"));
    typeAndLeave(w.Edit_Ano, kYear);
    EXPECT_TRUE(w.Edit_Horas->hasFocus());
    EXPECT_FALSE(w.Edit_Valor->isEnabled());

    // F7 abandons the new movement.
    w.Edit_Horas->setText(QStringLiteral("3"));
    QTest::keyClick(w.Edit_Horas, Qt::Key_F7);
    settle();
    EXPECT_TRUE(w.Edit_TrsNro->hasFocus());
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM")), 0);

    typeAndLeave(w.Edit_TrsNro, QStringLiteral("33"));
    typeAndLeave(w.Edit_Ano, kYear);
    typeAndLeave(w.Edit_Horas, QStringLiteral("2,5"));
    typeAndLeave(w.Edit_Confirma, QStringLiteral("S"));
    const std::optional<MovementRow> m = readMovement(db, key(5, 33));
    ASSERT_TRUE(m.has_value()) << messages.shown.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(m->horas, 2.5);
    EXPECT_DOUBLE_EQ(m->valor, 12.5);
    EXPECT_EQ(w.DbGrid1->rowCount(), 1);
    EXPECT_TRUE(w.Edit_TrsNro->text().isEmpty());

    // A processed movement can be neither changed nor deleted, and the clerk is told both.
    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'S'"));
    messages.shown.clear();
    typeAndLeave(w.Edit_TrsNro, QStringLiteral("33"));
    w.BotDeleteClick();
    EXPECT_EQ(messages.shown, (QStringList{kMsgNaoPodeAlterar, kMsgNaoPodeEliminar}));
    EXPECT_TRUE(messages.confirmed.isEmpty());
    EXPECT_TRUE(readMovement(db, key(5, 33)).has_value());
    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'N'"));
    w.Edit_TrsNro->clear();

    // Deleting it asks first; No keeps it.
    typeAndLeave(w.Edit_TrsNro, QStringLiteral("33"));
    EXPECT_TRUE(w.BotDelete->isEnabled());
    messages.answers = {false, true};
    w.BotDeleteClick();
    EXPECT_TRUE(readMovement(db, key(5, 33)).has_value());
    w.BotDeleteClick();
    EXPECT_FALSE(readMovement(db, key(5, 33)).has_value());
    EXPECT_EQ(messages.confirmed.value(0), QStringLiteral("ELIMINAÇÃO !!! Confirma ?"));
}

TEST_F(EntryWindow, RightsHideDeleteAndImportAndWithoutInsertNothingIsStored)
{
    rights = {{QStringLiteral("INSERIR"), QStringLiteral("N")}};
    zz::CommandRegistry::instance().add(QStringLiteral("TAB019"), [](QWidget *) {});
    zz::MovementEntryWindow w(db);
    open(w);
    zz::CommandRegistry::instance().remove(QStringLiteral("TAB019"));
    EXPECT_FALSE(w.BotDelete->isVisible());
    EXPECT_FALSE(w.BotExcel->isVisible());
    EXPECT_TRUE(w.BotTransaccao->isVisible());
    reachTransaction(w, 33);
    typeAndLeave(w.Edit_Ano, kYear);
    typeAndLeave(w.Edit_Horas, QStringLiteral("2"));
    typeAndLeave(w.Edit_Confirma, QStringLiteral("S"));
    EXPECT_FALSE(readMovement(db, key(5, 33)).has_value());
}

TEST_F(EntryWindow, ThePerDaySumsComeBackIntoTheFields)
{
    zz::MovementEntryWindow w(db);
    w.setDayRegister([this](const MovementKey &k, const TransInfo &t, const EmployeeInfo &, double perDay) {
        EXPECT_DOUBLE_EQ(perDay, 8);
        writeDay(db, k, 4, t.descred, t.calculo, 8);
        writeDay(db, k, 5, t.descred, t.calculo, 2);
        return daySums(db, k);
    });
    open(w);
    reachTransaction(w, 34);
    EXPECT_EQ(w.Edit_Horas->text(), QStringLiteral("10"));
    EXPECT_TRUE(w.Edit_Perc->text().isEmpty());
    typeAndLeave(w.Edit_Ano, kYear);
    typeAndLeave(w.Edit_Horas, QStringLiteral("10"));
    typeAndLeave(w.Edit_Perc, QString());
    typeAndLeave(w.Edit_Confirma, QStringLiteral("S"));
    const std::optional<MovementRow> m = readMovement(db, key(5, 34));
    ASSERT_TRUE(m.has_value()) << messages.shown.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(m->horas, 10);
    EXPECT_DOUBLE_EQ(m->perc, 150);

    // An employee without weekly days gets no register.
    db.exec(QStringLiteral("UPDATE FUNC SET DIASSEMANA = 0"));
    messages.shown.clear();
    typeAndLeave(w.Edit_TrsNro, QStringLiteral("34"));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("Nº de Horas Diárias Errado"));
}

TEST_F(EntryWindow, TheDayRegisterStoresWorkingDaysAndAsksForTheOthers)
{
    zz::generateCalendarYear(db, kYear, QStringLiteral("SEG"));
    const TransInfo t = *readTransaction(db, 34);
    const EmployeeInfo e = *readEmployee(db, 1, 5);
    zz::AnomalyCalendarWindow w(db, key(5, 34), t, e, 8, kYear, QString());
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.PanelMes->text(), QStringLiteral("Março"));
    EXPECT_EQ(w.LabelInput->text(), QStringLiteral("Nº Horas : "));
    EXPECT_EQ(w.Calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(w.Calendar->maximumDate(), QDate(2024, 3, 31));

    w.Edit_Horas->setText(QStringLiteral("8,5"));
    w.CalendarDblClick(QDate(2024, 3, 4));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("Nº de Horas não pode exceder : 8 Hrs"));
    w.Edit_Horas->setText(QStringLiteral("8"));
    w.CalendarDblClick(QDate(2024, 3, 4));
    messages.answers = {false};
    w.CalendarDblClick(QDate(2024, 3, 2));  // a Saturday, answered No
    EXPECT_EQ(messages.confirmed.value(0), QStringLiteral("Não seleccionou um dia Útil !!! Confirma o Movimento?"));
    EXPECT_EQ(w.GridDias->rowCount(), 1);
    w.Edit_Horas->setText(QStringLiteral("2"));
    w.CalendarDblClick(QDate(2024, 3, 5));
    w.close();
    EXPECT_DOUBLE_EQ(w.sums().horas, 10);
    EXPECT_DOUBLE_EQ(w.sums().perc, 0);
}

TEST_F(EntryWindow, TheImportWindowShowsTheWorkRowsAndTheRefusedRows)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("bom.csv"));
    const QString bad = dir.filePath(QStringLiteral("mau.csv"));
    for (const auto &[path, text] : {std::pair{good, "Est;Func;Trans;Dias;Horas;Dias;Valor\n1;5;33;;8,5;;\n"},
                                     std::pair{bad, "Est;Func;Trans\n1;5;33\n1.5;5;34\n"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const ImportRequest rq{kDate, kYear, PayrollCompany::kOpenMonth, QStringLiteral("DEMO")};
    {
        zz::MovementImportWindow w(db, rq);
        w.show();
        QApplication::processEvents();
        w.setFileName(bad);
        w.BotImportarClick();
        // The refused row is listed once, the good one written.
        EXPECT_EQ(w.Recusadas->toPlainText(),
                  QStringLiteral("Linha 3, Func.Nº 5: coluna 1 (Estabelecimento): «1.5» não é um número inteiro positivo"));
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("Linha 3, Func.Nº 5")));
        EXPECT_EQ(w.DbGrid1->rowCount(), 1);
        EXPECT_FALSE(w.BotImportar->isEnabled());
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM")), 1);
    }
    db.exec(QStringLiteral("DELETE FROM RECMOVIM"));
    zz::MovementImportWindow w(db, rq);
    w.show();
    QApplication::processEvents();
    w.setFileName(good);
    w.BotImportarClick();
    ASSERT_EQ(w.DbGrid1->rowCount(), 1);
    EXPECT_EQ(w.DbGrid1->item(0, 4)->text(), QStringLiteral("8,5"));
    EXPECT_DOUBLE_EQ(readMovement(db, key(5, 33))->horas, 8.5);
}
