#pragma once

#include "reports/ReceiptSelection.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <QByteArray>
#include <QVariant>

#include <memory>
#include <vector>

namespace zz {
class Database;
}

// Movements per employee: the lines of the closed receipts of one establishment, a range of
// employees and processing dates inside one month, of the kinds asked for (earnings,
// deductions, statistics), employee by employee with each receipt's totals.
namespace zz::reports {

struct MovementsSelection
{
    QString year;             // working year
    int establishment = 1;
    int employee1 = 1, employee2 = 99999999;
    QDate firstDate, lastDate;
    bool earnings = true;     // lines of type "A"
    bool deductions = true;   // "D"
    bool statistics = true;   // "E"
    EmployeeClass kind = EmployeeClass::Employees;
};

inline const QString kMsgFuncInvalido = QStringLiteral("Código de Funcionário Inválido");
inline const QString kMsgLimiteFuncInvalido = QStringLiteral("Limite de Funcionários Inválido !!!");
inline const QString kMsgSimNao = QStringLiteral("Digite [Sim] ou [Não]");

// A whole number typed in an employee field, or nothing when empty or not a number.
bool readEmployeeNumber(const QString &text, int *number);

// The WHERE of the receipts the window lists (RECIBOMAS M) with its named parameters; the
// list is ordered by employee and date.
ReceiptFilter movementsFilter(const MovementsSelection &selection);

// The printable lines of the selection, one row per line, ordered by employee, date and
// receipt (lines by transaction), with what the report prints of the employee and the
// receipt's totals of its printable lines. A receipt without printable lines gives no row.
// Fields: FUNCNRO, RECNRO, TIPOFUNC, ESTABEL, NOME, CATEGORIA, TRSNRO, DESIGNACAO, QTD,
// UNIDADE, ABONO, DESCONTO, TOTABONO, TOTDESCONTO.
class MovementRows : public report::RowSource
{
public:
    MovementRows();
    int rowCount() const override { return static_cast<int>(m_lines.size()); }
    int fieldCount() const override { return static_cast<int>(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.at(field); }
    QVariant value(int row, int field) const override;

private:
    friend std::unique_ptr<MovementRows> movementRows(Database &company, const MovementsSelection &selection);

    // Held as read, each value made when the report asks for it: a row of variants per
    // line would cost more to build than the layout takes to read. Kept small (no text or
    // buffer of its own per receipt or line), as it lives while the pages are laid out.
    struct Receipt
    {
        int employee = 0;
        int recnro = 0;
        int who = -1;            // the employee's entry, -1 when gone from the register
        int kind = -1;           // TIPOFUNC, index in m_texts
        int date = 0;            // DATA's place among the selection's dates, for the order
        qint64 earnings = 0, deductions = 0;   // cents
    };
    struct Person
    {
        QString name;
        QString category;
    };
    // Plain numbers only, so that growing and sorting the lines moves bytes.
    struct Line
    {
        int receipt = 0;                  // index in m_receipts
        int trsnro = 0;
        int designation = -1, unit = -1;  // index in m_texts, -1 for null
        double qtd = 0, abono = 0, desconto = 0;
    };
    QString textAt(int index) const { return index < 0 ? QString() : m_texts[static_cast<std::size_t>(index)]; }
    QStringList m_fields;
    QVariant m_establishment;   // printed for a known employee
    std::vector<Person> m_people;
    std::vector<Receipt> m_receipts;
    std::vector<Line> m_lines;
    std::vector<QString> m_texts;   // each text once
};

std::unique_ptr<MovementRows> movementRows(Database &company, const MovementsSelection &selection);

} // namespace zz::reports
