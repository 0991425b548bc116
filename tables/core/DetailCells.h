#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The fixed rows under a reference-table row (the brackets of an IRS table, the seven days of
// a shift) as the grid shows them: their columns, the text of a stored value in a cell, and
// the cells read back into values to write.
namespace zz::tables {

enum class CellKind {
    Number,  // a plain number ("12,5"); empty is 0
    DayTime, // "hh:mm" within a day; empty is 00:00
    Flag,    // "S" or "N"
};

struct DetailColumn
{
    QString field; // "VALOR1"
    QString title; // column caption above the cells
    CellKind kind = CellKind::Number;
    QString editName; // "Edit_P1_HorIni": the cell of row n is editName + n; empty: "Cell_<field>_n"
    // A number cell's own rule: why the typed number cannot be kept, or empty with `value`
    // brought to what is kept; none: any number.
    std::function<QString(double &value)> check = nullptr;
};

struct DetailLayout
{
    QString table;  // "IRSDET"; keyed by (CODIGO, DETAIL)
    QString header; // "IRSMAS": the row the rows are written under, keyed by CODIGO
    // The header in words, "%1" its code ("A tabela de IRS %1"): what a refusal names as gone.
    QString headerName;
    int rows = 0; // DETAIL 1..rows
    std::vector<DetailColumn> columns;
    QStringList rowNames; // a row in messages ("SEG"); empty: its number
    // The values a new row gets besides CODIGO and DETAIL (column -> value); the columns
    // of the grid not named here are written 0 (numbers) or left null.
    std::function<QVariantMap(int detail)> created;
    // What a cell shows for a new row before anything is stored (CleanIrsDet/CleanTurnosDet).
    std::function<QString(int detail, int column)> blank;
};

// Cell texts, one QStringList (one text per column) per grid row.
using DetailCells = std::vector<QStringList>;

// A stored time as "hh:mm" (hours past 24 for durations); "00:00" for null.
QString timeText(const QVariant &stored);
// "hh:mm" (or "h:mm") to the stored value, 30/12/1899 plus the time; empty (or the blank
// input mask) reads as 00:00. Invalid: minutes over 59, or hours over 23 unless `duration`.
QVariant parseTime(const QString &text, bool duration, bool *ok);
// A plain number as shown and read back ("12,5"; "." is taken as the decimal point too; no
// grouping, exponent or words, as every typed number); empty is 0.
double parseNumber(const QString &text, bool *ok);

// The text a stored value shows in a cell of that kind.
QString cellText(CellKind kind, const QVariant &stored);

// Blank cells of every row.
DetailCells blankCells(const DetailLayout &layout);

// Why a grid may not be written: the row and column of the first bad cell and the message.
struct CellProblem
{
    int row = -1;
    int column = -1;
    QString message;
    bool isNull() const { return row < 0; }
};
// The cells that stored values show.
DetailCells storedCells(const DetailLayout &layout, const std::vector<QVariantList> &stored);

// Converts every cell; the first cell that does not convert is the problem. A cell still
// showing its stored value (`stored`: the rows the cells were filled from) is that value,
// unchecked: what the clerk did not touch is written as it is stored.
CellProblem convertCells(const DetailLayout &layout, const DetailCells &cells, std::vector<QVariantList> *values,
                         const std::vector<QVariantList> &stored = {});

} // namespace zz::tables
