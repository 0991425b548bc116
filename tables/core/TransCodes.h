#pragma once

#include <QString>
#include <QVariant>

#include <vector>

// The codes of a transaction and their words: one table for the transactions window's
// lists and for the listing, which keeps some wordings of its own.
namespace zz::tables {

struct CodeText
{
    QString code;
    QString text;        // as the window's list shows it
    QString listingText; // as the listing prints it; empty: the listing prints no text
};

const std::vector<CodeText> &transactionTypes();    // TIPO: A, D, E
const std::vector<CodeText> &calculationTypes();    // CALCULO: 1 .. 24
const std::vector<CodeText> &transactionFamilies(); // AGRUPATRANS: the fifteen families
const std::vector<CodeText> &remunerationNatures(); // NATREM: the seventeen natures
const std::vector<CodeText> &personnelColumns();    // COLQUAPES: 1 .. 6
const std::vector<CodeText> &mapColumns();          // COLMAPAABONDESC: 1 .. 5
const std::vector<CodeText> &insuranceColumns();    // COLMAPSEGURO: 1 .. 2

// The listing's text of a code of one of the tables above; empty for a code outside it.
QString listingText(const std::vector<CodeText> &table, const QVariant &code);
// "Sim" for "S", "Não" for anything else (empty included).
QString yesNoWords(const QVariant &flag);

// Field checks of a transaction: the message for a refused text, or empty. `tipo` is the
// row's TIPO, which decides whether calculation 23 is allowed.
inline const QString kMsgTipo = QStringLiteral("Digite [A], [D], [E]");
inline const QString kMsgFamilia = QStringLiteral("Digite a Opção certa");
inline const QString kMsgCalculo = QStringLiteral("Selecção de Cálculo Inválida");
inline const QString kMsgCalculo23 = QStringLiteral("Tipo de Cálculo só é válido para Deduções ...");
inline const QString kMsgNatRem = QStringLiteral("Natureza de Remuneração Inválida");
inline const QString kMsgColuna = QStringLiteral("Coluna Inválida");
inline const QString kMsgSimNao = QStringLiteral("Digite [S] ou [N]");
inline const QString kMsgSimNaoProc = QStringLiteral("Digite [S], [N]");

// The fields checked: TIPO, AGRUPATRANS, CALCULO, NATREM, COLMAPSEGURO, COLMAPAABONDESC,
// SUBALIM, DETDIAS, PROCFERIAS, PROCNATAL; any other field passes.
QString checkTransField(const QString &field, const QString &text, const QString &tipo = QString());
const QStringList &checkedTransFields();

} // namespace zz::tables
