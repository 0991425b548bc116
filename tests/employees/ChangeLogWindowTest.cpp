// The change-log window: its period, list, marking seen with the approval, deletions,
// rights, and the report.
#include "employees/ui/ChangeLogWindow.h"
#include "employees/store/ChangeLogReviewStore.h"
#include "employees/ui/reports/ChangeLogReport.h"
#include "platform/Error.h"
#include "tests/employees/EmployeesFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for the window and its report: employees who all wait for approval, and helpers that add
// log entries, drive the window and read the tables behind it. Tests act through the window and
// then check the stored rows as well as the list.
class LogWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.addEmployee(1, 4, QStringLiteral("Rui Fixo"));
        s.addEmployee(1, 7, QStringLiteral("Sete da Sede"));
        // Code 7 exists in establishments 1 and 2, so code that looks up an employee by his code
        // alone would find the wrong one.
        s.addEmployee(2, 7, QStringLiteral("Sete da Filial"));
        // Everybody starts at N, so an S found later comes from the window's own work.
        s.payroll().exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'N'"));
    }
    // An entry of `util` for employee (estabel, codigo); seenBy null: VISTO_UTIL null.
    void add(const char *util, int detail, const QDateTime &when, int estabel, int codigo,
             const QVariant &seenBy = QString(), const char *assunto = "Assunto")
    {
        // HISTORICO follows from `seenBy`, so the two columns agree: a null and an empty name both
        // give an unseen entry with N, and a real name gives S.
        const bool seen = !seenBy.isNull() && !seenBy.toString().isEmpty();
        s.general->exec(
            QStringLiteral("INSERT INTO LOGGERAL (EMPNRO, UTIL, APLICACAO, PROGRAMA, DATAHORA, DETAIL, TIPODC, DOCNRO, "
                           "ENTIDADE, ASSUNTO_SIGLA, ASSUNTO, VISTO_UTIL, HISTORICO, ESTABEL) "
                           "VALUES (?, ?, 'Salários', 'Funcionários', ?, ?, '', 0, ?, 'Alter. Valores', ?, ?, ?, ?)"),
            {zz::kDemoCompany, QString::fromLatin1(util), when, detail, codigo, QString::fromUtf8(assunto), seenBy,
             seen ? QStringLiteral("S") : QStringLiteral("N"), estabel});
    }
    QString aprovado(int estabel, int codigo)
    {
        return s.payroll()
            .scalar(QStringLiteral("SELECT APROVADO FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, codigo})
            .toString();
    }
    // `where` goes into the SQL as it stands. "1 = 1" counts the whole table.
    int count(const QString &where)
    {
        return s.general->scalar(QStringLiteral("SELECT COUNT(*) FROM LOGGERAL WHERE ") + where).toInt();
    }
    void open(zz::employees::ChangeLogWindow &w)
    {
        // Replaced by an empty function, so that a call to it does nothing in the test process.
        w.terminate = [] {};
        w.show();
        // The date checks hang on fields gaining and losing the focus, which needs an active
        // window.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
    }
    // Handling one event can post others, such as those that follow a change of focus, so the
    // queue is run several times.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // "UTIL/DETAIL" of the listed entries.
    static QStringList listed(zz::employees::ChangeLogWindow &w)
    {
        QStringList out;
        zz::Dataset &l = w.list();
        for (int r = 0; r < l.recordCount(); ++r)
            out << QStringLiteral("%1/%2")
                       .arg(l.value(r, l.fieldIndex(QStringLiteral("UTIL"))).toString())
                       .arg(l.value(r, l.fieldIndex(QStringLiteral("DETAIL"))).toInt());
        return out;
    }
    // Makes the entry the current one, on which `markSeen` and `removeEntry` then act. It returns
    // false if the entry is not listed, so the tests assert it before going on.
    static bool select(zz::employees::ChangeLogWindow &w, const char *util, int detail)
    {
        return w.list().locate(QStringLiteral("UTIL;DETAIL"), {QString::fromLatin1(util), detail});
    }
    // Sets the user's right to approve changes. The tests that open a window call this before they
    // build it.
    void allowApproval(bool on)
    {
        s.flags.insert(QStringLiteral("Log/Aprovacao Alteracoes"),
                       {{QStringLiteral("INSERIR"), on ? QStringLiteral("S") : QStringLiteral("N")}});
    }

    employeestest::EmployeesSession s;
};

TEST_F(LogWindow, ThePeriodTakesItsWholeLastDayAndTheSeenOnlyWithTheHistory)
{
    // The entries stand at the edges of March 2024. The first instant of the 1st belongs to the
    // period, and so does 10:30 on the 31st, which an upper limit of midnight at the start of that
    // day would lose. 1 April at 00:00 and 29 February at 23:59 fall outside.
    add("DEMO", 1, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), 1, 4);
    add("DEMO", 2, QDateTime(QDate(2024, 3, 31), QTime(10, 30)), 1, 4, QStringLiteral("CHEFE"), "Última do mês");
    add("DEMO", 3, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), 1, 4);
    add("DEMO", 4, QDateTime(QDate(2024, 2, 29), QTime(23, 59)), 1, 4);
    add("OUTRO", 1, QDateTime(QDate(2024, 3, 15), QTime(9, 0)), 1, 7);
    allowApproval(true);
    zz::employees::ChangeLogWindow w(s.payroll());
    open(w);
    EXPECT_EQ(w.controls().dateFrom->text(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(w.controls().dateTo->text(), QStringLiteral("31/03/2024"));
    // DEMO/2 lies in the period but was seen by CHEFE, so it stays hidden until the history is
    // switched on.
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("DEMO/1"), QStringLiteral("OUTRO/1")}));
    w.controls().history->setChecked(true);
    // The order follows the time of the entries, 1, 15 and 31 March, and not the user or the
    // number.
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("DEMO/1"), QStringLiteral("OUTRO/1"), QStringLiteral("DEMO/2")}));
    ASSERT_TRUE(select(w, "DEMO", 2));
    EXPECT_EQ(w.controls().subject->text(), QStringLiteral("Última do mês"));

    // The date checks.
    w.controls().dateFrom->setFocus();
    // The field must really have the focus before it can lose it, and losing it is what starts the
    // check.
    settle();
    w.controls().dateFrom->setText(QStringLiteral("31/02/2024"));
    w.controls().dateTo->setFocus();
    settle();
    EXPECT_EQ(s.messages.shown.value(0), QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ...."));
    // A real date this time, but later than the 31/03/2024 in the other field. The limits are
    // checked as a pair once the focus has left both fields.
    w.controls().dateFrom->setText(QStringLiteral("01/04/2024"));
    w.controls().dateTo->setFocus();
    settle();
    w.controls().history->setFocus();
    settle();
    EXPECT_EQ(s.messages.shown.value(1), QStringLiteral("Limite de datas inválido !!!"));
    // The refused period did not reload the list, which still shows the three entries of March.
    EXPECT_EQ(listed(w).size(), 3);
}

