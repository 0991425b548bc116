#pragma once

// The statements of the insurer remuneration file: the regimes and the year's base salary it
// reads, the company name it prints, and the user's MAPASEGR2 rows it replaces.
#include "legalmaps/core/InsurerFileRules.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace zz {
class Database;
class PgCopy;
} // namespace zz

namespace zz::legalmaps {

// The company name of the file: PATHARQUIVO of the company when set, else its name.
QString insurerCompanyName(Database &company, int companyNumber);

namespace insurer {

// Every social security regime by code, with its two percentages added.
std::vector<Regime> readRegimes(Database &company);
// VENCBASE of the year's parameters: the base salary's transaction.
int baseSalaryTransaction(Database &company, const QString &year);

// The texts of a worker's rows as the engines take them, made once per employee (an
// employee's rows lie together in the file's order) and kept until the rows are written.
struct WorkerTexts
{
    explicit WorkerTexts(const Worker *w)
        : person(w)
        , worker(w->number.toUtf8())
        , name(w->name.toUtf8())
        , birthYear(QByteArray::number(w->birth.year()).rightJustified(4, '0'))
        , birthMonth(QByteArray::number(w->birth.month()).rightJustified(2, '0'))
        , birthDay(QByteArray::number(w->birth.day()).rightJustified(2, '0'))
        , profession(w->profession.toUtf8())
    {
    }
    const Worker *person;
    QByteArray worker, name, birthYear, birthMonth, birthDay, profession;
};

// What every MAPASEGR2 row of a run writes, as the engines take it.
class WorkerRowTexts
{
public:
    WorkerRowTexts(const QString &user, const QString &employer, const QString &estCode, const QString &year,
                   const QString &month)
        : user(user)
        , employer(employer)
        , estCode(estCode)
        , year(year)
        , month(month)
        , userText(user.toUtf8())
        , employerText(employer.toUtf8())
        , estText(estCode.toUtf8())
        , yearText(year.toUtf8())
        , monthText(month.toUtf8())
    {
    }
    const QByteArray &sign(const WorkerRow *w) const { return w->sign == QLatin1Char('-') ? minus : zero; }
    const QByteArray &nature(const QString &nature)
    {
        for (const auto &[text, bytes] : m_natures)
            if (text == nature)
                return bytes;
        return m_natures.emplace_back(nature, nature.toUtf8()).second;
    }
    // Made once per worker: a worker's rows come together.
    const WorkerTexts &of(const WorkerRow *w)
    {
        if (m_texts.empty() || m_texts.back().person != w->person)
            m_texts.emplace_back(w->person);
        return m_texts.back();
    }

    const QString user, employer, estCode, year, month;
    const QByteArray userText, employerText, estText, yearText, monthText;
    const QByteArray r2 = QByteArrayLiteral("R2"), minus = QByteArrayLiteral("-"), zero = QByteArrayLiteral("0");

private:
    std::deque<std::pair<QString, QByteArray>> m_natures;
    std::deque<WorkerTexts> m_texts;
};

// The user's MAPASEGR2 rows replaced on SQLite inside the caller's transaction, fifty rows to
// a statement.
void replaceWorkerRows(Database &db, WorkerRowTexts &t, const std::vector<const WorkerRow *> &rows);

// The user's MAPASEGR2 rows replaced on PostgreSQL inside the caller's transaction, taken a
// worker at a time as the run makes them: the server stores them while the month is read.
class WorkerRowCopy
{
public:
    WorkerRowCopy(Database &db, WorkerRowTexts &texts);
    ~WorkerRowCopy();
    void add(const WorkerRow *w);
    // Waits for the server to store what it was sent; throws DbError.
    void finish();

private:
    WorkerRowTexts &m_texts;
    std::unique_ptr<PgCopy> m_copy; // abandoned (and the transaction with it) unless finished
};

} // namespace insurer
} // namespace zz::legalmaps
