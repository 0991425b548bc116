// The month situations of "Gravar": the months written, the one question, FUNC with them,
// and all of it or nothing.
#include "employees/jobs/MonthlySituation.h"
#include "data/UnitDtFiles.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "tests/employees/EmployeesFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace {

// Saves month situations through CreateFuncSitEmpr directly and, in the last test, through the
// register's page. Each test works on employee 1/7 in 2024 and compares two text snapshots:
// months() for the FUNCSITEMPR rows and funcState() for the FUNC record. expected() builds the
// year in the same text form, so one comparison covers the changed months and the untouched ones.
// The question passes through the session's messages, which keep what was asked and supply the
// answer, so a test sets the answers before the call that asks.
class MonthlySituation : public ::testing::Test
{
protected:
    void SetUp() override { s.addEmployee(1, 7, QStringLiteral("Eva Situada")); }

    // "month:situation/actual" for the year's rows.
    QStringList months()
    {
        QStringList out;
        // The order by month makes list position and month agree: month m stands at m - 1, as
        // expected() places it.
        QSqlQuery q = s.payroll().query(QStringLiteral("SELECT MES, SITEMPR, ACTUAL FROM FUNCSITEMPR WHERE ESTABEL = 1 "
                                                       "AND CODIGO = 7 AND ANO = '2024' ORDER BY MES"));
        while (q.next())
            out << QStringLiteral("%1:%2/%3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString());
        return out;
    }
    QString funcState()
    {
        // NOME is read with the situation so that a test also sees whether other changes to the
        // record were written or held back with it.
        QSqlQuery q = s.payroll().query(
            QStringLiteral("SELECT SITEMPRESA, ACTUAL, NOME FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 7"));
        q.next();
        return QStringLiteral("%1/%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
    }
    // Gives the save a year that already exists. Without these rows it creates the year instead
    // and asks nothing.
    void fillYear(int sit, const QString &actual)
    {
        for (int m = 1; m <= 12; ++m)
            s.payroll().exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                            "VALUES (1, 7, '2024', ?, ?, ?)"),
                             {m, sit, actual});
    }
    static QStringList expected(int from, int to, int sit, const QString &actual, QStringList base = {})
    {
        // The base must already hold an entry for each month written, hence QStringList(12) for a
        // whole year. With from and to both 8, only index 7 changes, to "8:9/D" for situation 9.
        // The base is a copy, so the caller's list stays as it was.
        for (int m = from; m <= to; ++m)
            base[m - 1] = QStringLiteral("%1:%2/%3").arg(m).arg(sit).arg(actual);
        return base;
    }
    // The clerk's answer to the later months' question, as the page asks it.
    static bool askLaterMonths(int month) { return zz::Messages::confirm(zz::employees::laterMonthsQuestion(month)); }
    static zz::employees::SituationChange change(int month, int sit)
    {
        zz::employees::SituationChange c;
        c.ano = QStringLiteral("2024");
        c.month = month;
        c.estabel = 1;
        c.codigo = 7;
        c.sitEmpresa = sit;
        return c;
    }

    employeestest::EmployeesSession s;
};

TEST_F(MonthlySituation, WithoutRowsTheYearIsCreatedWithoutAQuestion)
{
    zz::employees::SituationChange c = change(6, 9);
    c.funcChanges.insert(QStringLiteral("NOME"), QStringLiteral("Eva Demitida"));
    zz::employees::CreateFuncSitEmpr(s.payroll(), c, askLaterMonths);
    EXPECT_TRUE(s.messages.confirmed.isEmpty());
    // June was chosen, yet all twelve months get situation 9: a year without rows is created
    // whole.
    EXPECT_EQ(months(), expected(1, 12, 9, QStringLiteral("D"), QStringList(12)));
    EXPECT_EQ(funcState(), QStringLiteral("9/D/Eva Demitida"));
}

TEST_F(MonthlySituation, LaterMonthsFollowOnlyOnYesAndEarlierMonthsNeverChange)
{
    fillYear(1, QStringLiteral("S"));
    const QStringList all = expected(1, 12, 1, QStringLiteral("S"), QStringList(12));

    s.messages.answers = {false};
    zz::employees::CreateFuncSitEmpr(s.payroll(), change(8, 9), askLaterMonths);
    // The question names month 9, the first of the later months, not the changed month 8.
    EXPECT_EQ(s.messages.confirmed, QStringList{zz::employees::laterMonthsQuestion(9)});
    EXPECT_EQ(s.messages.confirmed.front(),
              QStringLiteral("Mês = 9 Deseja colocar a nova situação para os meses seguintes !!! Confirma ?"));
    EXPECT_EQ(months(), expected(8, 8, 9, QStringLiteral("D"), all));
    // FUNC takes the new situation even when the later months are declined.
    EXPECT_EQ(funcState(), QStringLiteral("9/D/Eva Situada"));

    s.messages.confirmed.clear();
    s.messages.answers = {true};
    zz::employees::CreateFuncSitEmpr(s.payroll(), change(8, 9), askLaterMonths);
    EXPECT_EQ(s.messages.confirmed.size(), 1);
    // Months 9 to 12 now follow August; January to July keep "1/S".
    EXPECT_EQ(months(), expected(8, 12, 9, QStringLiteral("D"), all));

    s.messages.confirmed.clear();
    zz::employees::CreateFuncSitEmpr(s.payroll(), change(12, 1), askLaterMonths);
    // December has no later month, so nothing is asked and no answer is prepared.
    EXPECT_TRUE(s.messages.confirmed.isEmpty());
    // The inner call rebuilds the year as the previous save left it, and the outer one replaces
    // only December.
    EXPECT_EQ(months(), expected(12, 12, 1, QStringLiteral("S"), expected(8, 12, 9, QStringLiteral("D"), all)));
    EXPECT_EQ(funcState(), QStringLiteral("1/S/Eva Situada"));
}

