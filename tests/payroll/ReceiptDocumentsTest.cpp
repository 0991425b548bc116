// Reading closed receipts, the print rows of an emission and the emission, on the
// backend under test.
#include "payroll/jobs/ReceiptDocuments.h"
#include "install/Installer.h"
#include "payroll/store/ReceiptDocumentsStore.h"
#include "payroll/ui/ReceiptsConsultWindow.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "tests/payroll/PayrollCompany.h"

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::test::PayrollCompany;

namespace {

// Gives each test its own company, along with helpers that write receipts straight into the tables
// without a payroll run. Receipts can therefore exist for employees who have no FUNC row, as
// several tests do.
class ReceiptDocuments : public ::testing::Test
{
protected:
    PayrollCompany c;
    // Refers to the connection owned by c, so c has to be declared before it.
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;
    // The user whose print rows the tests write, count and delete.
    const QString util = QStringLiteral("ANA");

    // The amounts are fixed and agree with each other: 110 and 50 make the 160 of deductions, and
    // 1000 less 160 leaves 840. Month and year come from the date, with the year bound as text.
    // Passing "N" for closed leaves the receipt open.
    void addReceipt(int recnro, const QDate &date, int est, int func, const char *tipo = "E", const char *closed = "S")
    {
        db.exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, ABONOS, "
                           "DESCONTOS, VALBRUTO, VALLIQUIDO, MES, ANO, VALFALTAS, FECHADO, CAIXAINCID, TIPOFUNC, "
                           "VALIVA, VALOUTDEDUZ, IRS_EXTRA) VALUES (?, ?, ?, ?, 110, 50, 0, 1000, 160, 1000, 840, ?, "
                           "?, 0, ?, 1000, ?, 0, 0, 0)"),
            {recnro, date, est, func, date.month(), QString::number(date.year()), QString::fromLatin1(closed),
             QString::fromLatin1(tipo)});
    }
    void addLine(int recnro, int trsnro, double abono, double desconto = 0)
    {
        db.exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, "
                               "DESIGNACAO, QTD, UNIDADE) VALUES (?, ?, 'A', ?, ?, 'S', 'S', 'N', ?, 1, 'Mes')"),
                {recnro, trsnro, abono, desconto, QStringLiteral("Linha %1").arg(trsnro)});
    }
    // Binds the layout, eight captions and the year, ten values in all. Three captions make four
    // values with the layout, so five blanks are added to reach nine before the year. More than
    // eight captions would not match the placeholders. This is an UPDATE, so it needs the PARGER
    // row that PayrollCompany inserted.
    void setCaptions(const QVariantList &vias, const QString &mod = QStringLiteral("1"))
    {
        QVariantList values{mod};
        values << vias;
        while (values.size() < 9)
            values << QString();
        values << PayrollCompany::kYear;
        db.exec(QStringLiteral("UPDATE PARGER SET MODRECIBO = ?, RECIBOVIA1 = ?, RECIBOVIA2 = ?, RECIBOVIA3 = ?, "
                               "RECIBOVIA4 = ?, RECIBOVIA5 = ?, RECIBOVIA6 = ?, RECIBOVIA7 = ?, RECIBOVIA8 = ? "
                               "WHERE ANO = ?"),
                values);
    }
    // Counts one user's rows, so that tests can tell their own from those of others.
    int userRows(const QString &who)
    {
        return c.count(QStringLiteral("SELECT count(*) FROM RECIBOIMPR WHERE UTIL = ?"), {who});
    }
};

} // namespace

// The boxes are indexed from 0, so day 4 is boxes[3]. That day has DIAS 1 and shows "1" although
// it also has 8 hours; day 5 has DIAS 0 and shows its hours, with a decimal comma.
TEST_F(ReceiptDocuments, DayBoxesComeFromTheLinesPerDayRecords)
{
    const QDate d = PayrollCompany::kDate;
    db.exec(QStringLiteral("INSERT INTO RECMOVIMDET (DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO, HORAS, DIAS) VALUES "
                           "(?, 1, 5, 4, 30, 8, 1), (?, 1, 5, 5, 30, 7.5, 0), (?, 1, 5, 6, 20, 3, 0), "
                           "(?, 1, 6, 7, 30, 2, 0)"),
            {d, d, d, d});
    const auto boxes = readDayBoxes(db, d, 1, 5, 30);
    EXPECT_EQ(boxes[3], QStringLiteral("1"));
    EXPECT_EQ(boxes[4], QStringLiteral("7,5"));
    EXPECT_TRUE(boxes[5].isEmpty()); // another transaction
    EXPECT_TRUE(boxes[6].isEmpty()); // another employee
}