TEST_F(LogWindow, MarkingTheLastUnseenEntryApprovesTheEmployee)
{
    const QDateTime when(QDate(2024, 3, 10), QTime(12, 0));
    // Entries 1 and 2 belong to the same employee and are unseen in two ways, null and empty. Both
    // must count as waiting, or marking the first would approve him too early.
    add("DEMO", 1, when, 1, 4, QVariant());            // VISTO_UTIL null
    add("DEMO", 2, when.addSecs(60), 1, 4, QString()); // VISTO_UTIL empty
    add("DEMO", 3, when.addSecs(120), 2, 7);
    allowApproval(true);
    zz::employees::ChangeLogWindow w(s.payroll());
    open(w);
    ASSERT_EQ(listed(w).size(), 3);
    ASSERT_TRUE(select(w, "DEMO", 1));
    w.markSeen();
    EXPECT_EQ(aprovado(1, 4), QStringLiteral("N")); // one of two
    // `add` leaves VISTO_DATAHORA unset, so a value there was written by `markSeen`.
    EXPECT_EQ(count(QStringLiteral("HISTORICO = 'S' AND VISTO_UTIL = 'DEMO' AND VISTO_DATAHORA IS NOT NULL")), 1);
    // The history is off, so an entry leaves the list as soon as it is marked.
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("DEMO/2"), QStringLiteral("DEMO/3")}));
    ASSERT_TRUE(select(w, "DEMO", 2));
    w.markSeen();
    EXPECT_EQ(aprovado(1, 4), QStringLiteral("S"));
    EXPECT_EQ(aprovado(2, 7), QStringLiteral("N")); // the other establishment's 7 keeps waiting
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();

    // An entry of an employee that is gone: named, marked, nobody approved.
    s.payroll().exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = 2 AND CODIGO = 7"));
    // Entry 3 is still listed although its employee was just deleted: the list does not depend on
    // the FUNC row.
    ASSERT_TRUE(select(w, "DEMO", 3));
    w.markSeen();
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Erro em actualização de ficha de funcionário -> 2 7")});
    // The missing employee gives a message but does not hold back the marking.
    EXPECT_EQ(count(QStringLiteral("DETAIL = 3 AND HISTORICO = 'S'")), 1);
}

