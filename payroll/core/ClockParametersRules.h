#pragma once

// The company's time-clock parameters (PARRELPONTO row 1) as values: which clock program
// the company uses, where the second program's text export lies, and the transactions of
// the first program's seven overtime columns; the checks of their fields and of the clock
// windows' working days.

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

namespace zz::payroll {

inline const QString kMsgErroParRelPonto = QStringLiteral("Erro de Leitura em Parâmetros do Relógio");
inline const QString kMsgTransaccaoInexistente = QStringLiteral("Transaccao Inexistente");
inline const QString kMsgOpcaoInvalida = QStringLiteral("Opção Inválida");
inline const QString kMsgFicheiroInexistente = QStringLiteral("Ficheiro Inexistente : ");

// FORNRELPONTO: the database clock ("R") and the text-export clock ("M").
inline const QString kSupplierDatabase = QStringLiteral("R");
inline const QString kSupplierText = QStringLiteral("M");

struct ClockParameters
{
    std::array<int, 7> extra{}; // EXTRA1..EXTRA7; 0 = none
    QString locRelPonto;
    QString fornRelPonto = kSupplierDatabase;
};

// The check of an overtime field as typed: empty or 0 is none; otherwise the number
// must be one of the overtime transactions. The message, or empty.
QString checkOvertimeField(const QString &text, const QSet<int> &overtimeCodes);
// The check of the supplier field: "R" or "M". The message, or empty.
QString checkSupplierField(const QString &text);

// Where the text export lies on this machine: a path with a drive letter is one of the
// system's own and maps onto the root folder; any other is used as it stands.
QString clockFilePath(const QString &locRelPonto);

// The working days of the clock windows, shown and checked only: 1 to 22.
QString checkClockWorkingDays(int days);
// A list of notices for a message: one line each, at most `max`, then how many more.
QString noticeLines(const QStringList &lines, int max = 40);

} // namespace zz::payroll
