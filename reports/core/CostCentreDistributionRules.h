#pragma once

// The cost-centre distribution's variants, what a run keeps apart and passes over, and its
// outcome.
#include <QString>

#include <functional>
#include <vector>

namespace zz::reports {

enum class DistributionVariant { Map, Sap };

inline const QString kTotais = QStringLiteral("TOTAIS");

// What the SAP variant keeps apart. The totals start at 0 on every run; the two accounts
// keep the value they come in with until a line overwrites them.
struct SapTotals
{
    double familySF = 0;
    double familySN = 0;
    double familyRT = 0;
    double total171 = 0;
    QString account171;
    double commissions = 0;
    QString commissionsAccount;
    double total311 = 0;
};

// Something a run passed over and went on: the receipt, the employee and what.
struct DistributionNote
{
    int receipt = 0;
    int employee = 0;
    QString what;
};

struct DistributionResult
{
    bool done = false; // reached the end and wrote the user's rows
    QString stop;      // the message of the stop when not done
    std::vector<DistributionNote> notes;
    SapTotals sap;
    int receipts = 0; // receipts of the selection

    // Done with nothing left out: what an interface file may be written from.
    bool complete() const { return done && notes.empty(); }
};

inline const QString kMsgSemOrdenadoBase = QStringLiteral("A Transacção Ordenado Base não foi Encontrada");

// Percentage of receipts handled.
using DistributionProgress = std::function<void(int percent)>;

// A cost-centre code as the runs match it: without the blanks a fixed-width column may pad
// it with.
QString centreKey(const QString &code);

// The notes as one text to show after the run: a line per note.
QString notesText(const std::vector<DistributionNote> &notes);

} // namespace zz::reports
