// The receipt run on rows held in memory: creation, values, deductions and totals.
#include "payroll/core/ReceiptEngine.h"

#include <gtest/gtest.h>

using namespace zz::payroll;

namespace {

// A sum such as A(4.70 + 7.5) is added in doubles first and converted to money once.
Amount A(double v) { return amountOf(v); }

// One row of the transaction list in SetUp. The exemptions default to zero, so most rows leave
// them out.
struct Trs
{
    int codigo;
    const char *tipo;
    int calculo;
    const char *family;
    double irsExempt = 0;
    double ssExempt = 0;
    double unionExempt = 0;
};

// Holds the reference rows, settings and observer that each test hands to the engine. A test adds
// employees and salaries, builds its movements with move(), calls run() and then reads the
// receipts. GoogleTest makes a new fixture for every test, so a changed date or exemption does not
// reach the next one. Within one test, report and shown go on collecting over several runs unless
// they are cleared.
class EngineFixture : public ::testing::Test
{
protected:
    ReferenceData ref;
    // The processing date, the working days and the working year. A test that moves to another
    // year has to change both the date and the year text.
    RunSettings settings{QDate(2024, 3, 31), 22, QStringLiteral("2024")};
    RunObserver observer;
    RunReport report;
    QStringList shown;

    void SetUp() override
    {
        // Messages are kept in the order shown, repeats included, so tests can count them.
        observer.message = [this](const QString &t) { shown << t; };
        // The next four are transaction numbers under which salary() stores a base salary: 1 for
        // ordinary employees, 2 for trainees, 4 for liberal professionals.
        ref.parameters.vencBase = 1;
        ref.parameters.estagio = 2;
        ref.parameters.vencEstrg = 3;
        ref.parameters.vencBaseLib = 4;
        // The surtax test relies on this amount: only the part of the income above 530 is taxed.
        ref.parameters.salarioMinimo = A(530);
        for (const Trs &t : std::vector<Trs>{
                 {1, "A", 7, "VB"},                 // base salary, 30 calendar days of the daily value
                 {4, "A", 1, "VB"},                 // liberal professional's fee
                 {10, "A", 1, "CP"},                // a fixed earning
                 {20, "A", 4, "SA", 4.27, 4.27, 0}, // meal allowance by working days
                 {30, "A", 16, "EX"},               // overtime hours at a percentage
                 {40, "D", 10, "FI"},               // unjustified absence days
                 {50, "A", 14, "SF", 0, 0, 0},      // holiday subsidy
                 {60, "A", 13, "PR"},               // premium: percentage of (salary - absences)
                 {70, "E", 9, "OU"},                // statistic
                 {80, "D", 23, "OU"},               // court-ordered deduction
                 {90, "A", 24, "OU"},               // IRS adjustment
             }) {
            Transaction x;
            x.codigo = t.codigo;
            x.tipo = QString::fromLatin1(t.tipo);
            x.calculo = t.calculo;
            x.family = QString::fromLatin1(t.family);
            x.descred = QStringLiteral("T%1").arg(t.codigo);
            x.designacao = x.descred;
            x.irsExempt = A(t.irsExempt);
            x.ssExempt = A(t.ssExempt);
            x.unionExempt = A(t.unionExempt);
            ref.transactions[t.codigo] = x;
        }
        // Regime 1 charges 11 % up to a ceiling of 4888.92. Regime 2 has a rate of 0, for tests
        // that want no contribution in their totals.
        ref.regimes[1] = SocialSecurityRegime{11, A(4888.92)};
        ref.regimes[2] = SocialSecurityRegime{0, A(4888.92)};
        // A bracket is its number, lower limit, upper limit and the rates for 0 to 5 dependants.
        // The lower limit is outside and the upper inside, so exactly 700 still pays 0 % and 1000
        // pays 10 %.
        ref.irsTables[1] = IrsTable{{1, 0, A(700), {0, 0, 0, 0, 0, 0}}, {2, A(700), A(100000), {10, 9, 8, 7, 6, 5}}};
        ref.irsTables[2] = IrsTable{{1, 0, A(100000), {5, 4, 3, 2, 1, 0}}};
    }

