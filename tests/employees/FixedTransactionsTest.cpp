// An employee's fixed transactions: the save and its checks, the validity dates, the
// cursor by calculation code, and the page's flow on the register.
#include "employees/jobs/FixedTransactions.h"
#include "data/SqlDialect.h"
#include "data/UnitDtFiles.h"
#include "data/UnitDtTabelas.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/RegisterPages.h"
#include "platform/Error.h"
#include "shell/core/CommandRegistry.h"
#include "tests/employees/EmployeesFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

using zz::employees::FixedTransaction;

class FixedTransactions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.addEmployee(1, 4, QStringLiteral("Rui Fixo"));
        // Transactions by calculation code: 16 hours, 8 percentage, 20 quantity, 5 none, 1 value.
        struct T
        {
            int codigo, calculo;
            const char *descred, *tipo, *flags;
        };
        const T ts[] = {{901, 16, "Horas Extra", "A", "SSNN"},
                        {902, 8, "Comissão", "A", "SNSN"},
                        {903, 20, "Refeições", "A", "NNNS"},
                        {904, 5, "Adiantamento", "D", "NNNN"},
                        {905, 1, "Vencimento", "A", "SSSS"}};
        for (const T &t : ts) {
            const QString f = QString::fromLatin1(t.flags);
            s.standard().exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESCRED, TIPO, CALCULO, MAPCXA_SN, SEGURO_SN, "
                                             "IRS_SN, SINDICATO_SN) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                              {t.codigo, QString::fromUtf8(t.descred), QString::fromLatin1(t.tipo), t.calculo,
                               f.mid(0, 1), f.mid(1, 1), f.mid(2, 1), f.mid(3, 1)});
        }
    }
    static FixedTransaction row(int trsnro, QDate ini = QDate(2024, 3, 1), QDate fim = QDate(2025, 2, 28))
    {
        FixedTransaction r;
        r.estabel = 1;
        r.codigo = 4;
        r.trsnro = trsnro;
        r.valor = 800.0;
        r.datIni = ini;
        r.datFim = fim;
        return r;
    }
    // "DESCRED TIPO CAIXA SEGURO IRS SINDICATO QUAPESS VALOR DATINI DATFIM" of a row.
    QString stored(int trsnro)
    {
        QSqlQuery q =
            s.payroll().query(QStringLiteral("SELECT DESCRED, TIPO, CAIXA, SEGURO, IRS, SINDICATO, QUAPESS, VALOR, "
                                             "DATINI, DATFIM FROM FUNCFIXAS WHERE ESTABEL = 1 AND CODIGO = 4 "
                                             "AND TRSNRO = ?"),
                              {trsnro});
        if (!q.next())
            return QString();
        QStringList out;
        for (int i = 0; i < 7; ++i)
            out << q.value(i).toString();
        out << QString::number(q.value(7).toDouble());
        for (int i = 8; i < 10; ++i)
            out << zz::SqlDialect::dateFromDb(q.value(i)).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return out.join(QLatin1Char(' '));
    }
    static QString refusal(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const zz::Error &e) {
            return e.message();
        }
        return QString();
    }

    employeestest::EmployeesSession s;
};

