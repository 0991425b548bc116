#pragma once

// The month's movements (RECMOVIM) and their per-day rows (RECMOVIMDET): the one place
// that writes a movement, whatever brings it in (the entry window, the day register, the
// sheet import, the automatic movements, the time clocks). A movement carries copies of
// its transaction's type and flags and of the employee's remuneration type, because the
// receipt run reads them from the movement: an empty type or flag silently computes 0.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSqlQuery;

namespace zz {
class Database;
} // namespace zz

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
std::optional<TransInfo> readTransaction(Database &company, int codigo);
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
std::optional<EmployeeInfo> readEmployee(Database &company, int estabel, int codigo);

// The checks an employee passes before a movement is taken for him, in order: he exists
// (with an establishment given), is no liberal professional, has a situation that exists
// and is not inactive, and has no change waiting for approval. Returns the first failure's
// message, or empty; `out` receives the employee when he exists.
QString checkEmployee(Database &company, std::optional<int> estabel, int codigo, EmployeeInfo *out = nullptr);

// Hours of a working day: weekly hours over weekly days; 0 when either is 0.
double hoursPerDay(const EmployeeInfo &e);

// Employees for the look-up dialogs (not dismissed): establishment, number, name,
// remuneration type; by name, the name first.
QList<QStringList> activeEmployeeLookupRows(Database &company, bool byName);
// Transactions for the look-up dialogs: number, designation, type, code. families:
// only those families (empty: all).
QList<QStringList> transactionLookupRows(Database &company, const QStringList &families = {});

// ---- Movements ----------------------------------------------------------------------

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

std::optional<MovementRow> readMovement(Database &company, const MovementKey &key);
// The employee's movements of the date, by transaction.
QList<MovementRow> employeeMovements(Database &company, const QDate &date, int estabel, int codigo);

// An employee's movements from the first to the second date, by date and transaction;
// none when the second date is before the first.
QList<MovementRow> movementsInRange(Database &company, const QDate &first, const QDate &second, int estabel,
                                    int codigo);
// The movements of the dates and ranges, by establishment, employee, date and transaction.
QList<MovementRow> movementsOfRanges(Database &company, const QDate &first, const QDate &second, int estabel1,
                                     int estabel2, int codigo1, int codigo2);

// The PERC a store writes for a code of the percentage rule: the typed percentage when
// above 0, the transaction's when 0; a negative one keeps `previous`.
double storedPerc(double typed, double transPerc, double previous);

// A new movement of `tipMov`, unprocessed, of the date's month, with the copies of the
// transaction and the employee and 0 in every number not given.
MovementRow newMovement(const MovementKey &key, const TransInfo &t, const QString &tipoFunc, const QString &ano,
                        const QString &tipMov = QStringLiteral("M"));

// Inserts a movement whole (a new key); part of the caller's transaction if one is open.
void insertMovement(Database &company, const MovementRow &m);

// New movements inserted in bulk, part of the caller's open transaction: one statement
// prepared on SQLite's handle, one COPY on PostgreSQL. Nothing else may run on the
// connection meanwhile.
void insertMovements(Database &company, const std::vector<MovementRow> &rows);

// The same insert prepared once, for runs that write many movements.
class MovementInserter
{
public:
    explicit MovementInserter(Database &company);
    ~MovementInserter();
    MovementInserter(const MovementInserter &) = delete;
    MovementInserter &operator=(const MovementInserter &) = delete;
    void insert(const MovementRow &m);

private:
    Database &m_company;
    std::unique_ptr<QSqlQuery> m_insert;
};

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

// Stores the entry's movement: a new one as manual of the working year, an existing one
// changed in place keeping its origin, state, month and receipt. The copies of the
// transaction and the employee are taken again on each store. A processed movement is
// refused (zz::Error with its message). Returns the row as stored.
MovementRow storeEntry(Database &company, const MovementKey &key, const EntryValues &v, const QString &workingYear);

// Deletes a movement with its day rows, in one transaction; a processed one is refused
// (zz::Error with its message). False when there was no such movement.
bool deleteMovement(Database &company, const MovementKey &key);

// ---- Runs that write many movements ---------------------------------------------------

// Every transaction, by number (an import reads them once).
QHash<int, TransInfo> readTransactions(Database &company);

// The movements of a date in one establishment, every origin and state.
QList<MovementRow> dateMovements(Database &company, const QDate &date, int estabel);

// The statements of a run that writes many movements, prepared once; part of the
// caller's transaction.
class MovementWriter
{
public:
    explicit MovementWriter(Database &company);
    ~MovementWriter();
    MovementWriter(const MovementWriter &) = delete;
    MovementWriter &operator=(const MovementWriter &) = delete;

    // A new movement, whole.
    void insert(const MovementRow &m);
    // Adds hours, meal days and social security days to a movement that exists; its
    // other columns stay. False when there is no such movement.
    bool add(const MovementKey &key, double horas, int subAlim, int mapCxaDias);

private:
    struct Statements;
    Database &m_company;
    std::unique_ptr<Statements> m_st;
};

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
QList<DayRow> dayRows(Database &company, const MovementKey &key);
// The day rows of every movement of the dates and ranges, by movement, then by day.
QList<std::pair<MovementKey, DayRow>> dayRowsOfRanges(Database &company, const QDate &first, const QDate &second,
                                                      int estabel1, int estabel2, int codigo1, int codigo2);

struct DaySums
{
    double horas = 0;
    double dias = 0;
    double perc = 0;
    double qtd = 0;
};
DaySums daySums(Database &company, const MovementKey &key);

// The limits of the number typed for a day: no more than the hours of a day for an hours
// code, no more than 1 for a days code (code 21 is both). The message, or empty.
QString checkDayNumber(int calculo, double number, double hoursPerDay);

// Writes one day: its row (inserted or overwritten) with the number in the columns of the
// code. A number of 0 writes nothing and returns false.
bool writeDay(Database &company, const MovementKey &key, int dia, const QString &descred, int calculo, double number);
bool deleteDay(Database &company, const MovementKey &key, int dia);

// The day's type in the company calendar of the year ("TB", "FS", ...); nullopt when the
// calendar has no such day.
std::optional<QString> calendarDayType(Database &company, const QDate &day, const QString &workingYear);

// Code 14: every working day ("TB") of the movement's month in the calendar of the year
// gets a row with the day's hours, in one transaction. Returns the days written.
int fillWorkingDays(Database &company, const MovementKey &key, const QString &descred, double hoursPerDay,
                    const QString &workingYear);

} // namespace zz::payroll