    // Registers an employee of establishment 1 and returns the stored row for the test to adjust.
    // The defaults of single, not disabled and one holder lead to IRS table 1. A second call with
    // the same number replaces the row.
    Employee &employee(int codigo, const char *tipo = "E")
    {
        Employee e;
        e.estabel = 1;
        e.codigo = codigo;
        e.tipoFunc = QString::fromLatin1(tipo);
        e.estadoCivil = QStringLiteral("S");
        e.deficiente = QStringLiteral("N");
        e.titulares = 1;
        e.weeklyHours = 40;
        e.regime = 1;
        e.formaPag = QStringLiteral("T");
        ref.employees[{1, codigo}] = e;
        return ref.employees[{1, codigo}];
    }
    // The base salary is a fixed value under the transaction number that the employee's type calls
    // for, so a liberal professional needs trs 4 and a trainee 2.
    void salary(int codigo, double value, int trs = 1) { ref.fixedValues[{1, codigo, trs}] = A(value); }

    // Appends a movement and returns a reference into the vector. The next call may reallocate it,
    // so set further fields before adding another movement. The employee has to be registered
    // first, because the type is copied from the register; an unknown employee gets "E" and an
    // unknown transaction "A".
    Movement &move(std::vector<Movement> &into, int codigo, int trs, double horas, double dias, double valor,
                   double perc = 0, const char *flags = "SSSS")
    {
        Movement m;
        // The date is read at the time of the call. Changing settings.date afterwards leaves the
        // movement on the old date.
        m.dataProc = settings.date;
        m.estabel = 1;
        m.codigo = codigo;
        m.trsnro = trs;
        const Transaction *t = ref.transaction(trs);
        m.tipo = t ? t->tipo : QStringLiteral("A");
        // flags: social security, IRS, union, surtax
        m.caixa = QString(QLatin1Char(flags[0]));
        m.irs = QString(QLatin1Char(flags[1]));
        m.sindicato = QString(QLatin1Char(flags[2]));
        m.irsExtra = QString(QLatin1Char(flags[3]));
        m.seguro = QStringLiteral("N");
        m.horas = horas;
        m.dias = dias;
        m.valor = A(valor);
        m.perc = perc;
        m.processado = QStringLiteral("N");
        const Employee *e = ref.employee(1, codigo);
        m.tipoFunc = e ? e->tipoFunc : QStringLiteral("E");
        m.ano = QStringLiteral("2024");
        into.push_back(m);
        return into.back();
    }

    // Runs everything in memory over the movements given; returns the engine.
    std::unique_ptr<ReceiptEngine> run(const std::vector<Movement> &moves, std::deque<Receipt> existing = {})
    {
        auto e = std::make_unique<ReceiptEngine>(ref, settings, observer, report);
        e->movements() = moves;
        e->receipts() = std::move(existing);
        e->runAll();
        return e;
    }
    // Finds the first receipt of the employee. Throwing makes the test fail at once when the run
    // made no receipt, as there is nothing to refer to.
    static Receipt &receiptOf(ReceiptEngine &e, int codigo)
    {
        for (Receipt &r : e.receipts())
            if (r.funcnro == codigo)
                return r;
        throw std::runtime_error("no receipt");
    }
};

} // namespace