// A trigger rejects the update of FUNC, so the approval that follows from marking the last unseen
// entry fails. The marking must be undone with it, or the employee would keep waiting with no
// unseen entry left to approve him by.
TEST_F(LogWindow, ARefusedApprovalLeavesTheEntryUnseen)
{
    add("DEMO", 1, QDateTime(QDate(2024, 3, 10), QTime(12, 0)), 1, 4);
    if (zz::test::usePostgres()) {
        s.payroll().exec(QStringLiteral("CREATE FUNCTION recusa_func() RETURNS trigger AS $$ BEGIN "
                                        "RAISE EXCEPTION 'recusado'; END; $$ LANGUAGE plpgsql"));
        s.payroll().exec(
            QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON FUNC FOR EACH ROW EXECUTE FUNCTION recusa_func()"));
    } else {
        s.payroll().exec(
            QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON FUNC BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    }
    allowApproval(true);
    zz::employees::ChangeLogWindow w(s.payroll());
    open(w);
    ASSERT_TRUE(select(w, "DEMO", 1));
    w.markSeen();
    // `markSeen` turns the database error into a message and does not let it out to the caller.
    EXPECT_EQ(s.messages.shown.size(), 1);
    EXPECT_EQ(count(QStringLiteral("HISTORICO = 'N' AND (VISTO_UTIL IS NULL OR VISTO_UTIL = '')")), 1);
    EXPECT_EQ(aprovado(1, 4), QStringLiteral("N"));
}

TEST_F(LogWindow, DeletionsTakeOnlySeenEntriesAndTheCurrentUsersForAll)
{
    const QDateTime when(QDate(2024, 3, 10), QTime(12, 0));
    add("DEMO", 1, when, 1, 4);                                                              // unseen
    add("DEMO", 2, when.addSecs(60), 1, 4, QStringLiteral("DEMO"));                          // seen by DEMO
    add("DEMO", 3, QDateTime(QDate(2023, 5, 1), QTime(8, 0)), 1, 4, QStringLiteral("DEMO")); // another period
    add("OUTRO", 1, when.addSecs(120), 1, 7, QStringLiteral("CHEFE"));                       // seen by another user
    allowApproval(true);
    zz::employees::ChangeLogWindow w(s.payroll());
    open(w);
    // Seen entries are listed only with the history on, and OUTRO/1 below must be listed to be
    // selected.
    w.controls().history->setChecked(true);
    ASSERT_TRUE(select(w, "DEMO", 1));
    w.removeEntry();
    // The unseen entry is refused before the user is asked to confirm, and all four entries
    // remain.
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("em 1º lugar dê este registo como Visto !!!")});
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 4);

    ASSERT_TRUE(select(w, "OUTRO", 1));
    // The answers are used in order: no for the first `removeEntry`, which leaves the count at 4,
    // and yes for the second.
    s.messages.answers = {false, true};
    w.removeEntry();
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 4);
    w.removeEntry();
    EXPECT_EQ(s.messages.confirmed.value(0), QStringLiteral("Eliminação do Registo Seleccionado !!! Confirma ?"));
    EXPECT_EQ(count(QStringLiteral("UTIL = 'OUTRO'")), 0);
    // Put back, so that `removeSeen` meets a seen entry of another user, which it has to leave
    // alone.
    add("OUTRO", 1, when.addSecs(120), 1, 7, QStringLiteral("CHEFE"));

    w.removeSeen();
    // Index 2, because the two calls of `removeEntry` asked before it.
    EXPECT_EQ(s.messages.confirmed.value(2),
              QStringLiteral("Eliminação de todos os Registos da Tabela de (Log) Para Funcionários !!! Confirma ?"));
    // Of DEMO's three entries the two seen ones went, among them the one of May 2023: the period
    // shown in the window does not limit this deletion.
    EXPECT_EQ(count(QStringLiteral("UTIL = 'DEMO'")), 1);  // the unseen one
    EXPECT_EQ(count(QStringLiteral("UTIL = 'OUTRO'")), 1); // seen by another user
    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("DEMO/1"), QStringLiteral("OUTRO/1")}));
}

