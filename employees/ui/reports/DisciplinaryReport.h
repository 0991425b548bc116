// TSALFPR037 "Listagem de Cadastros disciplinares por Funcionário": a band per employee of
// the selection that has entries of phase 1..4, and under it each such entry with its
// remarks as wrapped plain text.
#pragma once

#include "platform/report/PageModel.h"

#include <QList>
#include <QString>

class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

struct DisciplinaryListing
{
    enum class Situation { Activos, Inactivos, Demitidos, Todos };

    int estabel1 = 1;
    int estabel2 = 999999;
    int codigo1 = 1;
    int codigo2 = 999999;
    Situation situation = Situation::Activos;
    bool byName = false;
};

struct ListingEmployee
{
    int estabel = 0;
    int codigo = 0;
    QString nome;
    QString nomeFoto;
    QString actual;
    QString tipoFunc;
    QString catProf; // the category's designation
};

// The employees of the selection (only those whose category exists), in its order.
QList<ListingEmployee> listingEmployees(Database &company, const DisciplinaryListing &selection);

// The remarks of an entry (stored HTML) as plain text.
QString memoPlainText(const QString &html);

class DisciplinaryReport
{
public:
    static report::PageModel layout(Database &company, const DisciplinaryListing &selection, const QString &companyName,
                                    const QString &footerText);
    static void preview(Database &company, const DisciplinaryListing &selection, QWidget *parent);
};

} // namespace zz::employees
