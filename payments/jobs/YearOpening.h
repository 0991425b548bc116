#pragma once

// Opening the year after the working year: its general parameters (open month 1), its
// letterhead, its cost centres and every employee's twelve month situations taken from
// December. One transaction: the opening is written whole or not at all.

#include "data/Dataset.h"

#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

inline const QString kMsgRewriteParGer = QStringLiteral("Parâmetros Gerais já Existem !!! Deseja Reescrever ?");
inline const QString kMsgRewriteLetterhead = QStringLiteral("Logotipo da Empresa já Existem !!! Deseja Reescrever ?");
inline const QString kMsgNoLetterhead = QStringLiteral("Logotipo da Empresa Inexistente");
inline const QString kStepParGer = QStringLiteral("Abertura Parâmetros Gerais em Curso ...");
inline const QString kStepLetterhead = QStringLiteral("Abertura Logotipo em Curso ...");
inline const QString kStepCostCentres = QStringLiteral("Abertura de C.Custo em Curso ...");
inline const QString kStepSituations = QStringLiteral("Abertura Situação na Empresa em Curso ...");
// The name of the opening's lock (data/OperationLock.h): one workstation at a time.
inline const QString kYearOpeningOperation = QStringLiteral("ABERTURA DO ANO");

struct YearOpeningSteps
{
    // The two questions before anything is written (true: Yes, replace).
    std::function<bool(const QString &question)> confirm;
    // What the run is doing; an empty text when it ends.
    std::function<void(const QString &text)> status;
    // A refused row of the parameters, the letterhead or a cost centre, shown in a
    // dataset standing on it: Retry, Skip (the row left out) or Abort (nothing written).
    // Without a handler the error rises.
    UpdateErrorHandler updateError;
};

struct YearOpening
{
    enum class Outcome {
        Done,
        NoParameters, // the working year has no parameters row: nothing written
        Aborted,      // an update error answered Abort: nothing written
    };
    Outcome outcome = Outcome::Done;
    QString newYear;
    bool letterheadMissing = false; // the working year has no letterhead: the rest was written
    // Rows written per table.
    int parameters = 0;
    int letterhead = 0;
    int costCentres = 0;
    int situations = 0;
    int skipped = 0; // rows left out by a Skip answer
};

// Opens the year after `workingYear`. A database error on the situations (or one without
// a handler) rises as DbError with nothing written; while another workstation opens the
// company's year, zz::Error kOperationElsewhere with nothing read or written.
YearOpening openNextYear(Database &company, const QString &workingYear, const YearOpeningSteps &steps);

} // namespace zz::payments
