// The disciplinary register on values: an entry's key, its documents, the phases' captions
// and the name a new document's copy gets.
#pragma once

#include <QDate>
#include <QString>

namespace zz::employees {

struct DisciplinaryKey
{
    int estabel = 0;
    int codigo = 0;
    QString procNro;
    int fase = 0;
    QDate data;
};

struct DisciplinaryEntry
{
    DisciplinaryKey key;
    QString memo; // HTML
};

struct DisciplinaryDocument
{
    int pagina = 0;
    QString path; // the copy's file name as stored
};

// The phase's caption ("1, Início do processo disciplinar"); empty outside 1..4.
QString phaseCaption(int fase);
// The caption without its leading number, as the listing prints it.
QString phaseText(int fase);

// The name a new document gets, before any "-2" suffix: "Proc_<phase>_<page>_<estab>_<employee>_
// <yyyymmdd>" plus the chosen file's extension when it is 1 to 8 ASCII letters or digits.
QString documentBaseName(const DisciplinaryKey &key, int pagina, const QString &chosenFile);

} // namespace zz::employees
