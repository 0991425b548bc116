#pragma once

// Closed receipts as the receipt windows show and emit them, as values: the consult's
// selection and its checks, a receipt and its lines, the day boxes of a line, the layout
// the parameters name, the print rows of an emission, what an emission prints and the
// hourly wage a receipt shows.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace zz::payroll {

// The selection of the consult: dates, establishments and employees, all inclusive.
struct ReceiptDateSelection
{
    QDate from;
    QDate to;
    int estabelFrom = 0;
    int estabelTo = 0;
    int codigoFrom = 0;
    int codigoTo = 0;
};

// The checks of the consult's date fields, each the message as the system words it, or
// empty when the value is good.
QString checkConsultYear(const QDate &date, const QString &workingYear); // "Ano Inválido"
QString checkConsultDates(const QDate &from, const QDate &to);           // end before start

// A RECIBOMAS row.
struct ClosedReceipt
{
    int recnro = 0;
    QDate data;
    int estnro = 0;
    int funcnro = 0;
    double caixa = 0;
    double irs = 0;
    double sindicato = 0;
    double abonos = 0;
    double descontos = 0;
    double valBruto = 0;
    double valLiquido = 0;
    int mes = 0;
    QString ano;
    double valFaltas = 0;
    double caixaIncid = 0;
    QString tipoFunc;
    double valIva = 0;
    double valOutDeduz = 0;
    double irsExtra = 0;
};

// A RECIBODET row.
struct ClosedReceiptLine
{
    int recnro = 0;
    int trsnro = 0;
    QString tipo;
    double abono = 0;
    double desconto = 0;
    QString caixa;
    QString irs;
    QString sindicato;
    QString designacao;
    double qtd = 0;
    QString unidade;
};

// The 31 day boxes of a receipt line from RECMOVIMDET: the hours of a day, then its days
// when not 0 (days win), as plain Portuguese numbers; days without a row stay empty.
struct DayRecord
{
    int dia = 0;
    double horas = 0;
    double dias = 0;
};
std::array<QString, 31> dayBoxTexts(const std::vector<DayRecord> &days);

// The receipt layout PARGER.MODRECIBO names, by text comparison: at or below "1" (the
// empty text included) portrait, "2" landscape, "3" continuous paper, anything else none.
enum class ReceiptLayout { None, Portrait, Landscape, Continuous };
ReceiptLayout receiptLayoutFor(const QString &modRecibo);

// The year's emission parameters: MODRECIBO and the non-empty copy captions RECIBOVIA1..8
// in order (first 15 characters each).
struct EmissionParameters
{
    QString modRecibo;
    QStringList captions;
    QString pathFoto;
    int vencBase = 0;    // "E" and any other type
    int estagio = 0;     // "T"
    int vencEstrg = 0;   // "N"
    int vencBaseLib = 0; // "L"
};

// The user's print rows (RECIBOIMPR).
struct PrintRow
{
    int docnro = 0;
    QString via;
};
// The print rows of an emission: one per receipt and caption (first 15 characters, an empty
// or repeated one skipped), a liberal professional's receipt ("L") only when `liberals`, a
// receipt without number never; in the order of the receipts, then of the captions.
std::vector<PrintRow> printRowsFor(const std::vector<ClosedReceipt> &receipts, const QStringList &captions,
                                   bool liberals);
// Print rows in receipt-number order, a receipt's captions in the order given (one not
// given after them, by text).
std::vector<PrintRow> orderedPrintRows(std::vector<PrintRow> rows, const QStringList &captions);

// Everything an emission prints for the user's print rows, each table read once.
struct ReceiptEmployee
{
    int estabel = 0;
    int codigo = 0;
    QString nome;
    QString contrib;
    int categoria = 0;
    QString nomeFoto;
    QString beneficiario;
    QString tipoFunc;
    double horasSemana = 0;
};
struct ReceiptEstablishment
{
    QString nif;
    QString seguradora;
    QString apolice;
};
struct ReceiptTransaction
{
    QString designacao;
    QString recibo;
    int calculo = 0;
};
struct EmissionData
{
    EmissionParameters parameters;
    std::vector<PrintRow> rows;
    std::map<int, ClosedReceipt> receipts;                    // by RECNRO
    std::map<int, std::vector<ClosedReceiptLine>> lines;      // by RECNRO, in TRSNRO order
    std::map<std::pair<int, int>, ReceiptEmployee> employees; // by (ESTABEL, CODIGO)
    std::map<std::tuple<int, int, int>, double> fixedValues;  // FUNCFIXAS by (ESTABEL, CODIGO, TRSNRO)
    std::map<std::pair<int, int>, double> unitValues;         // RECMOVIM.VALOR by (RECNRO, TRSNRO), code 4
    std::map<int, ReceiptEstablishment> establishments;       // by CODIGO
    std::map<int, QString> categories;                        // by CODIGO
    std::map<int, ReceiptTransaction> transactions;           // by CODIGO
    bool companyFound = false;                                // the session's company in EMPRESAS
};
// The employee of a receipt as the consult shows it: the FUNC row, its establishment's
// insurer and policy (found is false without the establishment) and its category name.
struct ReceiptEmployeeView
{
    bool found = false;
    ReceiptEmployee employee;
    bool establishmentFound = false;
    ReceiptEstablishment establishment;
    QString category;
};

// The hourly wage of a receipt: the base salary (VENCBASELIB for a liberal professional
// "L", VENCBASE for every other type) x 12 / (weekly hours x 52), 0 without weekly hours.
// A missing salary or one below 1 gives 0 and the message to show.
struct HourlyWage
{
    double value = 0;
    QString message;
};
HourlyWage hourlyWage(const EmissionData &data, const ClosedReceipt &receipt);

} // namespace zz::payroll
