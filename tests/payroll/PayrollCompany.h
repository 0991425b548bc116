#pragma once

// A small company for the payroll tests: a new installation on the backend under test,
// raised to the program's schema version, with the reference rows the receipt run reads.

#include "data/Database.h"
#include "tests/support/TestEnv.h"

#include <QDate>

#include <memory>

namespace zz::test {

class PayrollCompany
{
public:
    PayrollCompany();

    Installation inst;
    std::unique_ptr<Database> company;

    static inline const QString kYear = QStringLiteral("2024");
    static constexpr int kOpenMonth = 3;
    static inline const QDate kDate = QDate(2024, 3, 31);

    // TRANS rows: number, type, calculation code, family, exempt amounts for IRS and social security.
    void addTransaction(int codigo, const char *tipo, int calculo, const char *family, double irsExempt = 0,
                        double ssExempt = 0);
    // An employee with a base salary (0: none) and the usual data.
    void addEmployee(int estabel, int codigo, double salary, double fixedIrsRate = 0, int regime = 1,
                     const char *tipoFunc = "E", int unionCode = 0);
    // A movement of the run's date, flags copied from TRANS.
    void addMovement(int estabel, int codigo, int trsnro, double horas, double dias, double valor, double perc = 0);

    int count(const QString &sql, const QVariantList &values = {});
};

} // namespace zz::test
