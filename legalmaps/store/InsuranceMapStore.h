#pragma once

#include "data/BulkSql.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The insurance map of a month: for one establishment and its policy, each closed receipt's
// permanent remuneration, other earnings and days worked, kept in the user's rows of
// SEGUROMAS, SEGURODET and SEGUROIMPR (one print row per copy caption of the year).
namespace zz::legalmaps {

// The establishment of the map and of the insurer file, as checked before either runs.
struct InsuranceEstablishment
{
    int code = 0;
    QString typed; // the number as typed
    QString name, address, postalCode, postalName, insurer;
    QString insurerCode; // COD_SEGURADORA
    QString policy;      // APOLICE, first 20 characters
    QString nif;
    QString employerNumber; // BENEFICIARIO
};

// The establishment checks in the form's order; the message of the first that fails, or
// an empty string with `out` filled.
QString checkInsuranceEstablishment(Database &company, const QString &typed, InsuranceEstablishment *out);

struct InsuranceRequest
{
    QString user;
    QString year;  // working year, "2024"
    int month = 0; // 1..12
    int establishment = 0;
};

// What the map and the file read of the month: the closed receipts of the establishment
// (liberal professionals left out) and their lines, by one ordered query each.
struct InsuranceLine
{
    int trans = 0;
    QString tipo, family, unit; // the line's own copies (RECIBODET.TIPO, AGRUPATRANS, UNIDADE)
    double qtd = 0;
    double abono = 0;
    double desconto = 0;
    int caixaDays = 0; // MAPCXADIAS
};

struct InsuranceReceipt
{
    int number = 0;
    int employee = 0;
    std::vector<InsuranceLine> lines; // by transaction
};

std::vector<InsuranceReceipt> readInsuranceReceipts(Database &company, const InsuranceRequest &request);

// The same in two steps, for a run that takes the lines as they come: the receipts without
// their lines, and the query of the lines (by receipt number and transaction, each row's
// receipt number first) with its values.
std::vector<InsuranceReceipt> readInsuranceReceiptHeads(Database &company, const InsuranceRequest &request);
struct InsuranceLinesQuery
{
    QString sql;
    QVariantList values;
};
InsuranceLinesQuery insuranceLinesQuery(const InsuranceRequest &request);

// A line from a row of that query, whatever reads it (its texts made once each).
class InsuranceLineReader
{
public:
    template <class Row>
    InsuranceLine operator()(const Row &q)
    {
        return {q.intValue(1),    m_tipo(q.utf8(2)), m_family(q.utf8(3)), m_unit(q.utf8(4)),
                q.doubleValue(5), q.doubleValue(6),  q.doubleValue(7),    q.intValue(8)};
    }

private:
    SharedTexts m_tipo{true}, m_family{true}, m_unit{true};
};

// The reference rows both runs look up, read once.
struct InsuranceEmployee
{
    QString name;
    QDate birth; // invalid when not recorded
    QVariant category, situation, profession;
    double weeklyHours = 0;
    int weeklyDays = 0;
    QString tipoFunc, mapaSeguro, socialSecurity;
    int regime = 0; // CXAPREV
};

struct InsuranceTransaction
{
    QString tipo;
    int calculo = 0;
    QString mapSeguro;
    int column = 0; // COLMAPSEGURO
    QString nature; // NATREM
};

struct InsuranceSituation
{
    QString designation;
    bool active = true; // ACTIVIDADE other than "N"
};

struct InsuranceReferences
{
    QHash<int, InsuranceEmployee> employees; // of the establishment
    QHash<int, InsuranceSituation> situations;
    QHash<int, QString> categories;
    QHash<int, QString> professions; // CODPROFISS
    QHash<int, InsuranceTransaction> transactions;

    static InsuranceReferences read(Database &company, int establishment);
    // The row of a nullable code, or end().
    template <class T>
    static typename QHash<int, T>::const_iterator find(const QHash<int, T> &table, const QVariant &code)
    {
        return code.isNull() ? table.cend() : table.constFind(code.toInt());
    }
};

struct InsuranceMapRow
{
    int detail = 0; // the receipt's number in the run, from 1
    int employee = 0;
    QString name;
    QDate birth;
    QString category;
    int days = 30;
    qint64 column1Cents = 0; // permanent remuneration
    qint64 column2Cents = 0; // commissions, bonuses and other payments
    QString observation;
};

// Adds the user key to the map's and the file's work tables on an older database.
void ensureInsuranceTables(Database &company);

// The captions the map prints, one SEGUROIMPR row each: PARGER's of the year, each once.
QStringList readInsuranceCopies(Database &company, const QString &year);

// The user's rows of SEGUROMAS, SEGURODET and SEGUROIMPR replaced by the map's, in one
// transaction.
void replaceInsuranceMapRows(Database &company, const QString &user, const InsuranceRequest &request,
                             const QString &policy, qint64 totalCents, const std::vector<InsuranceMapRow> &rows,
                             const QStringList &copies);

} // namespace zz::legalmaps
