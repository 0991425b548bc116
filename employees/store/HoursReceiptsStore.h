// The monthly receipts of the bank of hours (RECMAS_BNCHORAS, RECDET_BNCHORAS): one receipt
// per employee and month end with a line per movement, their annulment, and the per-user
// print rows (BNCHORAS_IMPR) of a printing run. Generation and annulment are one
// transaction each, numbered under the receipts table's write lock.
#pragma once

#include "data/Letterhead.h"
#include "employees/store/HoursBankStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

inline const QString kMsgInsiraAno = QStringLiteral("Insira o Ano ...");
inline const QString kMsgInsiraMes = QStringLiteral("Insira o Mês ...");
inline const QString kMsgMesInvalido = QStringLiteral(" Mês Inválido ...");
inline const QString kMsgLimiteEstabel = QStringLiteral("Limite de Estabelecimentos Inválido !!!");
inline const QString kMsgSemIdentificacao = QStringLiteral("Ainda não parametrizou a Identificação da Empresa");
inline const QString kMsgEmissaoRecibosConfirma = QStringLiteral("Emissão de Recibos !!! Confirma ?");
inline const QString kMsgJaTemRecibo =
    QStringLiteral("Estes funcionários já têm recibo neste mês e ficaram de fora (anule-os primeiro) :");

struct HoursReceiptRange : EmployeeRange
{
    int year = 0;
    int month = 0;
};

// The last day of the month, from the calendar.
QDate hoursMonthEnd(int year, int month);
// The year typed: four digits; nothing otherwise.
std::optional<int> hoursReceiptYear(const QString &text);

// Progress of a run, 0 to 100.
using HoursProgress = std::function<void(int percent)>;

struct HoursGeneration
{
    int receipts = 0;    // receipts written
    int firstNumber = 0; // RECNRO of the first, 0 when none
    QStringList skipped; // employees left out: they have a receipt of that month end
};

// A database whose receipt tables came before a day could hold a debit and a credit gets
// the line key (RECNRO, DATA, TIPO), its lines kept, and the one-receipt-per-month-end
// index when its receipts allow it. Does nothing on a database that has them.
void ensureHoursReceiptKeys(Database &company);

// GeraRecibos: a receipt per employee of the ranges with movements in the month.
HoursGeneration GeraRecibos(Database &company, const HoursReceiptRange &range, const HoursProgress &progress = {});
// AnulaRecibos: deletes the month end's receipts of the ranges with their lines; the count.
int AnulaRecibos(Database &company, const HoursReceiptRange &range, const HoursProgress &progress = {});

// The receipts a printing run selects, by number: the month end's within the ranges, only
// the unprinted ones unless `reprint`.
QList<int> hoursReceiptsToPrint(Database &company, const HoursReceiptRange &range, bool reprint);
// CreateReciboPaisagem for each receipt: a print row per non-empty caption, in caption
// order, after the user's former rows are gone. The rows written.
int writeHoursPrintRows(Database &company, const QString &util, const QList<int> &receipts,
                        const QStringList &captions);
void deleteHoursPrintRows(Database &company, const QString &util);
// PRINTE "S" on the receipts.
void markHoursReceiptsPrinted(Database &company, const QList<int> &receipts);

} // namespace zz::employees
