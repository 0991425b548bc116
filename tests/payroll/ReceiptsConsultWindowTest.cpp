// The window "Consulta de Recibos": set-up, the selection checks, the browse and the emission.
#include "payroll/ui/ReceiptsConsultWindow.h"
#include "data/Session.h"
#include "payroll/ui/reports/PayReceiptDuplicate.h"
#include "payroll/ui/reports/PayReceiptLandscape.h"
#include "payroll/ui/reports/PayReceiptPortrait.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "tests/payroll/PayrollCompany.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::test::PayrollCompany;

namespace {

// Sets up three closed receipts of March 2024, one of them a liberal professional's, with lines
// and days for receipt 20. The tests open the consult window on them, confirm a selection, read
// the browse and then print. The session, the rights lookup and the parameters must be in place
// before the window is built.
class ReceiptConsult : public ::testing::Test
{
protected:
    PayrollCompany c;
    // Refers into c, so the order of these two members matters.
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;
    // The lookup reads it when the window asks, so a test sets it before building the window.
    QString printRight = QStringLiteral("S");
    // The window gets the addresses of the three reports; as members of the fixture they outlive
    // it.
    zz::PayReceiptPortrait portrait;
    zz::PayReceiptLandscape landscape;
    zz::PayReceiptDuplicate continuous;

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = PayrollCompany::kYear;
        s.DataProc = QDateTime(PayrollCompany::kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = QStringLiteral("LUMARVIA");
        s.EmpNroActual = 1;
        // Switched on beforehand, so that the window clearing it at set-up can be seen.
        s.ImprimeFotografia = 1;
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Processamentos") || program != QLatin1String("Consulta/Emissao de Recibos"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), printRight);
            return true;
        });
        db.exec(QStringLiteral("DELETE FROM ESTABEL"));
        // Only establishment 1 has an insurer, the one the panel must show for employee 5.
        db.exec(
            QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME, SEGURADORA, APOLICE) VALUES (1, 'Sede', 'Seguros Tejo', "
                           "'AP-1'), (2, 'Filial', '', '')"));
        // MODRECIBO 1 leads to the portrait layout. RECIBOVIA1 and RECIBOVIA3 hold the texts that
        // appear on the two copies of a receipt.
        db.exec(QStringLiteral("UPDATE PARGER SET MODRECIBO = '1', RECIBOVIA1 = 'Original', RECIBOVIA3 = 'Duplicado'"));
        db.exec(QStringLiteral("INSERT INTO PARGEROBS (ANO, LOGODES1) VALUES (?, 'Empresa')"), {PayrollCompany::kYear});
        c.addEmployee(1, 5, 1040);
        c.addEmployee(1, 6, 900, 0, 1, "L");
        c.addEmployee(2, 7, 800);
        // Numbers run down: employee 5 gets 20, 6 gets 19 and 7 gets 18. That tells the browse,
        // which lists 20, 19, 18, from the emission, which starts at 18.
        int recnro = 20;
        for (auto [est, func, tipo] : {std::tuple{1, 5, "E"}, std::tuple{1, 6, "L"}, std::tuple{2, 7, "E"}}) {
            db.exec(
                QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, VALLIQUIDO, ABONOS, MES, ANO, "
                               "FECHADO, TIPOFUNC) VALUES (?, ?, ?, ?, 800, 1000, 3, '2024', 'S', ?)"),
                {recnro--, PayrollCompany::kDate, est, func, QString::fromLatin1(tipo)});
        }
        // Two lines for receipt 20, with codes 1 and 30; the day rows below carry the same codes
        // and so belong to one line each.
        db.exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, DESIGNACAO, ABONO, QTD) VALUES "
                               "(20, 1, 'Vencimento', 1040, 1), (20, 30, 'Extra', 20, 2)"));
        // Code 30 has 7.5 hours and no days on day 2; code 1 has 8 hours and 1 day on day 1. The
        // boxes are expected to show 7,5 for the first and 1, the days, for the second.
        db.exec(QStringLiteral("INSERT INTO RECMOVIMDET (DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO, HORAS, DIAS) VALUES "
                               "(?, 1, 5, 2, 30, 7.5, 0), (?, 1, 5, 1, 1, 8, 1)"),
                {PayrollCompany::kDate, PayrollCompany::kDate});
    }
    // The switch lives in the shared session and a test may have turned it on, so it is put back
    // to 0 for the tests that follow.
    void TearDown() override
    {
        zz::setSessionRightsLookup({});
        zz::session().ImprimeFotografia = 0;
    }

    void showAndWait(zz::ReceiptsConsultWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Leaves the field with Tab, because the checks and the browse hang on leaving it and not on
    // its text changing.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        e->selectAll();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Receipt numbers in browse order, so one comparison covers both content and order.
    std::vector<int> browsed(const zz::ReceiptsConsultWindow &w)
    {
        std::vector<int> out;
        for (const ClosedReceipt &r : w.receipts())
            out.push_back(r.recnro);
        return out;
    }
};

} // namespace

