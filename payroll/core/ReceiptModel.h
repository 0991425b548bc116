#pragma once

// The rows the receipt run works on, held in memory for the whole run: the reference
// data read once, the movements of the run and the receipts with their lines.

#include "payroll/core/ReferenceRules.h"
#include "payroll/core/RunMoney.h"
#include "payroll/core/Withholding.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zz::payroll {

// TRANS, as the run reads it.
struct Transaction
{
    int codigo = 0;
    QString descred;
    QString designacao;
    QString tipo; // "A", "D", "E"
    int calculo = 0;
    QString family;         // AGRUPATRANS
    Amount irsExempt = 0;   // IRS_VAL
    Amount ssExempt = 0;    // MAPCXA_VAL
    Amount unionExempt = 0; // SINDICATO_VAL
    QString retensao;
};

// FUNC, the columns of the run.
struct Employee
{
    int estabel = 0;
    int codigo = 0;
    QString nome;
    QString tipoFunc;
    QString estadoCivil;
    QString deficiente;
    QString formaPag;
    double weeklyHours = 0;
    int dependentes = 0;
    int titulares = 0;
    int regime = 0;    // CXAPREV
    int unionCode = 0; // SINDICATO
    int banco = 0;
    double fixedIrsRate = 0; // TAXFIXIRS
    double vatRate = 0;      // TAXAIVA
};

// The base-salary transactions and the minimum wage of the working year (PARGER).
struct YearParameters
{
    int ultMes = 0;
    int vencBase = 0;    // "E"
    int estagio = 0;     // "T"
    int vencEstrg = 0;   // "N"
    int vencBaseLib = 0; // "L"
    Amount salarioMinimo = 0;
    std::array<int, 12> diasUteis{};
};

using EmployeeKey = std::pair<int, int>; // (establishment, employee)

// Everything the run reads once.
struct ReferenceData
{
    YearParameters parameters;
    std::unordered_map<int, Transaction> transactions;
    std::map<EmployeeKey, Employee> employees;
    // FUNCFIXAS.VALOR by (establishment, employee, transaction).
    std::map<std::tuple<int, int, int>, Amount> fixedValues;
    std::unordered_map<int, SocialSecurityRegime> regimes;
    std::unordered_map<int, UnionDuesRule> unions;
    std::map<int, IrsTable> irsTables; // a code present = the table exists

    const Transaction *transaction(int codigo) const;
    const Employee *employee(int estabel, int codigo) const;
};

// A RECMOVIM row and what the run changes in it.
struct Movement
{
    QDate dataProc;
    int estabel = 0;
    int codigo = 0;
    int trsnro = 0;
    QString tipo, caixa, seguro, irs, sindicato, irsExtra, tipoFunc, ano, mapcxaObserv, processado;
    double horas = 0, dias = 0, perc = 0, qtd = 0;
    Amount valor = 0, valequip = 0;
    int recnro = 0;
    int mapcxaDias = 0;

    // Changes of this run.
    bool stamped = false;      // RECNRO := the receipt's number
    bool processedNow = false; // PROCESSADO := "S"
    std::optional<Amount> newValor;
    std::optional<double> newDias;

    bool isProcessed() const { return processado == QLatin1String("S"); }
    bool changed() const { return stamped || processedNow || newValor || newDias; }
    // The same movement read again: another run has processed or stamped it since.
    bool takenSince(const Movement &now) const;
    // The same movement read again: every stored column its receipt line is made from is as read.
    bool figuresAsRead(const Movement &now) const;
};

// A stored column of a movement and the member the run keeps it in.
template <typename T>
struct MovementColumn
{
    const char *name;
    T Movement::*member;
};

// The columns of a movement the run reads, in the order it reads them: the key, what another
// run changes when it takes the movement, and every figure its receipt line is made from. The
// reader selects these and the re-check of a batch compares the last two groups, so a column
// added here is both read and compared.
inline constexpr std::tuple kMovementKeyColumns{MovementColumn<int>{"ESTABEL", &Movement::estabel},
                                                MovementColumn<int>{"CODIGO", &Movement::codigo},
                                                MovementColumn<int>{"TRSNRO", &Movement::trsnro}};
inline constexpr std::tuple kMovementTakenColumns{MovementColumn<QString>{"PROCESSADO", &Movement::processado},
                                                  MovementColumn<int>{"RECNRO", &Movement::recnro}};