TEST_F(FixedTransactions, SaveCopiesTheTransactionsFlagsAndRefusesWhatItMust)
{
    zz::employees::saveFixedTransaction(s.payroll(), row(901), true);
    EXPECT_EQ(stored(901), QStringLiteral("Horas Extra A S S N N N 800 01/03/2024 28/02/2025"));

    // A type typed on the row is the transaction's again at the next save.
    s.payroll().exec(QStringLiteral("UPDATE FUNCFIXAS SET TIPO = 'X', CAIXA = 'X' WHERE TRSNRO = 901"));
    FixedTransaction changed = row(901);
    changed.valor = 850.0;
    zz::employees::saveFixedTransaction(s.payroll(), changed, false);
    EXPECT_EQ(stored(901), QStringLiteral("Horas Extra A S S N N N 850 01/03/2024 28/02/2025"));

    using zz::employees::saveFixedTransaction;
    auto &db = s.payroll();
    EXPECT_EQ(refusal([&] { saveFixedTransaction(db, row(901), true); }), QStringLiteral("Transacção já existe"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCFIXAS WHERE TRSNRO = 901")), 1);
    EXPECT_EQ(refusal([&] { saveFixedTransaction(db, row(0), true); }), QStringLiteral("Código Inválido !!!"));
    EXPECT_EQ(refusal([&] { saveFixedTransaction(db, row(999), true); }), QStringLiteral("Transacção Inexistente"));
    FixedTransaction nobody = row(902);
    nobody.codigo = 0;
    EXPECT_EQ(refusal([&] { saveFixedTransaction(db, nobody, true); }),
              QStringLiteral("Estabelecimento ou Funcionário Inexistentes"));
    EXPECT_EQ(refusal([&] { saveFixedTransaction(db, row(902, QDate(2024, 3, 2), QDate(2024, 3, 1)), true); }),
              QStringLiteral("Limite de Datas Inválido ..."));
    EXPECT_EQ(refusal([&] { saveFixedTransaction(db, row(902, QDate(), QDate(2024, 3, 1)), true); }),
              QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ...."));
    FixedTransaction noEnd = row(902);
    noEnd.datFim.reset();
    EXPECT_EQ(refusal([&] { saveFixedTransaction(db, noEnd, true); }),
              QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ...."));
    EXPECT_TRUE(stored(902).isEmpty());
    saveFixedTransaction(db, row(902, QDate(2024, 3, 1), QDate(2024, 3, 1)), true);
    EXPECT_FALSE(stored(902).isEmpty());

    // A transaction gone from the table keeps the copies its row has.
    s.standard().exec(QStringLiteral("DELETE FROM TRANS WHERE CODIGO = 901"));
    saveFixedTransaction(db, row(901), false);
    EXPECT_EQ(stored(901), QStringLiteral("Horas Extra A S S N N N 800 01/03/2024 28/02/2025"));

    EXPECT_TRUE(zz::employees::deleteFixedTransaction(db, 1, 4, 902));
    EXPECT_FALSE(zz::employees::deleteFixedTransaction(db, 1, 4, 902));
    EXPECT_TRUE(stored(902).isEmpty());
}

class FixedTransactionsPage : public FixedTransactions
{
protected:
    void SetUp() override
    {
        FixedTransactions::SetUp();
        zz::employees::registerRegisterPages();
        s.payroll().exec(QStringLiteral("UPDATE PARGER SET ULTMES = 2 WHERE ANO = '2024'"));
        zz::session().DataProc = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    }
    void TearDown() override
    {
        for (const QString &title : zz::employees::employeePageTitles())
            zz::employees::unregisterEmployeePage(title);
        zz::CommandRegistry::instance().remove(QStringLiteral("TAB019"));
    }
    zz::employees::FixedTransactionsPage *open(zz::employees::EmployeeRegisterWindow &w)
    {
        w.terminate = [] {};
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
        auto *page = static_cast<zz::employees::FixedTransactionsPage *>(w.page(QStringLiteral("Transc.Autom.")));
        w.controls().pages->setCurrentIndex(w.controls().pages->indexOf(page->widget()));
        settle();
        return page;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        settle();
        e->setText(text);
        e->clearFocus();
        settle();
    }
    static void backToGrid(zz::employees::FixedTransactionsPage *p)
    {
        p->controls().grid->setFocus(Qt::OtherFocusReason);
        settle();
    }
};

// Looking at the page is no editing: the employee's record is not put into an edit, and
// "&Terminar" closes the register at once, asking nothing.
TEST_F(FixedTransactionsPage, LookingBeginsNoEditAndTerminarCloses)
{
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    EXPECT_FALSE(w.editing());
    EXPECT_FALSE(w.func().updatesPending());
    ASSERT_TRUE(w.controls().close->isEnabled());
    w.controls().close->click();
    settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(s.messages.confirmed.isEmpty());
}

TEST_F(FixedTransactionsPage, InsertionTakesTheWorkingDateAndPlacesTheCursorByCalculation)
{
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    const std::pair<int, QLineEdit * zz::employees::FixedTransactionsPage::Controls::*> cases[] = {
        {901, &zz::employees::FixedTransactionsPage::Controls::hours},
        {902, &zz::employees::FixedTransactionsPage::Controls::percent},
        {903, &zz::employees::FixedTransactionsPage::Controls::quantity},
        {904, nullptr}};
    for (const auto &[code, input] : cases) {
        SCOPED_TRACE(code);
        p->insertTransaction();
        settle();
        typeAndLeave(p->controls().transaction, QString::number(code));
        EXPECT_EQ(p->controls().startDate->text(), QStringLiteral("01/02/2024"));
        EXPECT_EQ(p->controls().endDate->text(), QStringLiteral("31/01/2025"));
        if (input)
            EXPECT_EQ(QApplication::focusWidget(), p->controls().*input);
        else
            EXPECT_FALSE(QApplication::focusWidget() == p->controls().hours
                         || QApplication::focusWidget() == p->controls().percent
                         || QApplication::focusWidget() == p->controls().quantity
                         || QApplication::focusWidget() == p->controls().value);
        p->controls().type->setText(QStringLiteral("E"));
        backToGrid(p);
        EXPECT_FALSE(p->inserting());
    }
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCFIXAS WHERE CODIGO = 4")), 4);
    EXPECT_EQ(stored(904).section(QLatin1Char(' '), 0, 1),
              QStringLiteral("Adiantamento D")); // the typed type is not kept
    EXPECT_EQ(zz::DTFILES().FUNCFIXAS.recordCount(), 4);

    // A second row of a transaction, a zero and an unknown number are refused on leaving.
    const std::pair<const char *, const char *> refused[] = {
        {"901", "Transacção já existe"}, {"0", "Código Inválido !!!"}, {"777", "Transacção Inexistente"}};
    for (const auto &[typed, message] : refused) {
        s.messages.shown.clear();
        p->insertTransaction();
        settle();
        typeAndLeave(p->controls().transaction, QString::fromLatin1(typed));
        EXPECT_EQ(s.messages.shown, QStringList{QString::fromUtf8(message)});
        p->cancelChanges();
        settle();
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCFIXAS WHERE CODIGO = 4")), 4);
}

TEST_F(FixedTransactionsPage, AStartMovedPastTheEndIsRefusedAtTheSave)
{
    zz::employees::saveFixedTransaction(s.payroll(), row(905), true);
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    backToGrid(p);
    p->alterTransaction();
    settle();
    EXPECT_FALSE(p->controls().transaction->isEnabled());
    typeAndLeave(p->controls().endDate, QStringLiteral("01/03/2024")); // equal to the start: accepted
    EXPECT_TRUE(s.messages.shown.isEmpty());
    typeAndLeave(p->controls().startDate, QStringLiteral("02/03/2024"));
    backToGrid(p);
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Limite de Datas Inválido ...")});
    EXPECT_EQ(stored(905), QStringLiteral("Vencimento A S S S S N 800 01/03/2024 28/02/2025"));
    typeAndLeave(p->controls().startDate, QStringLiteral("01/03/2024"));
    p->controls().value->setText(QStringLiteral("850,5"));
    backToGrid(p);
    EXPECT_EQ(stored(905), QStringLiteral("Vencimento A S S S S N 850.5 01/03/2024 01/03/2024"));
}

TEST_F(FixedTransactionsPage, DeleteOnAnEmptyGridDoesNothingAndOnARowAsksFirst)
{
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    p->removeTransaction();
    EXPECT_TRUE(s.messages.confirmed.isEmpty());

    zz::employees::saveFixedTransaction(s.payroll(), row(905), true);
    p->shown();
    s.messages.answers = {false};
    p->removeTransaction();
    EXPECT_FALSE(stored(905).isEmpty());
    p->removeTransaction();
    EXPECT_EQ(s.messages.confirmed.size(), 2);
    EXPECT_EQ(s.messages.confirmed.front(), QStringLiteral("ELIMINAÇÃO TRANSACÇÃO !!! Confirma ?"));
    EXPECT_TRUE(stored(905).isEmpty());
    EXPECT_EQ(zz::DTFILES().FUNCFIXAS.recordCount(), 0);
}

TEST_F(FixedTransactionsPage, FlagsComeFromTheRowsOwnTransactionAfterADetour)
{
    zz::employees::saveFixedTransaction(s.payroll(), row(905), true);
    // The transactions form changes the flags of 905 and leaves the table elsewhere.
    zz::CommandRegistry::instance().add(QStringLiteral("TAB019"), [this](QWidget *) {
        s.standard().exec(QStringLiteral("UPDATE TRANS SET IRS_SN = 'N', SEGURO_SN = 'N' WHERE CODIGO = 905"));
    });
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    backToGrid(p);
    p->openTransactions();
    zz::DTTABELAS().TRANS.locate(QStringLiteral("CODIGO"), 901); // the shared table stands elsewhere
    p->alterTransaction();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), p->controls().value);
    backToGrid(p);
    EXPECT_FALSE(p->inserting());
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(905), QStringLiteral("Vencimento A S N N S N 800 01/03/2024 28/02/2025"));
}

TEST_F(FixedTransactionsPage, TheTransactionsButtonNeedsTheRightToTheTransactionsForm)
{
    int opened = 0;
    zz::CommandRegistry::instance().add(QStringLiteral("TAB019"), [&opened](QWidget *) { ++opened; });
    for (const char *aceder : {"S", "N"}) {
        SCOPED_TRACE(aceder);
        s.flags.insert(QStringLiteral("Tabelas/Transaccoes"),
                       {{QStringLiteral("ACEDER"), QString::fromLatin1(aceder)}});
        opened = 0;
        zz::employees::EmployeeRegisterWindow w;
        auto *p = open(w);
        backToGrid(p);
        const bool allowed = QLatin1String(aceder) == QLatin1String("S");
        EXPECT_EQ(p->controls().transactions->isEnabled(), allowed);
        p->openTransactions();
        EXPECT_EQ(opened, allowed ? 1 : 0);
    }
}

TEST_F(FixedTransactionsPage, ALoggedChangeKeepsTheEmployeeWaitingWhateverTheRegisterDoesNext)
{
    zz::employees::saveFixedTransaction(s.payroll(), row(905), true);
    zz::session().FlagLogGeral = QStringLiteral("S");
    s.flags.insert(QStringLiteral("Log/Aprovacao Alteracoes"), {{QStringLiteral("INSERIR"), QStringLiteral("N")}});
    const auto aprovado = [&] {
        return s.payroll()
            .scalar(QStringLiteral("SELECT APROVADO FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 4"))
            .toString();
    };
    const auto change = [&](zz::employees::EmployeeRegisterWindow &w, const QString &valor) {
        auto *p = open(w);
        backToGrid(p);
        p->alterTransaction();
        settle();
        p->controls().value->setText(valor);
        backToGrid(p);
    };
    // "&Cancelar" on the register after the change.
    {
        zz::employees::EmployeeRegisterWindow w;
        change(w, QStringLiteral("850"));
        EXPECT_EQ(aprovado(), QStringLiteral("N"));
        w.cancelChanges();
        settle();
        EXPECT_EQ(aprovado(), QStringLiteral("N"));
    }
    // The register saving its record after the change.
    s.payroll().exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'S'"));
    {
        zz::employees::EmployeeRegisterWindow w;
        change(w, QStringLiteral("900"));
        w.controls().grid->setFocus(Qt::OtherFocusReason);
        settle();
        EXPECT_FALSE(w.editing());
        EXPECT_EQ(aprovado(), QStringLiteral("N"));
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM QARNGERAL.LOGGERAL WHERE ASSUNTO_SIGLA = 'Alter. Valores'")),
              2);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(QLatin1Char('|')).toStdString();
}

} // namespace