TEST_F(LogWindow, WithoutTheApprovalRightNothingCanBeMarkedOrDeleted)
{
    add("DEMO", 1, QDateTime(QDate(2024, 3, 10), QTime(12, 0)), 1, 4);
    add("DEMO", 2, QDateTime(QDate(2024, 3, 10), QTime(13, 0)), 1, 4, QStringLiteral("DEMO"));
    allowApproval(false);
    zz::employees::ChangeLogWindow w(s.payroll());
    open(w);
    EXPECT_FALSE(w.controls().approve->isVisible());
    EXPECT_FALSE(w.controls().remove->isVisible());
    EXPECT_FALSE(w.controls().removeEntryAction->isEnabled());
    EXPECT_TRUE(w.controls().print->isVisible());
    ASSERT_TRUE(select(w, "DEMO", 1));
    // The methods are called directly, past the hidden buttons and the disabled action, so they
    // have to check the right themselves.
    w.markSeen();
    w.removeSeen();
    w.controls().history->setChecked(true);
    ASSERT_TRUE(select(w, "DEMO", 2));
    w.removeEntry();
    // This is DEMO/2, which was added as seen. Entry 1 was not marked.
    EXPECT_EQ(count(QStringLiteral("HISTORICO = 'S'")), 1);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 2);
    EXPECT_EQ(aprovado(1, 4), QStringLiteral("N"));
    EXPECT_TRUE(s.messages.confirmed.isEmpty());
}

TEST_F(LogWindow, TheReportNamesEachEntrysEmployeeOfItsOwnEstablishment)
{
    add("DEMO", 1, QDateTime(QDate(2024, 3, 10), QTime(12, 0)), 1, 7);
    add("DEMO", 2, QDateTime(QDate(2024, 3, 11), QTime(12, 0)), 2, 7);
    // No employee has code 99, yet the entry must still be printed, as the count of three at the
    // end shows.
    add("DEMO", 3, QDateTime(QDate(2024, 3, 12), QTime(12, 0)), 1, 99); // nobody
    add("DEMO", 4, QDateTime(QDate(2024, 4, 1), QTime(0, 0)), 1, 4);    // after the period
    zz::employees::LogReportContext c;
    c.empNro = zz::kDemoCompany;
    c.period = {QDate(2024, 3, 1), QDate(2024, 3, 31)};
    c.companyName = QStringLiteral("Empresa de Demonstração, Lda");
    const zz::report::PageModel pages = zz::employees::ChangeLogReport::layout(s.payroll(), c);
    ASSERT_EQ(pages.pages.size(), 1u);
    QStringList texts;
    // The heights at which the two names are printed. Each must appear once, and the one of 10
    // March above the one of 11 March, so that each name stands with its own entry.
    QList<double> sede, filial;
    for (const auto &t : pages.pages[0].texts) {
        texts << t.text;
        if (t.text == QLatin1String("Sete da Sede"))
            sede << t.rect().top();
        if (t.text == QLatin1String("Sete da Filial"))
            filial << t.rect().top();
    }
    SCOPED_TRACE(texts.join(u'|').toStdString());
    EXPECT_TRUE(texts.contains(QStringLiteral("Da data : 01/03/2024     a : 31/03/2024")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Alterações Criticas em Salários")));
    ASSERT_EQ(sede.size(), 1);
    ASSERT_EQ(filial.size(), 1);
    EXPECT_LT(sede[0], filial[0]);
    // The one entry of this employee is dated 1 April at 00:00, just past the period, so his name
    // must not appear.
    EXPECT_FALSE(texts.contains(QStringLiteral("Rui Fixo")));
    EXPECT_EQ(texts.count(QStringLiteral("Alter. Valores")), 3);
}

} // namespace
