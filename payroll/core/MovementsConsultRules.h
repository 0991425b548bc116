#pragma once

// The movements consult as values: its selection and the checks of its ranges, an
// employee of the list, the keys the listing joins its lines and day bands by, and the
// day band of a movement.

#include "payroll/core/MovementRules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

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

// The smallest ranges of establishments and employees that hold every employee of a list
// (not empty): one read of the movements serves the whole list.
struct EmployeeBounds
{
    int estabel1 = 0;
    int estabel2 = 0;
    int codigo1 = 0;
    int codigo2 = 0;
};
EmployeeBounds employeeBounds(const QList<ConsultEmployee> &employees);

// The listing's keys: MOVKEY "yyyy-MM-dd|estabel|codigo|trsnro" (dateText the ISO date,
// made in one piece: the listing makes one a line) and EMPKEY "estabel|codigo".
QString movementKeyText(const QString &dateText, int estabel, int codigo, int trsnro);
QString movementKeyText(const MovementKey &k);
QString employeeKeyText(int estabel, int codigo);

// The day band of a movement: its caption and the text of each day's cell (index 0 is
// day 1). The caption is "Horas" when the first day row has hours, else "Dias"; a cell
// shows the day's hours, or its days when it has any (the days win); plain numbers.
struct DayBand
{
    QString caption;
    DayCells cells;
};
DayBand dayBand(const QList<DayRow> &rows);

} // namespace zz::payroll