// The court-ordered 50 is kept apart from the ordinary deductions: descontos is 100 + 110 = 210,
// and the net is 1000 - 210 - 50 = 740.
TEST_F(EngineFixture, EndToEndFixedRateContributionAndSpecialDeduction)
{
    Employee &e = employee(1);
    e.fixedIrsRate = 10;
    salary(1, 1000);
    std::vector<Movement> mv;
    move(mv, 1, 1, 0, 0, 0, 0, "SSNN");
    move(mv, 1, 80, 0, 0, 50, 0, "NNNN");
    auto engine = run(mv);
    Receipt &r = receiptOf(*engine, 1);
    EXPECT_TRUE(r.isNew);
    EXPECT_TRUE(r.close);
    EXPECT_EQ(r.abonos, A(1000));
    EXPECT_EQ(r.valBruto, A(1000));
    EXPECT_EQ(r.irs, A(100));
    EXPECT_EQ(r.caixa, A(110));
    EXPECT_EQ(r.caixaIncid, A(1000));
    EXPECT_EQ(r.valOutDeduz, A(50));
    EXPECT_EQ(r.valFaltas, 0);
    EXPECT_EQ(r.descontos, A(210));
    EXPECT_EQ(r.valLiquido, A(740));
    ASSERT_EQ(r.lines.size(), 2u);
    const ReceiptLine &base = r.lines[0];
    EXPECT_EQ(base.valorBruto, A(1000));
    EXPECT_EQ(base.valorLiquido, A(1000 - 100 - 110)); // less its IRS share and its contribution
    EXPECT_EQ(base.valequip, A(1000));
    EXPECT_EQ(r.lines[1].desconto, A(50));
    // The equated value carries a sign: earnings count up and deductions count down.
    EXPECT_EQ(r.lines[1].valequip, A(-50));
    // The movements: processed, the base salary's days written back.
    EXPECT_TRUE(engine->movements()[0].processedNow);
    // Code 7 pays 30 calendar days, and that number replaces the 0 days the movement came with.
    EXPECT_EQ(engine->movements()[0].newDias, 30.0);
    EXPECT_TRUE(report.unfinished.empty());
    EXPECT_TRUE(shown.isEmpty());
}

// The premium depends on the total of absences, so it can only be valued after the other lines, in
// a second pass. Its amount then still has to enter the IRS and social security bases.
TEST_F(EngineFixture, TablesMealAllowanceOvertimeAbsencesAndSecondPass)
{
    // The table has rates for up to 5 dependants. Seven take the last one, 5 %.
    employee(2).dependentes = 7;
    salary(2, 1000);
    std::vector<Movement> mv;
    move(mv, 2, 1, 0, 0, 0);
    move(mv, 2, 20, 0, 22, 4.58);   // 100.76, 4.27 a day exempt
    move(mv, 2, 30, 10, 0, 0, 150); // 86.54 of overtime
    move(mv, 2, 40, 0, 2, 0);       // 66.67 of absences
    move(mv, 2, 60, 0, 0, 0, 10);   // 10 % of (1000 - 66.67)
    move(mv, 2, 70, 0, 3, 2);       // statistic 6.00
    auto engine = run(mv);
    Receipt &r = receiptOf(*engine, 2);
    ASSERT_EQ(r.lines.size(), 6u);
    EXPECT_EQ(r.line(60)->abono, A(93.33));
    // A statistic line gets its value of 3 x 2 but counts neither as earning nor as deduction, so
    // the totals below leave out the 6.00.
    EXPECT_EQ(r.line(70)->valorBruto, A(6));
    EXPECT_EQ(r.line(70)->abono, 0);
    EXPECT_EQ(r.line(70)->desconto, 0);
    EXPECT_EQ(r.line(70)->valequip, 0);
    EXPECT_EQ(r.line(20)->abono, A(100.76));
    // The exemption is per day: 4.27 x 22 = 93.94, which leaves 6.82 of the 100.76 subject.
    EXPECT_EQ(r.line(20)->valNSujeito, A(93.94));
    // Regular base: 1000 + 6.82 - 66.67 + 93.33 = 1033.48 at 5 % (7 dependants) = 51.674 -> 51;
    // overtime: 86.54 in the bracket of the salary, 5 % = 4.327 -> 4.
    EXPECT_EQ(r.irs, A(55));
    // The line's own share of IRS is 5 % of 1000, and its share of the contribution is 11 %.
    EXPECT_EQ(r.line(1)->valorLiquido, A(1000 - 50 - 110));
    // Social security: the same base plus the overtime = 1120.02 at 11 %.
    EXPECT_EQ(r.caixaIncid, A(1120.02));
    EXPECT_EQ(r.caixa, A(123.20));
    EXPECT_EQ(r.abonos, A(1000 + 100.76 + 86.54 + 93.33));
    // Absences are no part of abonos. They are taken off in valBruto, so the net below must not
    // subtract them again.
    EXPECT_EQ(r.valFaltas, A(66.67));
    EXPECT_EQ(r.valBruto, A(1000 + 100.76 + 86.54 + 93.33 - 66.67));
    EXPECT_EQ(r.valLiquido, r.valBruto - A(55) - A(123.20));
    EXPECT_TRUE(r.close);
}

