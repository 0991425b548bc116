#pragma once

// The receipt run's work on rows held in memory: receipt creation from the movements,
// the line values by calculation code, the withholding, contribution, surtax and
// union dues, and the totals. The database side (ReceiptRun) reads the rows once and
// writes each receipt whole; tests drive this directly.

#include "payroll/core/ReceiptModel.h"

#include <deque>
#include <map>
#include <set>
#include <tuple>

namespace zz::payroll {

struct RunSettings
{
    QDate date;          // processing date
    int workingDays = 0; // W
    QString workingYear; // ANO of new receipts
};

class ReceiptEngine
{
public:
    ReceiptEngine(const ReferenceData &ref, const RunSettings &settings, const RunObserver &observer,
                  RunReport &report);

    // Receipts already stored for the date and ranges (open or closed); the engine
    // adds the ones it creates. References stay valid.
    std::deque<Receipt> &receipts() { return m_receipts; }
    // The movements of the date and ranges.
    std::vector<Movement> &movements() { return m_movements; }

    // Phase 1: every movement not processed becomes a line of its receipt.
    void createReceipts();
    // Phase 2: line values by calculation code, two passes.
    void computeValues();
    // Phase 3 up to the totals: withholding, contribution, surtax, union dues.
    void computeDeductions();
    // The totals of one receipt; decides whether it closes. A figure of the receipt past the
    // money's range throws zz::Error naming its employee.
    void computeTotals(Receipt &r);

    // The open receipts in the order the phases take them (DATA, ESTNRO, FUNCNRO).
    std::vector<Receipt *> openReceipts();

    // Runs phases 1 to 3 (the run sums the totals of every receipt before it writes one).
    void runPhasesInMemory();
    // Phases 1 to 3 and the totals of every open receipt, all in memory.
    void runAll();

    // The base salary S of an employee for a remuneration type; nullopt when the
    // employee has no fixed transaction of the type's base-salary number.
    std::optional<Amount> baseSalary(const QString &tipoFunc, int estabel, int codigo) const;

private:
    const Transaction *lineTransaction(Receipt &r, const ReceiptLine &l) const;
    // Base salary of phase 2 and 3, with the type's message when it is missing.
    Amount readSalary(Receipt &r, const QString &tipoFunc, bool showMessage);
    Movement *movementOf(const Receipt &r, int trsnro);
    void message(const QString &text, Receipt *r = nullptr);
    void unfinished(int estabel, int codigo, int recnro, const QString &reason);
    void warning(const Receipt &r, const QString &text);
    void phase(RunPhase p, int total);
    void step(int done);

    bool valuesPass(Receipt &r, bool second);
    void sumTotals(Receipt &r);
    // Every amount the receipt stores (its header, lines and movements) within the money's range.
    static void checkFigures(const Receipt &r);

    struct IrsState
    {
        Amount adjustment = 0; // J
        double rate = 0;       // R of the last look-up
    };
    std::optional<Amount> findTabelaIrs(const Employee &e, Amount base, Amount bracketBase, IrsState &st);
    bool calculaIrs(Receipt &r, const Employee &e, IrsState &st);
    bool calculaIrsSubsidy(Receipt &r, const Employee &e, IrsState &st, const QString &family);
    bool calculaIrsHorasExtra(Receipt &r, const Employee &e, IrsState &st);
    bool calculaIrsExtraSubSid(Receipt &r, const Employee &e, IrsState &st);
    bool calculaCaixa(Receipt &r, const SocialSecurityRegime &regime);
    bool calculaImpostoExtra(Receipt &r, const Employee &e);
    bool calculaSindicato(Receipt &r, const UnionDuesRule &rule);
    Amount subsidySalary(Receipt &r);

    const ReferenceData &m_ref;
    RunSettings m_settings;
    const RunObserver &m_observer;
    RunReport &m_report;
    std::deque<Receipt> m_receipts;
    std::vector<Movement> m_movements;
    std::vector<Movement *> m_movementIndex; // by (establishment, employee, transaction)
    std::set<std::pair<const Receipt *, QString>> m_shownOnce;
    // The receipt the phases work on: whose figures an error of the money type names.
    const Receipt *m_current = nullptr;
};

// The messages of the run, as the system words them.
QString missingSalaryMessage(const QString &tipoFunc);

} // namespace zz::payroll
