#pragma once

// The movements consult: the active employees of a selection (ranges and patterns), the
// movements of each in a date range with their day rows, and the rows of the movements
// listing. The window and the report only show what these return.

#include "payroll/store/MovementsStore.h"
#include "platform/report/RowSource.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

struct MovementSelection
{
    QDate date1;
    QDate date2;
    int estabel1 = 1;
    int estabel2 = 999999999;
    int codigo1 = 1;
    int codigo2 = 999999999;
    // Patterns of the database's matching ("%" any text, "_" one character).
    QString tipoFunc = QStringLiteral("%");
    QString sitEmpr = QStringLiteral("%"); // against FUNC.ACTUAL
    QString estadoCivil = QStringLiteral("%");
    QString sexo = QStringLiteral("%");
    QString nome = QStringLiteral("%");      // against the short name FUNC.SIGLA
    QString catProf = QStringLiteral("%");   // against the category's designation
    QString profissao = QStringLiteral("%"); // against the profession's designation
    bool byName = false;                     // order by NOME, else by CODIGO
    bool detail = false;                     // the listing prints the day band
};

// An emptied pattern is "%"; type, activity, marital status and sex are upper case.
MovementSelection normalised(MovementSelection s);

// The checks of the ranges, each the message as the system words it, or empty.
QString checkMovementDates(const QDate &first, const QDate &second);
QString checkEstablishmentLimits(int first, int last);
QString checkEmployeeLimits(int first, int last);

struct ConsultEmployee
{
    int estabel = 0;
    int codigo = 0;
    QString nome;
    QString sigla;
    QString tipoFunc;
    QString actual;
    QString estadoCivil;
    QString sexo;
    QString catProf; // the category's designation
    QString profiss; // the profession's designation
    QString nomeFoto;
};

// The active employees of the selection (normalised here), each once. A missing value
// compares as empty text, so "%" lets every employee through; the category and
// profession patterns restrict the list the same way.
QList<ConsultEmployee> consultEmployees(Database &company, const MovementSelection &selection);

// The day band of a movement: its caption and the text of each day's cell (index 0 is
// day 1). The caption is "Horas" when the first day row has hours, else "Dias"; a cell
// shows the day's hours, or its days when it has any (the days win); plain numbers.
struct DayBand
{
    QString caption;
    std::array<QString, 31> cells;
};
DayBand dayBand(const QList<DayRow> &rows);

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

// The rows the movements listing prints, read in two queries (the movements of the
// ranges and, with the day band, their day rows) for the employees of the list in its
// order; an employee without movements in the range has no lines.
// Day rows (with the day band only, one per movement that has day rows): MOVKEY, CAPTION,
// D01 to D31.
struct MovementListing
{
    MovementLines movements;
    report::VectorRowSource days;
};
MovementListing buildMovementListing(Database &company, const MovementSelection &selection,
                                     const QList<ConsultEmployee> &employees);

} // namespace zz::payroll
