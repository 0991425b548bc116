#pragma once

// A month's movement as values: the calculation codes, the copies a movement takes of its
// transaction and its employee, the checks an employee and a day's number pass, and the
// columns one number typed for a day fills.

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace zz::payroll {

// ---- Calculation codes --------------------------------------------------------------

// What a calculation code asks for: the value fields of the entry and the columns one
// number typed for a day fills.
struct CalcCode
{
    int code = 0;
    QString caption;    // what the entry shows beside the transaction
    bool horas = false; // value fields of the entry
    bool dias = false;
    bool perc = false;
    bool qtd = false;
    bool valor = false;
    bool percRule = false; // PERC: the typed percentage, or TRANS.PERC when none
    // Day register: the columns the day's number fills, and its caption.
    bool dayHoras = false;
    bool dayDias = false;
    bool dayPerc = false;
    bool dayQtd = false;
    bool dayValor = false;
    QString dayCaption;
};

// The code's row; nullptr outside 1..24.
const CalcCode *calcCode(int code);
// Every code, 1 to 24.
const std::array<CalcCode, 24> &calcCodes();

// ---- Reference rows -------------------------------------------------------------------

struct TransInfo
{
    int codigo = 0;
    QString designacao;
    QString descred;
    QString tipo;
    int calculo = 0;
    double perc = 0;
    double valFixo = 0;
    QString agrupaTrans;
    QString natRem;
    QString mapCxaSn;
    QString seguroSn;
    QString irsSn;
    QString sindicatoSn;
    QString irsExtra;
    QString subAlim;
    QString detDias;
};
// "Abono", "Desconto", "Estatística" or "".
QString typeWord(const QString &tipo);

struct EmployeeInfo
{
    int estabel = 0;
    int codigo = 0;
    QString nome;
    QString tipoFunc;
    int sitEmpresa = 0;
    QString aprovado;
    double horasSemana = 0;
    int diasSemana = 0;
    QString nomeFoto;
};

// The employee's situation in the company (SITEMPR): its activity ("D" is inactive) and name.
struct EmployeeSituation
{
    QString actividade;
    QString designacao;
};

// The checks an employee passes before a movement is taken for him, in order: he exists,
// is no liberal professional, has a situation that exists and is not inactive, and has no
// change waiting for approval. The first failure's message, or empty. The situation is
// looked at only for an employee who is no liberal professional.
QString employeeRefusal(const std::optional<EmployeeInfo> &employee, const std::optional<EmployeeSituation> &situation);
// True when the check needs the employee's situation to decide.
bool needsSituation(const EmployeeInfo &employee);

// Hours of a working day: weekly hours over weekly days; 0 when either is 0.
double hoursPerDay(const EmployeeInfo &e);

// ---- Movements ----------------------------------------------------------------------

// The largest numbers a movement takes, as the entry's fields hold them: six digits for the
// hours, days, percentage, quantity and map days, eleven for the value. What an import reads
// beyond them is a typo, refused rather than paid.
inline constexpr int kQuantityDigits = 6;
inline constexpr int kValueDigits = 11;
inline constexpr double kMaxQuantity = 999999;
inline constexpr double kMaxValue = 99999999999;
// True when `value` is a number no further from 0 than `limit` (NaN and infinities are not).
inline bool withinLimit(double value, double limit) { return value <= limit && value >= -limit; }

struct MovementKey
{
    QDate date;
    int estabel = 0;
    int codigo = 0;
    int trsnro = 0;
};

struct MovementRow
{
    MovementKey key;
    QString descred;
    QString tipo;
    int calculo = 0;
    QString caixa;
    QString seguro;
    QString irs;
    QString sindicato;
    double horas = 0;
    double dias = 0;
    double valor = 0;
    double perc = 0;
    double qtd = 0;
    int mes = 0;
    QString processado;
    int recnro = 0;
    QString tipMov;
    int mapCxaDias = 0;
    QString mapCxaObserv;
    QString tipoFunc;
    int subAlim = 0;
    int diasUteis = 0;
    QString irsExtra;
    double valEquip = 0;
    QString ano;

    // Only "S" is processed; "N", empty or anything else is not.
    bool processed() const { return processado == QLatin1String("S"); }
};

inline const QString kMsgNaoPodeAlterar = QStringLiteral("Não Pode Alterar o Movimento, Anule o Processamento");
inline const QString kMsgNaoPodeEliminar = QStringLiteral("Não Pode Eliminar o Movimento, Anule o Processamento");
// A save of a movement that a colleague deleted while the save waited for it.
inline const QString kMsgMovimentoEliminadoNoutroPosto =
    QStringLiteral("O movimento foi eliminado noutro posto; não foi gravado nada");
// A run that writes movements for employees it read at its start finds one deleted (or
// renumbered) at another workstation meanwhile: his movements are left out, the others written.
inline const QString kMsgFuncionarioEliminado =
    QStringLiteral("Funcionário eliminado noutro posto durante o processamento: os seus movimentos não foram gravados");
// The register by working days of a month the company calendar does not hold: nothing filled.
inline const QString kMsgSemCalendarioAno =
    QStringLiteral("Não existe o Calendário de %1: os dias úteis não foram preenchidos");
inline const QString kMsgSemCalendarioMes =
    QStringLiteral("O Calendário de %2 não tem os dias de %1: os dias úteis não foram preenchidos");
// A run that writes many movements finds them being written at another workstation (an
// import, the automatic movements): nothing is written.
inline const QString kMsgMovimentosNoutroPosto =
    QStringLiteral("Os movimentos estão a ser gravados noutro posto; não foi gravado nada, tente de novo dentro de "
                   "momentos");

// The PERC a store writes for a code of the percentage rule: the typed percentage when
// above 0, the transaction's when 0; a negative one keeps `previous`.
double storedPerc(double typed, double transPerc, double previous);

// The copies of the transaction and the employee every store takes again.
void copyReference(MovementRow &m, const TransInfo &t, const QString &tipoFunc);

// A new movement of `tipMov`, unprocessed, of the date's month, with the copies of the
// transaction and the employee and 0 in every number not given.
MovementRow newMovement(const MovementKey &key, const TransInfo &t, const QString &tipoFunc, const QString &ano,
                        const QString &tipMov = QStringLiteral("M"));

// What the entry window stores.
struct EntryValues
{
    QString ano;
    int mapCxaDias = 0;
    int subAlim = 0;
    double horas = 0;
    double dias = 0;
    double perc = 0;
    double qtd = 0;
    double valor = 0;
};

// The entry's values on a movement (new or as stored): the copies taken again, the year
// typed or the working year, the numbers as typed and the percentage by its rule.
void applyEntry(MovementRow &m, const TransInfo &t, const QString &tipoFunc, const EntryValues &v,
                const QString &workingYear);

// ---- Day rows -----------------------------------------------------------------------

struct DayRow
{
    int dia = 0;
    QString descred;
    double horas = 0;
    double dias = 0;
    double perc = 0;
    double qtd = 0;
    double valor = 0;
};

struct DaySums
{
    double horas = 0;
    double dias = 0;
    double perc = 0;
    double qtd = 0;
};

// The limits of the number typed for a day: no more than the hours of a day for an hours
// code, no more than 1 for a days code (code 21 is both). The message, or empty.
QString checkDayNumber(int calculo, double number, double hoursPerDay);

// The cells of a movement's days (index 0 is day 1): a day's hours, then its days when
// not 0 (the days win), as plain numbers; a day outside 1..31 has no cell and a day of
// neither leaves its cell as it was.
using DayCells = std::array<QString, 31>;
void setDayCell(DayCells &cells, int dia, double horas, double dias);

// The day's row for a number typed: the number in the columns of the code, 0 elsewhere
// (every column 0 outside the codes).
DayRow dayRowFor(int calculo, double number);

} // namespace zz::payroll
