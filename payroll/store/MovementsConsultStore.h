#pragma once

// The movements consult's reads: the active employees of a selection (ranges and
// patterns) and the movements of the list's ranges as typed listing lines. The listing is
// built by jobs/MovementsConsult; the selection and its checks are in core.

#include "payroll/core/MovementsConsultRules.h"
#include "payroll/store/MovementsStore.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The active employees of the selection (normalised here), each once. A missing value
// compares as empty text, so "%" lets every employee through; the category and
// profession patterns restrict the list the same way.
QList<ConsultEmployee> consultEmployees(Database &company, const MovementSelection &selection);

// The movement lines of the listing, kept typed: each employee's texts once, each line's
// values as read, a value made when the layout asks for it (no row of variants kept).
// Fields: the employee's ESTABEL, CODIGO, NOME, TIPOFUNC, PROFISS, CATPROF and EMPKEY, the
// movement's MOVKEY, DATAPROC, TRSNRO, DESCRED, CALCULO, SUBALIM, TIPO, TIPMOV, CAIXA, IRS,
// SINDICATO, HORAS, DIAS, PERC, QTD, VALOR and MAPCXADIAS.
class MovementLines : public report::RowSource
{
public:
    struct Employee
    {
        int estabel = 0;
        int codigo = 0;
        QString nome, tipoFunc, profiss, catProf;
        QString key; // EMPKEY: "estabel|codigo"
    };
    // A line's texts are indexes in the listing's texts: codes and descriptions repeat.
    struct Line
    {
        QString key; // MOVKEY: "yyyy-MM-dd|estabel|codigo|trsnro"
        QDate date;
        int trsnro = 0;
        int calculo = 0;
        int subAlim = 0;
        int mapCxaDias = 0;
        int descred = 0, tipo = 0, tipMov = 0, caixa = 0, irs = 0, sindicato = 0;
        double horas = 0, dias = 0, perc = 0, qtd = 0, valor = 0;
    };

    // Each returns the index the rows refer to.
    int addEmployee(Employee e);
    int addLine(Line line);
    // A row of the listing: the line with its employee.
    void addRow(int line, int employee) { m_rows.emplace_back(line, employee); }
    // The texts the lines' indexes point at.
    void setTexts(std::vector<QString> texts) { m_texts = std::move(texts); }

    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override;

private:
    // Lines kept in blocks that never move: a listing's size is known only once read.
    static constexpr int kBlock = 4096;
    const Line &line(int i) const
    {
        return m_blocks[static_cast<std::size_t>(i / kBlock)][static_cast<std::size_t>(i % kBlock)];
    }

    std::vector<Employee> m_employees;
    std::vector<std::vector<Line>> m_blocks;
    int m_lines = 0;
    std::vector<QString> m_texts;
    std::vector<std::pair<int, int>> m_rows; // line, employee
};

// The movements of the dates in the list's bounds as lines of `lines` (its texts set), by
// establishment, employee, date and transaction, read natively; each employee's run of
// lines (first, past the last) by employeeRunKey.
using EmployeeRuns = QHash<quint64, std::pair<int, int>>;
inline quint64 employeeRunKey(int estabel, int codigo)
{
    return (static_cast<quint64>(static_cast<quint32>(estabel)) << 32) | static_cast<quint32>(codigo);
}
EmployeeRuns readMovementLines(Database &company, const QDate &first, const QDate &second, const EmployeeBounds &bounds,
                               MovementLines &lines);

} // namespace zz::payroll
