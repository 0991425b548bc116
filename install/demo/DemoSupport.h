#pragma once

// What the parts of the demo share: the program's three connections, the install day and
// a few helpers for the rows the windows would type.

#include "install/demo/Demo.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::demo {

struct DemoEmployee
{
    int estabel = 0;
    int codigo = 0;
    const char *nome = "";
    const char *tipoFunc = "E";    // E employee, T trainee, N non-resident, L liberal
    const char *estadoCivil = "S"; // S single, C married, V widowed, D divorced
    int titulares = 1;
    int dependentes = 0;
    const char *deficiente = "N";
    double salary = 0;
    const char *formaPag = "T"; // T transfer, C cheque, D cash
    int sindicato = 0;
    const char *contract = "1"; // TIPOCONTRACTO: 1 permanent, 2 fixed term
    const char *sexo = "F";
    int categoria = 1;
    const char *ccusto = "101010";
    const char *postal = "1100-148";
    const char *morada = "";
    int nacional = 1;
};

struct DemoContext
{
    const InstallOptions &options;
    const DemoFiles &files;
    Database &general;
    Database &standard;
    Database &company;
    QDate today;

    QString year() const { return QString::number(today.year()); }
    int openMonth() const { return today.month(); }
    // A day of the demo's year as the database keeps dates.
    QDateTime day(int month, int d) const { return QDateTime(QDate(today.year(), month, d), QTime(0, 0)); }
};

// Where the general parameters send this month's social security and PS2 files: beside the
// months already sent (SegSocial/) and the SEPA messages (Interfaces/). The columns hold 30
// and 20 characters, hence the short drive forms, which map onto the root folder.
inline const QString kDemoSocialSecurityFile = QStringLiteral("X:\\SegSocial\\SegSocial.Txt");
inline const QString kDemoPs2File = QStringLiteral("\\Interfaces\\PS2.TXT");

// The company's employees, in establishment and number order.
const std::vector<DemoEmployee> &demoEmployees();

// Check digits: a taxpayer number from its first eight digits, a bank account number
// (NIB) from its first nineteen.
QString taxNumber(const QString &eight);
QString bankAccount(const QString &nineteen);

// The demo's calendar of a year: every day as the calendar window generates it, the fixed
// national holidays that fall on weekdays marked "FR".
void writeDemoCalendar(Database &company, int year);

// The parts, in the order the demo writes them.
void writeReferenceTables(DemoContext &c);
void writeIrsTables(DemoContext &c);
void writeIdentification(DemoContext &c);
void writeEmployees(DemoContext &c);
void writeClockData(DemoContext &c);
void writeMonths(DemoContext &c);
void writeRecords(DemoContext &c);

} // namespace zz::demo
