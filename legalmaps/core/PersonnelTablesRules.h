#pragma once

// The rules of the personnel tables on the values read: what an October receipt line adds to
// its employee's row (amounts in cents, hours whole), the contact page of the file and the
// values its records hold.
#include "platform/FixedWidthFile.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace zz::legalmaps {

struct PersonnelRow
{
    int establishment = 0;
    int detail = 0; // order of the employee's first counted receipt
    int employee = 0;
    QString name;
    std::array<double, 6> values{}; // VALORCOL1..6 at two decimals; 5 and 6 stay 0 with four columns
    double paidHours = 0;           // HORAS1, whole hours
    double overtimeHours = 0;       // HORAS2, whole hours
    double weeklyHours = 0;         // HORASSEM
};

struct PersonnelTables
{
    // The first failure with the system's message; when set, nothing was written.
    QString failure;
    std::vector<int> establishments; // ascending
    std::vector<PersonnelRow> rows;  // in ESTABEL, DETAIL order
    bool complete() const { return failure.isEmpty(); }
};

using PersonnelProgress = std::function<void(int percent)>;

// The contact page of the file (record 00).
struct PersonnelContact
{
    QString contact;
    QString phone1;
    QString phone2;
    QString fax;
    QString email;
};

// The producer texts of record 00.
QString personnelProducer();
QString personnelApplication();
QString personnelApplicationVersion();

// The first thing wrong on the contact page, with the system's message; empty when it can
// be written.
QString personnelContactProblem(const PersonnelContact &contact);

namespace personnel {

// ---------------------------------------------------------------- the rebuild

struct TransCode
{
    bool earning = false;   // type "A"
    bool deduction = false; // type "D"
    bool exempt = false;    // type "E": counted in no column
    bool overtime = false;  // family "EX"
    bool absence = false;   // family "FJ" or "FI"
    bool basePay = false;   // family "VB"
    int calculation = 0;
    int column = 0;
};
// A transaction from its type and family as stored, trimmed.
TransCode transCodeOf(const QString &type, const QString &family, int calculation, int column);

struct Employee
{
    QString name;
    double weeklyHours = 0;
    std::optional<int> situation;
    std::optional<int> category;
};

enum class Unit : quint8 { Other, Hours, Days };

struct Line
{
    int trans = 0;
    double abono = 0;
    double desconto = 0;
    double qtd = 0;
    Unit unit = Unit::Other;
};

struct Receipt
{
    int recnro = 0;
    int establishment = 0;
    int employee = 0;
};

using Key = std::pair<int, int>; // (ESTABEL, FUNCNRO)

// The first character of a stored text, trimmed and in upper case.
QString firstChar(const QString &v);
// A stored text trimmed, read as bytes: ASCII (codes, units) trimmed as they stand, anything
// else through QString so that every kind of blank is trimmed alike.
QString trimmedText(QByteArrayView bytes);
// "Hrs" and "Dias" as stored.
Unit unitOf(QByteArrayView bytes);

// The rows being summed, one per (establishment, employee): amounts in cents and hours whole,
// so that no float drifts.
class Sums
{
public:
    // The employee's row, made with `detail` when it is the first one.
    void addEmployee(const Key &key, int detail, const Employee &e) { rowOf(key, detail, e); }
    // What one line of the employee's receipt adds: nothing of calculation 23 (not even the
    // row), no amount of an exempt one; the hours of overtime, absences and base pay at
    // `workingDays` of the month; its amount in its column when within `columns`.
    void addLine(const Key &key, int detail, const Employee &e, const TransCode &t, const Line &l, double workingDays,
                 int columns);
    // The rows in ESTABEL, DETAIL order.
    std::vector<PersonnelRow> rows() const;

private:
    struct Sum
    {
        int detail = 0;
        QString name;
        double weeklyHours = 0;
        std::array<qint64, 6> cents{};
        qint64 paid = 0;
        qint64 overtime = 0;
    };
    Sum &rowOf(const Key &key, int detail, const Employee &e);
    std::map<Key, Sum> m_sums;
};

// ---------------------------------------------------------------- the file

// A telephone or fax of the contact page: digits, 0 when empty; nullopt when not a number.
std::optional<qint64> phoneNumber(const QString &text);
QString notANumber(const QString &text);

// An amount of kind C: its cents when above zero, else 0.
double positive(double value);
// A whole number stored as float (a percentage, a count); fractions are refused by the writer.
double wholeOrZero(const QVariant &v);
// A date that may be empty: zeros then.
FixedRecord &optionalYearMonth(FixedRecord &r, const char *field, const QDate &d);
FixedRecord &optionalYearMonthDay(FixedRecord &r, const char *field, const QDate &d);

// Rows and employees are kept small (fresh memory costs more than the reads): their texts
// live in one buffer.
class TextPool
{
public:
    struct Text
    {
        qsizetype at = 0;
        qsizetype size = 0;
    };
    Text keep(QStringView v)
    {
        const Text t{m_texts.size(), v.size()};
        m_texts.append(v);
        return t;
    }
    // Valid once every text is kept: the buffer does not move any more.
    QString textOf(Text t) const { return QString::fromRawData(m_texts.constData() + t.at, t.size); }

private:
    QString m_texts;
};

// An employee's part of a record, looked up in the code tables.
struct FileEmployee
{
    QDate birth, admission, promotion;
    // CATPROF, CODPROFISS, HABILITACOES, NACIONALIDADE, SITPROFISSAO; null from the first missing on
    std::array<const QString *, 5> codes{};
    qsizetype codeProblem = -1; // the first code without its table row: its message in codeProblems
    TextPool::Text law, contract, regime, beneficiario;
    bool male = false;
};

// A row of QUADPESSOALDET as the file takes it.
struct FileRow
{
    int establishment = 0;
    int detail = 0;
    int employee = 0;
    TextPool::Text name;
    std::array<double, 4> values{};
    double paid = 0;
    double overtime = 0;
    double weekly = 0;
    const FileEmployee *found = nullptr; // the employee; null when not found
};

// The file's order; the employee number only breaks a tie the rebuild never makes.
void sortForFile(std::vector<FileRow> &rows);

struct EstablishmentData
{
    int code = 0;
    int position = 0;
    QString name, morada1, morada2, postal, zone, phone, fax, email, anexo1, beneficiario, cae;
    QVariant people, agreement, crss;
    QDate agreementDate, agreementStart;
};

} // namespace personnel
} // namespace zz::legalmaps