// The adjustment of 50 lowers the regular withholding before the cut to whole euros. Overtime is
// withheld separately and would fall below zero if the 50 came off there too.
TEST_F(EngineFixture, IrsAdjustmentIsUsedOnce)
{
    employee(3);
    salary(3, 1000);
    std::vector<Movement> mv;
    move(mv, 3, 10, 0, 0, 1234.50, 0, "NSNN");
    move(mv, 3, 30, 10, 0, 0, 200, "NSNN"); // overtime 115.38
    move(mv, 3, 90, 0, 0, 50, 0, "NNNN");
    auto engine = run(mv);
    Receipt &r = receiptOf(*engine, 3);
    // Regular: 123.45 - 50.00 = 73.45 -> 73; overtime 11.538 -> 11, without the adjustment again.
    EXPECT_EQ(r.irs, A(73 + 11));
    // The adjustment line is no earning of the receipt.
    EXPECT_EQ(r.abonos, A(1234.50 + 115.38));
}

TEST_F(EngineFixture, HolidaySubsidyTakesTheBracketOfTheSalaryAndItsLineShare)
{
    employee(4);
    salary(4, 1000);
    ref.transactions[50].irsExempt = A(300);
    std::vector<Movement> mv;
    move(mv, 4, 50, 0, 0, 0, 0, "NSNS"); // 1000.00, subject 700.00
    // The date changes after the movement was built, so the movement's own date has to follow by
    // hand.
    settings.date = QDate(2024, 6, 30);
    mv[0].dataProc = settings.date;
    auto engine = run(mv);
    Receipt &r = receiptOf(*engine, 4);
    // The subject 700 would by itself fall in the 0 % bracket, whose upper limit is 700. The 10 %
    // comes from the bracket of the 1000 salary.
    EXPECT_EQ(r.irs, A(70));
    // The line share: rule T on the equated value (1000 above 300): 700 at 10 % = 70.
    EXPECT_EQ(r.lines[0].valorLiquido, A(630));
}

TEST_F(EngineFixture, LiberalProfessionalGetsVatAndOnlyTheRegularWithholding)
{
    Employee &e = employee(5, "L");
    e.regime = 2; // no employee contribution
    e.vatRate = 23;
    // The base salary is stored under 4, the liberal professional's transaction. The holiday
    // subsidy takes its 1000 from there.
    salary(5, 1000, 4);
    std::vector<Movement> mv;
    move(mv, 5, 4, 0, 0, 1000, 0, "NNNN");
    move(mv, 5, 50, 0, 0, 0, 0, "NSNN"); // a holiday subsidy: no withholding for "L"
    auto engine = run(mv);
    Receipt &r = receiptOf(*engine, 5);
    EXPECT_EQ(r.irs, 0);
    EXPECT_EQ(r.caixa, 0);
    EXPECT_EQ(r.valIva, A(460)); // 23 % of 2000.00
    // VAT is added to what is paid: 2000 + 460, with nothing withheld.
    EXPECT_EQ(r.valLiquido, A(2460));
    EXPECT_TRUE(r.close);
}