TEST_F(MonthlySituation, SituationZeroOrAFailedMonthWritesNothing)
{
    fillYear(1, QStringLiteral("S"));
    const QStringList before = months();
    const QString func = funcState();
    try {
        zz::employees::CreateFuncSitEmpr(s.payroll(), change(8, 0), askLaterMonths);
        // FAIL leaves the test at once, so the rollback part below runs only if situation 0 was
        // refused.
        FAIL() << "situation 0 accepted";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Código Inválido"));
    }

    // October is refused by the database: August and September were already written in
    // the same transaction and FUNC comes after; none of it stays.
    if (s.payroll().dialect().isSQLite()) {
        // The trigger fires on updates because fillYear already made the rows. ABORT undoes only
        // the failing statement, so August and September vanish only if the whole transaction is
        // rolled back.
        s.payroll().exec(QStringLiteral("CREATE TRIGGER NO_OCTOBER BEFORE UPDATE ON FUNCSITEMPR WHEN NEW.MES = 10 "
                                        "BEGIN SELECT RAISE(ABORT, 'October refused'); END"));
    } else {
        // The function has to exist before the trigger that names it. RETURN NEW lets the other
        // months through.
        s.payroll().exec(
            QStringLiteral("CREATE FUNCTION NO_OCTOBER() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.MES = 10 THEN RAISE EXCEPTION 'October refused'; END IF; RETURN NEW; END "
                           "$$ LANGUAGE plpgsql"));
        s.payroll().exec(QStringLiteral("CREATE TRIGGER NO_OCTOBER BEFORE UPDATE ON FUNCSITEMPR FOR EACH ROW "
                                        "EXECUTE FUNCTION NO_OCTOBER()"));
    }
    // Only a yes takes the save past August and on to the refused October.
    s.messages.answers = {true};
    EXPECT_THROW(zz::employees::CreateFuncSitEmpr(s.payroll(), change(8, 9), askLaterMonths), zz::Error);
    EXPECT_EQ(months(), before);
    EXPECT_EQ(funcState(), func);
    EXPECT_FALSE(s.payroll().inTransaction());
}

TEST_F(MonthlySituation, GravarOnThePageWritesTheMonthsAndTheRecord)
{
    employeestest::RegisterPages pages;
    zz::employees::EmployeeRegisterWindow w;
    w.terminate = [] {};
    w.show();
    QApplication::setActiveWindow(&w);
    // The steps below move the focus between inputs, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QApplication::processEvents();
    auto *page = static_cast<zz::employees::SituationPage *>(w.page(QStringLiteral("Sit.Empresa")));
    ASSERT_NE(page, nullptr);
    w.controls().pages->setCurrentIndex(w.controls().pages->indexOf(page->widget()));
    EXPECT_EQ(page->controls().month->text(), QStringLiteral("Seleccione a Sit.Empresa para o Mês : 3"));
    w.edit(QStringLiteral("NOME"))->setFocus();
    QApplication::processEvents();
    w.edit(QStringLiteral("NOME"))->setText(QStringLiteral("Eva Renomeada"));
    // Moving on to the situation input leaves NOME as a clerk would, with the new name still to be
    // saved.
    page->controls().situation->setFocus();
    QApplication::processEvents();
    page->controls().situation->setText(QStringLiteral("9"));
    page->saveSituations();
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(QLatin1Char('|')).toStdString();
    // No rows were put in beforehand, so twelve means the page's save created the year.
    EXPECT_EQ(months().size(), 12);
    EXPECT_EQ(funcState(), QStringLiteral("9/D/Eva Renomeada"));
    EXPECT_EQ(zz::DTFILES().FUNCSITEMPR.recordCount(), 12);

    page->controls().situation->setText(QStringLiteral("0"));
    page->saveSituations();
    // On the page the error reaches the clerk as a message instead of an exception.
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Código Inválido")});

    // Text that is no situation is refused before anything is written.
    for (const auto &[typed, said] :
         {std::pair{"9x", "'9x' não é um número válido"}, std::pair{" ", "Código Inválido"}}) {
        // Emptied each round, so the list compared below holds this case's message alone.
        s.messages.shown.clear();
        page->controls().situation->setText(QString::fromUtf8(typed));
        page->saveSituations();
        EXPECT_EQ(s.messages.shown, QStringList{QString::fromUtf8(said)}) << typed;
        // "9x" is not read as 9, and a blank gets the same answer as 0; the record keeps its last
        // good state.
        EXPECT_EQ(funcState(), QStringLiteral("9/D/Eva Renomeada")) << typed;
    }
}

} // namespace
