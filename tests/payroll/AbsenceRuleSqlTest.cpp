/*
 * Checks that the SQL expressions built for an absence variant give the same hours as the C++
 * classify. Each employee gets one receipt with the same lines; for each variant and hour class
 * the database sums the matching lines by employee, and the test adds up classify's totals for the
 * same lines with that employee's week. The expected hours come from classify itself, so a rule
 * changed in only one of the two forms shows here as a mismatch.
 */
#include "payroll/core/AbsenceRule.h"

#include "tests/support/TestEnv.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <vector>

using namespace zz::payroll::absence;

namespace {

// The last three values are only placeholders in the SQL test, which replaces them with the
// employee's week and the receipt's working days before it calls classify.
Line line(const char *tipo, const char *family, int calculo, double qtd, const char *unit, int diasUteis = 22,
          double horasSemana = 40, int diasSemana = 5)
{
    return Line{QString::fromLatin1(tipo),
                QString::fromLatin1(family),
                calculo,
                qtd,
                QString::fromLatin1(unit),
                diasUteis,
                horasSemana,
                diasSemana};
}

} // namespace

// The SQL form run by the database gives what the C++ rule gives, line by line.
TEST(AbsenceRule, SqlFormEqualsTheRule)
{
    zz::test::Installation inst;
    auto db = inst.company();
    struct Employee
    {
        int codigo;
        double horas;
        int dias;
    };
    // Employee 3 has no week days and employee 4 no weekly hours, so the two forms must also agree
    // where hours per day cannot come from a plain division.
    const std::vector<Employee> employees = {{1, 40, 5}, {2, 40, 6}, {3, 40, 0}, {4, 0, 5}};
    for (const Employee &e : employees)
        db->exec(QStringLiteral(
                     "INSERT INTO FUNC (ESTABEL, CODIGO, NOME, HORASSEMANA, DIASSEMANA) VALUES (1, ?, 'F', ?, ?)"),
                 {e.codigo, e.horas, e.dias});
    const std::vector<Line> lines = {
        line("D", "FJ", 4, 2, "Dias"),  line("D", "FI", 2, 3.5, "Hrs"), line("D", "FI", 14, 0, ""),
        line("D", "FJ", 14, 1, "Dias"), line("A", "EX", 5, 1, ""),      line("A", "EX", 2, 3, "Hrs"),
        line("E", "FJ", 4, 1, "Dias"),  line("D", "FI", 1, 9, "Hrs"),   line("A", "HN", 2, 4, "Hrs"),
        line("D", "FJ", 23, 2, "Dias"), line("D", "EX", 2, 3, "Hrs"),   line("E", "FI", 2, 3, "Hrs"),
    };
    int rec = 0;
    for (const Employee &e : employees) {
        ++rec;
        db->exec(
            QStringLiteral(
                "INSERT INTO RECIBOMAS (RECNRO, ESTNRO, FUNCNRO, ANO, MES, DIASUTEIS) VALUES (?, 1, ?, '2024', 3, 21)"),
            {rec, e.codigo});
        int trs = 0;
        for (const Line &l : lines)
            db->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, AGRUPATRANS, CALCULO, QTD, UNIDADE) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {rec, ++trs, l.tipo, l.family, l.calculo, l.qtd, l.unidade});
    }
    const std::vector<const Variant *> variants = {&kAnnualAbsence, &kHoursWorked};
    const std::vector<HourClass> classes = {HourClass::JustifiedUnpaid, HourClass::UnjustifiedUnpaid,
                                            HourClass::JustifiedPaid, HourClass::Overtime};
    for (const Variant *v : variants) {
        const QString h = sqlHoursPerDay(v->hourRule, QStringLiteral("F.HORASSEMANA"), QStringLiteral("F.DIASSEMANA"));
        const QString hours =
            sqlLineHours(*v, {QStringLiteral("D.CALCULO"), QStringLiteral("D.QTD"), QStringLiteral("M.DIASUTEIS")}, h);
        for (HourClass hc : classes) {
            const QString cond = sqlClassCondition(*v, {hc}, QStringLiteral("D.TIPO"), QStringLiteral("D.AGRUPATRANS"));
            QSqlQuery q = db->query(QStringLiteral("SELECT F.CODIGO, SUM(%1) FROM RECIBOMAS M "
                                                   "JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                                                   "JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                                                   "WHERE %2 GROUP BY F.CODIGO ORDER BY F.CODIGO")
                                        .arg(hours, cond));
            // An employee without a line of the class has no group, hence no entry here.
            std::map<int, double> got;
            while (q.next())
                got[q.value(0).toInt()] = q.value(1).toDouble();
            for (const Employee &e : employees) {
                double expected = 0;
                // Tells a class with no lines from one whose lines add up to 0 hours; only the
                // second must give a row in SQL.
                bool any = false;
                for (Line l : lines) {
                    // The receipts are stored with 21 working days while line() defaults to 22. l
                    // is a copy, so the shared lines stay as they are for the next employee.
                    l.diasUteis = 21;
                    l.horasSemana = e.horas;
                    l.diasSemana = e.dias;
                    const Hours r = classify(*v, l);
                    if (r.hourClass == hc) {
                        expected += r.total();
                        any = true;
                    }
                }
                SCOPED_TRACE(QStringLiteral("%1 class %2 employee %3")
                                 .arg(QLatin1String(v->name))
                                 .arg(int(hc))
                                 .arg(e.codigo)
                                 .toStdString());
                // This count must come before got[e.codigo] below, because operator[] adds a
                // missing key with 0 and the employee would then seem to have a row.
                EXPECT_EQ(got.count(e.codigo) == 1, any);
                EXPECT_NEAR(got[e.codigo], expected, 1e-9);
            }
        }
    }
}