// The zero-rate IRS table and regime 2 keep other deductions out, so descontos is made of surtax
// and union dues alone.
TEST_F(EngineFixture, SurtaxBefore2018AndUnionDues)
{
    settings.date = QDate(2016, 3, 31);
    settings.workingYear = QStringLiteral("2016");
    ref.irsTables[1] = IrsTable{{1, 0, A(100000), {0, 0, 0, 0, 0, 0}}};
    Employee &e = employee(6);
    e.regime = 2;
    e.unionCode = 7;
    UnionDuesRule fixed;
    fixed.type = QStringLiteral("1");
    fixed.fixedDues = A(7.5);
    ref.unions[7] = fixed;
    salary(6, 1000);
    std::vector<Movement> mv;
    move(mv, 6, 10, 0, 0, 1000, 0, "NSSS");
    // A second line subject to union dues, here a statistic. The fixed 7.50 is still charged once
    // for the receipt and not for each line.
    move(mv, 6, 70, 0, 1, 1, 0, "NNSN");
    auto engine = run(mv);
    Receipt &r = receiptOf(*engine, 6);
    EXPECT_EQ(r.irsExtra, A(4.70)); // (1000 - 530) x 1 %
    EXPECT_EQ(r.sindicato, A(7.5));
    EXPECT_EQ(r.descontos, A(4.70 + 7.5));

    // No line subject to union dues: no dues.
    report = {};
    employee(8).unionCode = 7;
    salary(8, 1000);
    std::vector<Movement> other;
    move(other, 8, 10, 0, 0, 1000, 0, "NNNN");
    auto second = run(other);
    EXPECT_EQ(receiptOf(*second, 8).sindicato, 0);
}

// Each employee has a different gap. A missing salary still closes the receipt, a missing regime
// or transaction leaves it open, and a missing employee gives no receipt.
TEST_F(EngineFixture, MissingSalaryTransactionRegimeAndEmployeeKeepReceiptsOpen)
{
    employee(11);             // no base salary
    employee(12).regime = 99; // regime missing
    salary(12, 1000);
    employee(13);
    salary(13, 1000);
    std::vector<Movement> mv;
    move(mv, 11, 1, 0, 0, 0);
    move(mv, 12, 1, 0, 0, 0);
    move(mv, 13, 1, 0, 0, 0);
    move(mv, 13, 555, 0, 0, 10); // unknown transaction
    move(mv, 14, 1, 0, 0, 0);    // unknown employee
    auto engine = run(mv);

    Receipt &noSalary = receiptOf(*engine, 11);
    EXPECT_TRUE(noSalary.close); // the salary message, then a receipt of 0
    EXPECT_EQ(noSalary.lines[0].valorBruto, 0);
    EXPECT_TRUE(
        shown.contains(QStringLiteral("O Vencimento base de Funcionários não foi encontrado, ver parâmetros Gerais")));
    // The salary that was not found counts as 0, so the refusal of a salary under one euro follows
    // the first message.
    EXPECT_TRUE(shown.contains(QStringLiteral("Valor de Ordenado Inválido Func.Nº : 11 Ordenado : 0")));

    Receipt &noRegime = receiptOf(*engine, 12);
    EXPECT_FALSE(noRegime.close);
    EXPECT_EQ(noRegime.problems, QStringList{QStringLiteral("Regime de segurança social 99 inexistente")});

    Receipt &noTrans = receiptOf(*engine, 13);
    EXPECT_FALSE(noTrans.close);
    EXPECT_EQ(noTrans.lines.size(), 1u);
    // The movement is tied to the receipt but not marked processed, since it produced no line.
    EXPECT_TRUE(engine->movements()[3].stamped);
    EXPECT_FALSE(engine->movements()[3].processedNow);

    EXPECT_TRUE(shown.contains(QStringLiteral("Funcionario Inexistente ... : 14")));
    // Only the movement without a receipt is listed here. The open receipts of 12 and 13 are not.
    ASSERT_EQ(report.unfinished.size(), 1u);
    EXPECT_EQ(report.unfinished[0].codigo, 14);
    EXPECT_FALSE(engine->movements()[4].stamped);
    // Employees 11, 12 and 13 have a receipt, 14 has none.
    EXPECT_EQ(engine->receipts().size(), 3u);
}

