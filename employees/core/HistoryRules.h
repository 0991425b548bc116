// An employee's past on values: the history's messages and columns, and the training
// actions with the checks of their inputs.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

namespace zz::employees {

inline const QString kMsgImportHistoricoConfirma = QStringLiteral("Importação Histórico de Movimentos !!! Confirma ?");
inline const QString kHistoryExportTitle = QStringLiteral("Histórico Vencimento por Funcionário");
inline const QString kMsgExportacaoEmCurso = QStringLiteral("Exportação para Excel em Curso, aguarde por favor ...");
inline const QString kMsgEliminacaoFormacao = QStringLiteral("ELiminação !!! Confirma ?");

// The history's columns as the page's grid and the export show them: field, then title.
QList<QPair<QString, QString>> historyColumnTitles();

// ---- training actions ----

struct TrainingAction
{
    int estabel = 0;
    int codigo = 0;
    int sequencial = 0;
    QString nome;     // NOMEACCAO
    QVariant tempo;   // hours
    QString entidade; // ENTIDADE_FORM
    int mes = 0;
    QString ano;
    QVariant classif; // percent
    QString observ;
};

// "Mês": a whole number from 1 to 12 (empty and "0" refused).
bool validTrainingMonth(const QString &text);

// "Confirma?": "S" saves, "N" goes back to editing; any other text (lower case too) is no answer.
std::optional<bool> confirmAnswer(const QString &text);

} // namespace zz::employees
