// An employee's fixed transactions on values: the messages of their checks, a new row's
// validity, the input a calculation code sends the cursor to, and the row itself.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace zz::employees {

inline const QString kMsgCodigoInvalidoTrs = QStringLiteral("Código Inválido !!!");
inline const QString kMsgTrsInexistente = QStringLiteral("Transacção Inexistente");
inline const QString kMsgTrsExiste = QStringLiteral("Transacção já existe");
inline const QString kMsgSemFuncionario = QStringLiteral("Estabelecimento ou Funcionário Inexistentes");
inline const QString kMsgDataInvalida = QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ....");
inline const QString kMsgLimiteDatas = QStringLiteral("Limite de Datas Inválido ...");

// A new row's validity: from the working date for 365 days (not one calendar year).
QDate fixedTransactionEnd(const QDate &start);

// The input the cursor goes to for a transaction's calculation code: "HORAS", "DIAS",
// "PERC", "QTD" or "VALOR", the first whose codes hold it; empty for a code in none.
QString inputForCalculation(int calculo);

// The check of the two validity dates: both given and the end not before the start.
// Empty when valid, else the message.
QString checkValidity(const std::optional<QDate> &start, const std::optional<QDate> &end);

struct FixedTransaction
{
    int estabel = 0;
    int codigo = 0;
    int trsnro = 0;
    QVariant horas, dias, perc, qtd, valor, valequip; // null: empty
    std::optional<QDate> datIni, datFim;
};

} // namespace zz::employees
