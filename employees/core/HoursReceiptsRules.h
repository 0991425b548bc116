// The monthly receipts of the bank of hours on values: their messages, the
// month and year of a run, a receipt's sums of its lines, the progress of a run
// and the employees left out.
#pragma once

#include "employees/core/HoursBankRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zz::employees {

inline const QString kMsgInsiraAno = QStringLiteral("Insira o Ano ...");
inline const QString kMsgInsiraMes = QStringLiteral("Insira o Mês ...");
inline const QString kMsgMesInvalido = QStringLiteral(" Mês Inválido ...");
inline const QString kMsgLimiteEstabel = QStringLiteral("Limite de Estabelecimentos Inválido !!!");
inline const QString kMsgSemIdentificacao = QStringLiteral("Ainda não parametrizou a Identificação da Empresa");
inline const QString kMsgEmissaoRecibosConfirma = QStringLiteral("Emissão de Recibos !!! Confirma ?");
inline const QString kMsgJaTemRecibo = QStringLiteral("Estes funcionários já têm recibo neste mês e ficaram de "
                                                      "fora (anule-os primeiro) :");

struct HoursReceiptRange : EmployeeRange
{
    int year = 0;
    int month = 0;
};

// The last day of the month, from the calendar.
QDate hoursMonthEnd(int year, int month);
// The year typed: four digits; nothing otherwise.
std::optional<int> hoursReceiptYear(const QString &text);

// The refusal of a run's month and year; empty when both are valid.
QString hoursMonthMessage(const HoursReceiptRange &range);

// Progress of a run, 0 to 100.
using HoursProgress = std::function<void(int percent)>;

// The share of the rows read, 0 to 100.
int hoursProgressPercent(qint64 read, qint64 total);

struct HoursGeneration
{
    int receipts = 0;    // receipts written
    int firstNumber = 0; // RECNRO of the first, 0 when none
    QStringList skipped; // employees left out: they have a receipt of that month end
};

// A receipt's sums: the hours as typed of its credits (ABONOS) and of its
// debits (DESCONTOS).
struct HoursReceiptSums
{
    double credit = 0;
    double debit = 0;
    void add(const QString &tipo, double nhoras) { (tipo == QLatin1String("D") ? debit : credit) += nhoras; }
};

// An employee left out, as the clerk is told.
QString skippedHoursEmployee(int estabel, int codigo, const QString &nome);

} // namespace zz::employees