TEST_F(ReceiptDocuments, TheBrowseHoldsTheClosedReceiptsOfTheSelectionInDateEstablishmentEmployeeOrder)
{
    addReceipt(1, QDate(2024, 3, 31), 2, 1);
    addReceipt(2, QDate(2024, 3, 31), 1, 9);
    addReceipt(3, QDate(2024, 3, 31), 1, 5, "L");
    addReceipt(4, QDate(2024, 3, 15), 1, 7);
    addReceipt(5, QDate(2024, 3, 31), 1, 6, "E", "N"); // open
    addReceipt(6, QDate(2024, 4, 1), 1, 5);
    addReceipt(7, QDate(2024, 3, 31), 3, 5);
    // The ranges are dates, establishments 1 to 2 and then employees. They leave out receipt 6 by
    // date and receipt 7 by establishment; receipt 5 is left out because it is open.
    ReceiptDateSelection sel{QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 2, 1, 99999999};
    std::vector<int> got;
    for (const ClosedReceipt &r : readClosedReceipts(db, sel))
        got.push_back(r.recnro);
    // Receipt 4 leads with the earlier date. On 31 March, establishment 1 gives employee 5
    // (receipt 3) and then 9 (receipt 2), before establishment 2 (receipt 1). The "L" receipt is
    // included, and the last day of the range counts.
    EXPECT_EQ(got, (std::vector<int>{4, 3, 2, 1}));
    sel.codigoFrom = 6;
    sel.codigoTo = 9;
    got.clear();
    for (const ClosedReceipt &r : readClosedReceipts(db, sel))
        got.push_back(r.recnro);
    // Employees 7 and 9 remain, so the upper limit is inclusive.
    EXPECT_EQ(got, (std::vector<int>{4, 2}));
}

// Follows the print rows through writing, reading and deletion, with a stale row of the same user
// and a row of another user already in the table.
TEST_F(ReceiptDocuments, PrintRowsOnePerReceiptAndCaptionLiberalsOnRequestAndReadInReceiptThenCaptionOrder)
{
    setCaptions({QStringLiteral("Original"), QString(), QStringLiteral("Duplicado c/ 15")});
    addReceipt(12, PayrollCompany::kDate, 1, 5);
    addReceipt(10, PayrollCompany::kDate, 1, 6, "L");
    addReceipt(11, PayrollCompany::kDate, 1, 7);
    const std::optional<EmissionParameters> p = readEmissionParameters(db, PayrollCompany::kYear);
    ASSERT_TRUE(p);
    // The blank second caption is dropped, not kept as an empty copy.
    EXPECT_EQ(p->captions, (QStringList{QStringLiteral("Original"), QStringLiteral("Duplicado c/ 15")}));
    const std::vector<ClosedReceipt> receipts =
        readClosedReceipts(db, {QDate(2024, 1, 1), QDate(2024, 12, 31), 1, 9, 1, 99});
    // Receipt 99 is left over from an earlier emission by this user and must disappear on the next
    // write. The RUI row shares receipt 12 and the caption "Original", so only the user tells it
    // apart.
    db.exec(
        QStringLiteral("INSERT INTO RECIBOIMPR (DOCNRO, UTIL, VIA) VALUES (99, ?, 'Velha'), (12, 'RUI', 'Original')"),
        {util});

    // Without liberals, receipt 10 is skipped: two receipts times two captions make 4 rows.
    EXPECT_EQ(writePrintRows(db, util, receipts, p->captions, false), 4);
    std::vector<PrintRow> rows = readPrintRows(db, util, p->captions);
    ASSERT_EQ(rows.size(), 4u);
    // Receipts are selected in employee order, 12 before 11, so the ascending numbers come from
    // readPrintRows. "Original" before "Duplicado" follows the parameters, not the alphabet.
    const std::pair<int, const char *> expected[] = {
        {11, "Original"}, {11, "Duplicado c/ 15"}, {12, "Original"}, {12, "Duplicado c/ 15"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].docnro, expected[i].first);
        EXPECT_EQ(rows[i].via, QString::fromLatin1(expected[i].second));
    }
    // With liberals it is three receipts times two captions. The 4 earlier rows are replaced, not
    // added to, and receipt 10 now comes first.
    EXPECT_EQ(writePrintRows(db, util, receipts, p->captions, true), 6);
    EXPECT_EQ(readPrintRows(db, util, p->captions).front().docnro, 10);
    deletePrintRows(db, util);
    EXPECT_EQ(userRows(util), 0);
    EXPECT_EQ(userRows(QStringLiteral("RUI")), 1); // another user's emission is left alone
}

