#pragma once

// What a selection of closed receipts holds, the checks of its dates, and the order a run
// takes the receipts in.
#include <QDate>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace zz::reports {

enum class EmployeeClass { Employees, Liberal }; // "Empregados por Conta Outrem " / "Profissionais Livres"

struct ReceiptSelection
{
    QString year; // working year, "2024"
    QDate firstDate;
    QDate lastDate;
    int establishment = 0;
    EmployeeClass kind = EmployeeClass::Employees;

    int month() const { return firstDate.month(); }
};

inline const QString kMsgAnoInvalido = QStringLiteral("Ano Inválido");
inline const QString kMsgMesInvalido = QStringLiteral("Mes Inválido!!! Faça a selecção dentro do mesmo Mês");
inline const QString kMsgEstabInvalido = QStringLiteral("Estabelecimento Inválido !!!");
inline const QString kMsgEstabInexistente = QStringLiteral("Estabelecimento Inexistente !!!");

// Each check returns the message of the refusal, or an empty text.
// The start date must be a date of the working year.
QString checkStartDate(const QDate &first, const QString &workingYear);
// The end date must lie in the start date's month of the same year, not before it.
QString checkDatePair(const QDate &first, const QDate &last);

// An employee's key by establishment and number, as the runs hold their rows.
inline quint64 employeeKey(int establishment, int employee)
{
    return (quint64(quint32(establishment)) << 32) | quint32(employee);
}

// Receipts read unsorted put in the order of a run: by stored date text, establishment,
// employee and number; each receipt's lines by transaction. The engine would sort every
// line where only the receipts need it.
template <class Receipt>
void sortReceiptsInRunOrder(std::vector<Receipt> &receipts)
{
    std::sort(receipts.begin(), receipts.end(), [](const Receipt &a, const Receipt &b) {
        if (const int c = a.stored.compare(b.stored))
            return c < 0;
        if (a.estabel != b.estabel)
            return a.estabel < b.estabel;
        if (a.employee != b.employee)
            return a.employee < b.employee;
        return a.recnro < b.recnro;
    });
    for (Receipt &rc : receipts)
        std::sort(rc.lines.begin(), rc.lines.end(), [](const auto &a, const auto &b) { return a.trsnro < b.trsnro; });
}

} // namespace zz::reports
