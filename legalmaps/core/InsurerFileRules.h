#pragma once

// The values of the insurer remuneration file: its name, its zero-filled fields and the
// rows a run gathers per worker before they go to the file and to MAPASEGR2.
#include <QChar>
#include <QDate>
#include <QString>

namespace zz::legalmaps {

// "<insurer code 4><policy 20><month 2><year 2>.eur".
QString insurerFileName(const QString &insurerCode, const QString &policy, int month, const QString &year);

namespace insurer {

// A value cut to `width` and filled with zeros on its left.
QString zeroFilled(const QString &value, int width);

struct Regime
{
    int code = 0;
    double rate = 0; // employer's and employee's percentages together
};

// What an employee's R2 lines take from the employee's record.
struct Worker
{
    int employee = 0;
    QString number; // NISSPS
    QString name;
    QDate birth;
    QString profession;
    size_t rank = 0; // of number among the run's workers
};

// One R2 line: a worker's lines of one nature and sign within a regime.
struct WorkerRow
{
    int regime = 0;
    double rate = 0;
    const Worker *person = nullptr;
    QString nature;
    QChar sign; // '-' deductions, '0' otherwise
    qint64 cents = 0;
    qint64 tenthsOfDays = 0;
    quint64 order = 0; // where first met in the month's order, to keep it among equal worker numbers
};

} // namespace insurer
} // namespace zz::legalmaps