TEST_F(ReceiptConsult, SetUpClearsThePhotoSwitchProposesTheWorkingDateAndOpensNoBrowse)
{
    zz::ReceiptsConsultWindow w(db, &portrait, &landscape, &continuous);
    showAndWait(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Consulta de Recibos"));
    EXPECT_EQ(zz::session().ImprimeFotografia, 0);
    EXPECT_FALSE(w.controls().showPhoto->isChecked());
    EXPECT_EQ(w.controls().dateFrom->text(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(w.controls().dateTo->text(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(w.controls().establishmentFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().establishmentTo->text(), QStringLiteral("2"));
    // The upper employee limit is proposed as a fixed high code, not as the highest employee
    // present, which is 7.
    EXPECT_EQ(w.controls().employeeTo->text(), QStringLiteral("99999999"));
    EXPECT_TRUE(w.controls().print->isVisible());
    EXPECT_EQ(w.controls().print->text(), QStringLiteral("&Imprimir"));
    // Nothing is listed until a selection is confirmed, even with the dates already filled in.
    EXPECT_TRUE(w.receipts().empty());
    EXPECT_TRUE(messages.shown.isEmpty());
    // The box writes straight through to the session.
    w.controls().showPhoto->click();
    EXPECT_EQ(zz::session().ImprimeFotografia, 1);
}

TEST_F(ReceiptConsult, WithoutThePrintRightNoImprimirAndWithoutTheLetterheadAMessage)
{
    printRight = QStringLiteral("N");
    // The two conditions are independent: the missing right hides the button, the missing row
    // brings the message, and the window stays open with both.
    db.exec(QStringLiteral("DELETE FROM PARGEROBS"));
    zz::ReceiptsConsultWindow w(db, &portrait, &landscape, &continuous);
    showAndWait(w);
    EXPECT_FALSE(w.controls().print->isVisible());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Ainda não parametrizou a Identificação da Empresa")});
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ReceiptConsult, DateChecksAndTheBrowseWithItsEmployeeLinesAndDays)
{
    zz::ReceiptsConsultWindow w(db, &portrait, &landscape, &continuous);
    showAndWait(w);
    typeAndLeave(w.controls().dateFrom, QStringLiteral("31/12/2023"));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Ano Inválido")});
    // Replaces the refused date without leaving the field, so no further check runs.
    w.controls().dateFrom->setText(QStringLiteral("01/03/2024"));
    messages.shown.clear();
    // A real date, as 2024 is a leap year, and of the right year; it is refused because the range
    // starts in March.
    typeAndLeave(w.controls().dateTo, QStringLiteral("29/02/2024"));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Mes Inválido!!! Faça a selecção dentro do mesmo Mês")});
    messages.shown.clear();
    // Leaving the field with a good range opens the browse.
    typeAndLeave(w.controls().dateTo, QStringLiteral("31/03/2024"));
    EXPECT_TRUE(messages.shown.isEmpty());
    // The liberal professional's receipt is browsed like any other.
    EXPECT_EQ(browsed(w), (std::vector<int>{20, 19, 18}));
    EXPECT_EQ(w.controls().receipts->rowCount(), 3);
    // The panel shows the first receipt of the browse, number 20 of employee 5.
    EXPECT_EQ(w.panelValue(QStringLiteral("Nome : ")), QStringLiteral("Funcionário 5"));
    EXPECT_EQ(w.panelValue(QStringLiteral("Seguradora : ")), QStringLiteral("Seguros Tejo"));
    EXPECT_EQ(w.panelValue(QStringLiteral("A Pagar : ")), QStringLiteral("800,00"));
    EXPECT_EQ(w.controls().lines->rowCount(), 2);
    // Box 0 stands for day 1, and the current line is the one with code 1.
    EXPECT_EQ(w.controls().dayBoxes[0]->text(), QStringLiteral("1"));
    // Moving to the line with code 30 refills the boxes: day 1 becomes empty and day 2 shows its
    // hours.
    w.controls().lines->setCurrentCell(1, 0);
    EXPECT_EQ(w.controls().dayBoxes[0]->text(), QString());
    EXPECT_EQ(w.controls().dayBoxes[1]->text(), QStringLiteral("7,5"));
    // Receipt 18 belongs to establishment 2 and drops out.
    typeAndLeave(w.controls().establishmentTo, QStringLiteral("1"));
    EXPECT_EQ(browsed(w), (std::vector<int>{20, 19}));
}

TEST_F(ReceiptConsult, EmissionPrintsTwoCopiesPerReceiptLeavesOutLiberalsAndReopensTheSameSelection)
{
    zz::ReceiptsConsultWindow w(db, &portrait, &landscape, &continuous);
    showAndWait(w);
    typeAndLeave(w.controls().dateTo, QStringLiteral("31/03/2024"));
    ASSERT_EQ(browsed(w), (std::vector<int>{20, 19, 18}));
    // A copy taken before printing, to compare with the selection afterwards.
    const zz::payroll::ReceiptDateSelection before = w.selection();
    int shown = 0;
    // Called in place of showing the report, so the prepared data can be examined while it exists.
    w.showOverride = [&](ReceiptLayout layout, const EmissionData &d, const std::vector<zz::LetterheadParams> &head) {
        ++shown;
        EXPECT_EQ(layout, ReceiptLayout::Portrait);
        // Three receipts less the liberal's leave two, and two copies of each make four rows: 18,
        // 18, 20, 20.
        ASSERT_EQ(d.rows.size(), 4u);
        EXPECT_EQ(d.rows[0].docnro, 18);
        EXPECT_EQ(d.rows[0].via, QStringLiteral("Original"));
        EXPECT_EQ(d.rows[1].via, QStringLiteral("Duplicado"));
        EXPECT_EQ(d.rows[2].docnro, 20);
        ASSERT_FALSE(head.empty());
        EXPECT_EQ(head.front().text, QStringLiteral("Empresa"));
        // The work rows are in the table under the user's name during the showing, and gone once
        // the click returns.
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOIMPR WHERE UTIL = 'DEMO'")), 4);
    };
    // The first question is answered no, so nothing is shown. The answer is then used up, and the
    // second click goes through.
    messages.answers = {false};
    w.controls().print->click();
    EXPECT_EQ(shown, 0);
    w.controls().print->click();
    EXPECT_EQ(messages.confirmed, (QStringList{QStringLiteral("EMISSÃO DE RECIBOS !!! Confirma ?"),
                                               QStringLiteral("EMISSÃO DE RECIBOS !!! Confirma ?")}));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOIMPR")), 0);
    EXPECT_EQ(browsed(w), (std::vector<int>{20, 19, 18}));
    EXPECT_EQ(w.selection().from, before.from);
    EXPECT_EQ(w.selection().codigoTo, before.codigoTo);

    // Liberal professionals on request.
    w.controls().liberalProfessions->setChecked(true);
    // Receipt 19 now counts as well: three receipts with two copies each are six rows.
    w.showOverride = [&](ReceiptLayout, const EmissionData &d, const auto &) {
        EXPECT_EQ(d.rows.size(), 6u);
        ++shown;
    };
    w.controls().print->click();
    EXPECT_EQ(shown, 2);

    // A layout the parameters do not name prints nothing; without the year's parameters, a message.
    db.exec(QStringLiteral("UPDATE PARGER SET MODRECIBO = '4'"));
    // The count stays at 2, so the report was not called for layout 4.
    w.controls().print->click();
    EXPECT_EQ(shown, 2);
    db.exec(QStringLiteral("DELETE FROM PARGER"));
    messages.shown.clear();
    w.controls().print->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Parâmetros Gerais Inexistentes")});
    // Neither the unknown layout nor the missing parameters cost the user the browse.
    EXPECT_EQ(browsed(w), (std::vector<int>{20, 19, 18}));
}

TEST(ReceiptConsultCommand, ConsultaEmissaoDeRecibosIsRegistered)
{
    // Needs no company or window. The command is removed at the end because the registry outlives
    // the test.
    zz::payroll::registerReceiptConsult();
    EXPECT_TRUE(zz::CommandRegistry::instance().has(QStringLiteral("PROC005")));
    zz::CommandRegistry::instance().remove(QStringLiteral("PROC005"));
}
