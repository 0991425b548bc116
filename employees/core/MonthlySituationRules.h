// An employee's situation in the company per month, on values: the change "Gravar" writes,
// its one question, and which months of the year it writes.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

namespace zz::employees {

struct SituationChange
{
    QString ano;   // the working year
    int month = 0; // the working month, 1 to 12
    int estabel = 0;
    int codigo = 0;
    int sitEmpresa = 0; // the new FUNC.SITEMPRESA
    // Other changes of the employee's record, written with it (column -> value).
    QHash<QString, QVariant> funcChanges;
};

inline const QString kMsgCodigoInvalido = QStringLiteral("Código Inválido");

// The question asked at the first later month that already has a row.
QString laterMonthsQuestion(int month);

// The first month after `month` that already has a row; 0 when none has.
int firstLaterMonth(const QSet<int> &existing, int month);

struct SituationMonthWrite
{
    int month = 0;
    bool insert = false; // a new row; otherwise the month's row is rewritten
};

// The months written, in order: every month without a row gets one, the working month and
// the later ones with rows are rewritten; from the first later month with a row on nothing
// is written unless `writeLater`.
QList<SituationMonthWrite> situationMonthWrites(const QSet<int> &existing, int month, bool writeLater);

} // namespace zz::employees
