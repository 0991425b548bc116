// An employee's past: the yearly history of each transaction (FUNCHISTORICO), rebuilt from
// the month's movements, its category change and export; and the training actions
// (FUNCFORMACAO). The register's pages "Histórico" and "Ações Formação" show them.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace zz {
class Database;
class Dataset;
} // namespace zz

namespace zz::employees {

inline const QString kMsgImportHistoricoConfirma = QStringLiteral("Importação Histórico de Movimentos !!! Confirma ?");
inline const QString kHistoryExportTitle = QStringLiteral("Histórico Vencimento por Funcionário");
inline const QString kMsgExportacaoEmCurso = QStringLiteral("Exportação para Excel em Curso, aguarde por favor ...");
inline const QString kMsgEliminacaoFormacao = QStringLiteral("ELiminação !!! Confirma ?");

// The history query of one employee and transaction (parameters WEstabel, WCodigo, WTrsNro);
// rows whose category or transaction is not in the standard tables are not shown.
QString historySelect();

// Rebuilds the history of every employee from `year` on with the movements of `month`: one
// row per year, employee and transaction with the month's movements summed and the employee's
// current category; employees no longer in FUNC are not carried. A year of 2000 or less does
// nothing (returns -1). One transaction: a failure keeps the previous history. Returns the
// rows written.
int rebuildHistory(Database &company, int year, int month);

// Sets the category of every history row of the employee from `fromYear` on.
void changeHistoryCategory(Database &company, int estabel, int codigo, int fromYear, int categoria);

// The history's columns as the page's grid and the export show them: field, then title.
QList<QPair<QString, QString>> historyColumnTitles();

// The visible columns of the shown history into a workbook at `path`; or into a new one of
// the export folder, opened for the clerk (returns its path).
void exportHistory(const QString &path, const Dataset &history);
QString exportHistory(const Dataset &history);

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

// The next action's number: the employee's highest + 1 (1 for the first), so a deleted
// action's number is not given again while a later one exists.
int nextTrainingSequence(Database &company, int estabel, int codigo);

// "Mês": a whole number from 1 to 12 (empty and "0" refused).
bool validTrainingMonth(const QString &text);

// "Confirma?": "S" saves, "N" goes back to editing; any other text (lower case too) is no answer.
std::optional<bool> confirmAnswer(const QString &text);

// Inserts or updates one action (by its key). Throws Error.
void saveTrainingAction(Database &company, const TrainingAction &a, bool inserting);
bool deleteTrainingAction(Database &company, int estabel, int codigo, int sequencial);

} // namespace zz::employees