inline constexpr std::tuple kMovementFigureColumns{MovementColumn<QString>{"TIPO", &Movement::tipo},
                                                   MovementColumn<QString>{"CAIXA", &Movement::caixa},
                                                   MovementColumn<QString>{"SEGURO", &Movement::seguro},
                                                   MovementColumn<QString>{"IRS", &Movement::irs},
                                                   MovementColumn<QString>{"SINDICATO", &Movement::sindicato},
                                                   MovementColumn<double>{"HORAS", &Movement::horas},
                                                   MovementColumn<double>{"DIAS", &Movement::dias},
                                                   MovementColumn<Amount>{"VALOR", &Movement::valor},
                                                   MovementColumn<double>{"PERC", &Movement::perc},
                                                   MovementColumn<double>{"QTD", &Movement::qtd},
                                                   MovementColumn<int>{"MAPCXADIAS", &Movement::mapcxaDias},
                                                   MovementColumn<QString>{"MAPCXAOBSERV", &Movement::mapcxaObserv},
                                                   MovementColumn<QString>{"TIPOFUNC", &Movement::tipoFunc},
                                                   MovementColumn<QString>{"IRS_EXTRA", &Movement::irsExtra},
                                                   MovementColumn<Amount>{"VALEQUIP", &Movement::valequip},
                                                   MovementColumn<QString>{"ANO", &Movement::ano}};

// A RECIBODET row.
struct ReceiptLine
{
    int trsnro = 0;
    QString tipo;
    Amount abono = 0;
    Amount desconto = 0;
    QString caixa, irs, sindicato, seguro, descred, designacao;
    std::optional<Amount> valorBruto;
    int calculo = 0;
    QString family;
    double qtd = 0;
    QString unidade;
    int mapcxaDias = 0;
    QString mapcxaObserv;
    std::optional<Amount> valorLiquido;
    Amount valequip = 0;
    QString irsExtra;
    QString ano;
    Amount valNSujeito = 0;

    bool isNew = false;
    bool valuesChanged = false; // computed by this run

    bool isEarning() const { return tipo == QLatin1String("A"); }
    bool isDeduction() const { return tipo == QLatin1String("D"); }
    // v: ABONO of an earning, DESCONTO otherwise.
    Amount value() const { return isEarning() ? abono : desconto; }
    // +q for an earning, -q for a deduction, nothing for a statistic line.
    Amount signedBy(Amount q) const { return isEarning() ? q : isDeduction() ? -q : 0; }
};

// A RECIBOMAS row with its lines.
struct Receipt
{
    int recnro = 0; // 0 until a new receipt is written
    QDate data;
    int estnro = 0;
    int funcnro = 0;
    int mes = 0;
    QString ano;
    QString tipoFunc;
    int diasUteis = 0;
    int banco = 0;
    QString formaPag;
    bool isNew = false;
    bool wasClosed = false; // FECHADO "S" when read

    Amount caixa = 0, caixaIncid = 0, irs = 0, sindicato = 0, irsExtra = 0;
    Amount abonos = 0, descontos = 0, valBruto = 0, valLiquido = 0, valFaltas = 0, valOutDeduz = 0, valIva = 0;
    bool totalsComputed = false;
    bool close = false; // FECHADO := "S" when written

    std::vector<ReceiptLine> lines;    // in TRSNRO order
    std::vector<Movement *> movements; // the movements this run changes for it
    QStringList problems;              // why it stays open

    ReceiptLine *line(int trsnro);
    void addProblem(const QString &why);
};

// The phases of a run, as the window shows them.
enum class RunPhase { Creation, Values, Deductions, Totals };

// A receipt (or a movement without one) that the run could not finish.
struct Unfinished
{
    int estabel = 0;
    int codigo = 0;
    int recnro = 0; // 0 when no receipt holds it
    QString reason;
};

// What the window (or a test, or a benchmark) hears while the run works.
struct RunObserver
{
    std::function<void(RunPhase, int total)> phaseStarted;
    std::function<void(int done)> progress;
    std::function<void()> phaseEnded;
    std::function<void(const QString &)> status;  // status panel 0
    std::function<void(const QString &)> message; // a beep and a message; never inside a batch's transaction
    // Inside each batch's transaction, its movements confirmed and held, before it writes;
    // `done` receipts were written before it.
    std::function<void(int done)> batchHeld;
};

// The end-of-run report.
struct RunReport
{
    int receiptsCreated = 0;
    int receiptsComputed = 0;
    int receiptsClosed = 0;
    int movementsProcessed = 0;
    QStringList messages;               // every message of the run, in order
    std::vector<Unfinished> unfinished; // every receipt or movement left open, and why
    std::vector<Unfinished> warnings;   // closed receipts the operator should look at
};

} // namespace zz::payroll
