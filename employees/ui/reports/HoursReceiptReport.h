// TSALFPR039B "Emissão de Recibos Banco de Horas": the bank-of-hours receipts of a printing
// run, a copy per print row of the user, two copies side by side on A4 landscape.
#pragma once

#include "data/Letterhead.h"
#include "employees/store/HoursReceiptsStore.h"
#include "platform/report/PageModel.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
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

// PrintReciboPaisagem: selects the receipts, writes the user's print rows, lays the copies
// out and hands them to `show` (the preview), which tells whether they were printed or
// saved; only then are the receipts marked printed. The print rows go in any case.
struct HoursPrintRun
{
    int receipts = 0;
    int copies = 0;
    bool delivered = false;
};
struct HoursPrintRequest
{
    HoursReceiptRange range;
    bool reprint = false;
    QString util;
    int empNro = 0;
    QStringList captions; // RECIBOVIA1 .. RECIBOVIA8
    QString pathFoto;
    std::vector<LetterheadParams> letterhead;
    bool photos = false; // the session's ImprimeFotografia
};
HoursPrintRun PrintReciboPaisagem(Database &company, const HoursPrintRequest &request,
                                  const std::function<bool(const report::PageModel &)> &show);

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
