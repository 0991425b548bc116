// TSALFPR039B "Emissão de Recibos Banco de Horas": the bank-of-hours receipts of a printing
// run, a copy per print row of the user, two copies side by side on A4 landscape.
#pragma once

#include "data/Letterhead.h"
#include "platform/report/PageModel.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <map>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

struct HoursReceiptLine
{
    QDate data;
    QString tipo;
    QString designacao;
    double nhoras = 0;
};

struct HoursReceiptDoc
{
    int recnro = 0;
    QDate data;
    int estnro = 0;
    int funcnro = 0;
    double abonos = 0, descontos = 0, saldo = 0;
    bool employeeFound = false;
    int estabel = 0;
    QString nome, contrib, beneficiario, nomeFoto;
    bool establishmentFound = false;
    QString seguradora, apolice, categoria;
    std::vector<HoursReceiptLine> lines;
};

struct HoursPrintCopy
{
    int recnro = 0;
    QString via;
};

// What the report reads: the user's print rows in print order, their receipts with
// lines, employee and establishment, and whether the session company is registered.
struct HoursPrintData
{
    std::vector<HoursPrintCopy> copies;
    std::map<int, HoursReceiptDoc> receipts;
    bool companyFound = false;
    QString pathFoto;
};

// The current user's print rows, ordered by receipt and, within it, by the order of the
// captions (each receipt's copies together).
HoursPrintData loadHoursPrintData(Database &company, const QString &util, int empNro, const QStringList &captions,
                                  const QString &pathFoto);

// The copies laid out; no copies, no pages. `photos`: the session's ImprimeFotografia.
report::PageModel layoutHoursReceipts(const HoursPrintData &data, const std::vector<LetterheadParams> &letterhead,
                                      bool photos);

} // namespace zz::employees

namespace zz {

class HoursReceiptReport : public QObject
{
    Q_OBJECT
public:
    explicit HoursReceiptReport(QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(QStringLiteral("TSALFPR039B"));
    }
};

} // namespace zz