// Employee 21 has a closed receipt and a late movement, while 22 has an open receipt whose
// movement was already processed. The run must refuse the first and recompute the second without
// counting anything twice.
TEST_F(EngineFixture, ClosedReceiptIsNotTouchedAndOpenOneIsComputedAfresh)
{
    Employee &e = employee(21);
    e.fixedIrsRate = 10;
    salary(21, 1000);
    employee(22).fixedIrsRate = 10;
    salary(22, 1000);

    std::deque<Receipt> existing(2);
    // These references point into existing, so they are used only until it is moved into run().
    Receipt &closed = existing[0];
    closed.recnro = 7;
    closed.data = settings.date;
    closed.estnro = 1;
    closed.funcnro = 21;
    closed.wasClosed = true;
    Receipt &open = existing[1];
    open.recnro = 8;
    open.data = settings.date;
    open.estnro = 1;
    open.funcnro = 22;
    open.tipoFunc = QStringLiteral("E");
    open.irs = A(100); // left by an interrupted run
    open.irsExtra = A(3);
    ReceiptLine l;
    l.trsnro = 1;
    l.tipo = QStringLiteral("A");
    l.calculo = 7;
    l.family = QStringLiteral("VB");
    l.caixa = l.irs = QStringLiteral("S");
    l.valorLiquido = A(790);
    open.lines.push_back(l);

    std::vector<Movement> mv;
    move(mv, 21, 10, 0, 0, 25); // added after the receipt closed
    Movement &done = move(mv, 22, 1, 0, 0, 0);
    // State "S" together with receipt number 8 marks the movement as already turned into the line
    // above, so it must not make a second line.
    done.processado = QStringLiteral("S");
    done.recnro = 8;
    auto engine = run(mv, std::move(existing));

    // The late movement stays unstamped and is reported with the number of the closed receipt that
    // blocks it.
    EXPECT_FALSE(engine->movements()[0].stamped);
    ASSERT_EQ(report.unfinished.size(), 1u);
    EXPECT_EQ(report.unfinished[0].recnro, 7);
    // The clerk is told where a receipt is annulled.
    EXPECT_TRUE(report.unfinished[0].reason.contains(
        QStringLiteral("\"D - Processamento\" > \"B - Process. Movimentos Automáticos\", \"Anular\"")))
        << report.unfinished[0].reason.toStdString();
    EXPECT_TRUE(receiptOf(*engine, 21).lines.empty());

    Receipt &again = receiptOf(*engine, 22);
    // The old 100 is cleared before the new 100 is set. Adding to it would give 200.
    EXPECT_EQ(again.irs, A(100));
    EXPECT_EQ(again.irsExtra, 0);
    // The shares are not taken from the stored 790 a second time, which would leave 580.
    EXPECT_EQ(again.lines[0].valorLiquido, A(790));
    EXPECT_EQ(again.valLiquido, A(790));
    EXPECT_TRUE(again.close);
    EXPECT_EQ(report.receiptsCreated, 0);
}