// Runs one complete emission and inspects the data while it is being shown, then a failing one,
// then each reason for emitting nothing.
TEST_F(ReceiptDocuments, AnEmissionReadsWhatItPrintsAndLeavesNoPrintRow)
{
    setCaptions({QStringLiteral("Original")});
    c.addTransaction(45, "A", 4, "HE");
    c.addEmployee(1, 5, 1040);
    // With salary 0 this employee has no fixed values, so the ones expected below all belong to
    // employee 5.
    c.addEmployee(1, 6, 0);
    db.exec(
        QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (1, 5, 4, 2000), (1, 5, 40, 9)"));
    addReceipt(1, PayrollCompany::kDate, 1, 5);
    addReceipt(2, PayrollCompany::kDate, 1, 6);
    addReceipt(3, PayrollCompany::kDate, 1, 7); // not emitted
    addLine(1, 1, 1040);
    addLine(1, 45, 30);
    addLine(3, 1, 500);
    // Only the movement of transaction 45 is expected among the unit values, under receipt 1. The
    // one of transaction 1, the base salary, must not appear.
    db.exec(QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, VALOR, RECNRO, PROCESSADO) VALUES "
                           "(?, 1, 5, 45, 7.5, 1, 'S'), (?, 1, 5, 1, 1040, 1, 'S')"),
            {PayrollCompany::kDate, PayrollCompany::kDate});
    // Employees 1 to 6 leave out receipt 3 and with it the line of 500.
    std::vector<ClosedReceipt> receipts = readClosedReceipts(db, {QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 1, 1, 6});

    // Counts the calls to the show callback. It stays at 1 to the end of the test, which is how
    // the later cases prove that nothing was shown.
    int shown = 0;
    // The callback runs while the print rows are still in the table: two receipts with one caption
    // give 2. They are gone once emitReceipts returns.
    EmissionOutcome out = emitReceipts(db, util, PayrollCompany::kYear, zz::kDemoCompany, receipts, false,
                                       [&](ReceiptLayout layout, const EmissionData &d, const auto &) {
                                           ++shown;
                                           EXPECT_EQ(layout, ReceiptLayout::Portrait);
                                           EXPECT_EQ(userRows(util), 2);
                                           EXPECT_EQ(d.rows.size(), 2u);
                                           EXPECT_EQ(d.receipts.size(), 2u);
                                           // Lines are grouped by receipt number, and receipt 2
                                           // has none, so it gets no entry.
                                           EXPECT_EQ(d.lines.size(), 1u);
                                           EXPECT_EQ(d.lines.at(1).size(), 2u);
                                           EXPECT_EQ(d.employees.size(), 2u);
                                           // Base-salary transactions only, of the emitted employees.
                                           EXPECT_EQ(d.fixedValues.size(), 2u);
                                           EXPECT_EQ(d.fixedValues.at({1, 5, 4}), 2000);
                                           EXPECT_EQ(d.unitValues.size(), 1u);
                                           EXPECT_EQ(d.unitValues.at({1, 45}), 7.5);
                                           EXPECT_TRUE(d.companyFound);
                                       });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(out.printRows, 2);
    EXPECT_EQ(userRows(util), 0);

    // Failing while shown still removes the rows.
    EXPECT_THROW(
        emitReceipts(db, util, PayrollCompany::kYear, 1, receipts, false,
                     [](ReceiptLayout, const EmissionData &, const auto &) { throw zz::Error(QStringLiteral("x")); }),
        zz::Error);
    // The error reaches the caller, and the cleanup happens all the same.
    EXPECT_EQ(userRows(util), 0);

    // The throwing call assigned nothing, so out still holds the first emission, which has nothing
    // to report.
    EXPECT_TRUE(emissionSummary(out).isEmpty());

    // Nothing to print is said, never an empty preview: no receipt selected, no copy caption,
    // a layout the parameters do not name, no parameters.
    const auto emitNothing = [&](const std::vector<ClosedReceipt> &which) {
        // Stores the result in the outer out, so the checks after a call can also look at its
        // fields.
        out = emitReceipts(db, util, PayrollCompany::kYear, 1, which, false,
                           [&](auto, const auto &, const auto &) { ++shown; });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(userRows(util), 0);
        return emissionSummary(out);
    };
    EXPECT_EQ(emitNothing({}), QStringLiteral("A selecção não tem recibos a emitir: nenhum recibo foi emitido."));
    // Blanks all eight captions while the layout stays at 1, so the missing copies are the only
    // reason left.
    setCaptions({});
    EXPECT_EQ(
        emitNothing(receipts),
        QStringLiteral("Os Parâmetros Gerais não têm nenhuma via de recibo preenchida: nenhum recibo foi emitido."));
    // Restores a caption, so that the unknown layout alone stops the emission.
    setCaptions({QStringLiteral("Original")}, QStringLiteral("4"));
    EXPECT_EQ(
        emitNothing(receipts),
        QStringLiteral("O modelo de recibo dos Parâmetros Gerais («4») não é 1, 2 nem 3: nenhum recibo foi emitido."));
    EXPECT_EQ(out.layout, ReceiptLayout::None);
    // Has to come last: setCaptions only updates the row and could not bring it back.
    db.exec(QStringLiteral("DELETE FROM PARGER"));
    EXPECT_EQ(emitNothing(receipts), zz::kMsgParGerInexistentes);
    EXPECT_TRUE(out.parametersMissing);
}