// The movements say trainee while the register says ordinary employee. The movements win, both for
// the receipt's type and for the salary.
TEST_F(EngineFixture, LinesTakeTheirQuantityUnitAndTheMovementsRemunerationType)
{
    employee(31);
    salary(31, 1000);
    ref.fixedValues[{1, 31, 2}] = A(600); // a trainee's base salary
    std::vector<Movement> mv;
    move(mv, 31, 1, 0, 0, 0);
    move(mv, 31, 10, 8, 2, 5);                  // hours and days: the days win
    move(mv, 31, 20, 0, 2.5, 4);                // code 4: whole days
    move(mv, 31, 30, 3, 0, 0, 100);             // hours only
    Movement &stat = move(mv, 31, 70, 0, 0, 0); // neither, and an empty state
    // An empty state is treated like "N": the movement is processed.
    stat.processado.clear();
    for (Movement &m : mv)
        m.tipoFunc = QStringLiteral("T"); // the movements were made while the employee was a trainee
    auto engine = run(mv);
    Receipt &r = receiptOf(*engine, 31);
    EXPECT_EQ(r.tipoFunc, QStringLiteral("T"));
    EXPECT_EQ(r.lines[0].valorBruto, A(600)); // the trainee's salary
    EXPECT_EQ(r.line(10)->qtd, 2);
    EXPECT_EQ(r.line(10)->unidade, QStringLiteral("Dias"));
    // Code 4 rounds 2.5 to 3 days before multiplying, so the value is 3 x 4 = 12. The rounded days
    // also go back to the movement.
    EXPECT_EQ(r.line(20)->qtd, 3);
    EXPECT_EQ(r.line(20)->unidade, QStringLiteral("Dias"));
    EXPECT_EQ(r.line(20)->abono, A(12));
    EXPECT_EQ(r.line(30)->qtd, 3);
    EXPECT_EQ(r.line(30)->unidade, QStringLiteral("Hrs"));
    EXPECT_EQ(r.line(70)->qtd, 0);
    EXPECT_TRUE(r.line(70)->unidade.isEmpty());
    EXPECT_EQ(r.line(70)->valorLiquido, 0); // subject to social security for 0
    EXPECT_TRUE(engine->movements()[4].processedNow);
    EXPECT_EQ(engine->movements()[2].newDias, 3.0);
}

// Missing-salary messages stand in for salary reads. The first pass looks the salary up once even
// when no line uses it, and code 13 makes the second pass look again.
TEST_F(EngineFixture, SecondPassReadsTheSalaryAgainOnlyWhenACodeNeedsIt)
{
    employee(41); // no base salary
    std::vector<Movement> plain;
    move(plain, 41, 10, 0, 0, 100);
    run(plain);
    const QString missing =
        QStringLiteral("O Vencimento base de Funcionários não foi encontrado, ver parâmetros Gerais");
    EXPECT_EQ(shown.count(missing), 1);

    // Without this the message of the first run would be counted in the second.
    shown.clear();
    std::vector<Movement> late;
    move(late, 41, 10, 0, 0, 100);
    move(late, 41, 60, 0, 0, 0, 10);
    run(late);
    EXPECT_EQ(shown.count(missing), 2);
}

// Receipt 3 has an employee but no lines and closes with zeros. Receipt 4 has a line but its
// employee is gone, so it stays open with a message and no tax.
TEST_F(EngineFixture, OpenReceiptsWithoutLinesOrWithoutEmployee)
{
    std::deque<Receipt> existing(2);
    existing[0].recnro = 3;
    existing[0].data = settings.date;
    existing[0].estnro = 1;
    existing[0].funcnro = 51;
    existing[0].tipoFunc = QStringLiteral("E");
    employee(51);
    // The line is added after this copy, so that only the second receipt has one.
    existing[1] = existing[0];
    existing[1].recnro = 4;
    existing[1].funcnro = 52; // no longer in the register
    ReceiptLine l;
    l.trsnro = 10;
    l.tipo = QStringLiteral("A");
    l.calculo = 1;
    existing[1].lines.push_back(l);
    std::vector<Movement> mv;
    move(mv, 52, 10, 0, 0, 100).processado = QStringLiteral("S");
    auto engine = run(mv, std::move(existing));

    Receipt &empty = receiptOf(*engine, 51);
    EXPECT_TRUE(empty.close);
    EXPECT_EQ(empty.valLiquido, 0);
    EXPECT_EQ(empty.abonos, 0);

    Receipt &orphan = receiptOf(*engine, 52);
    EXPECT_FALSE(orphan.close);
    EXPECT_EQ(orphan.irs, 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("RecMovimproc, Funcionário Inexistente : 52")));
}
