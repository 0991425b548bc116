/*
 * Reads the selected employees and the disciplinary entries into two in-memory row sources, then
 * prints them as master and detail joined on establishment and code. The entries are read first,
 * because they decide which employees become master rows. The report refers to both sources by
 * address, so the layout has to run while they are still in scope. The preview fills in the
 * company name and footer text from the session.
 */
#include "employees/ui/reports/DisciplinaryReport.h"
#include "employees/store/ReportRowsStore.h"

#include "data/Database.h"
#include "data/Session.h"
#include "data/SqlDialect.h"
#include "employees/store/DisciplinaryDocsStore.h"
#include "platform/Format.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QSet>
#include <QSqlQuery>
#include <QTextDocument>

namespace zz::employees {

using namespace report;

namespace {
const Font kTitle{QStringLiteral("Arial"), 13, true};
const Font kHead{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 8};
constexpr double kWidth = 190.0;
} // namespace

QList<ListingEmployee> listingEmployees(Database &company, const DisciplinaryListing &sel)
{
    QString situation;
    switch (sel.situation) {
    case DisciplinaryListing::Situation::Activos:
        situation = QStringLiteral("S");
        break;
    case DisciplinaryListing::Situation::Inactivos:
        situation = QStringLiteral("N");
        break;
    case DisciplinaryListing::Situation::Demitidos:
        situation = QStringLiteral("D");
        break;
    case DisciplinaryListing::Situation::Todos:
        break;
    }
    QList<ListingEmployee> out;
    QSqlQuery q =
        disciplinaryEmployees(company, sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2, situation, sel.byName);
    // The columns are taken by position, in the order of the ListingEmployee members. A change to
    // the query's column list or to the struct must be matched in the other, since four of the
    // neighbouring members are strings and a swap would still compile.
    while (q.next())
        out << ListingEmployee{q.value(0).toInt(),    q.value(1).toInt(),    q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                               q.value(6).toString()};
    return out;
}

QString memoPlainText(const QString &html)
{
    // The document parses the HTML, so tags vanish and entities are decoded: "<p>A &amp; B</p>"
    // becomes "A & B".
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

PageModel DisciplinaryReport::layout(Database &company, const DisciplinaryListing &selection,
                                     const QString &companyName, const QString &footerText)
{
    const QList<ListingEmployee> people = listingEmployees(company, selection);

    // The entries of phase 1..4 of the selection's employees, read once.
    VectorRowSource entries({QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("FASE"),
                             QStringLiteral("DATA"), QStringLiteral("MEMO")});
    // Holds establishment and code as a pair, so employee 20 of establishment 1 and employee 20 of
    // establishment 2 stay distinct.
    QSet<QPair<int, int>> withEntries;
    {
        // This query gets only the number ranges, not the situation, so it can return entries of
        // people the selection leaves out. They have no master row and are therefore not printed.
        QSqlQuery q =
            disciplinaryEntries(company, selection.estabel1, selection.estabel2, selection.codigo1, selection.codigo2);
        while (q.next()) {
            // The remarks arrive as UTF-8 bytes. A null skips the HTML conversion and gives an
            // empty text.
            const QString memo =
                q.value(4).isNull() ? QString() : memoPlainText(QString::fromUtf8(q.value(4).toByteArray()));
            entries.addRow({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                            SqlDialect::dateFromDb(q.value(3)).toDate(), memo});
            withEntries.insert({q.value(0).toInt(), q.value(1).toInt()});
        }
    }
    VectorRowSource employees({QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("NOME"),
                               QStringLiteral("CATPROF"), QStringLiteral("ACTUAL")});
    // Keeps the order of the employee list and drops whoever has no entry, so no band stands
    // without details. With people 1/10, 1/20 and 1/30 and entries for 1/30 and 1/10, the bands
    // are 1/10 and then 1/30.
    for (const ListingEmployee &e : people)
        if (withEntries.contains({e.estabel, e.codigo}))
            employees.addRow({e.estabel, e.codigo, e.nome, e.catProf, e.actual});

    Report rep(QStringLiteral("Listagem de Cadastros disciplinares por Funcionário"));
    rep.setSource(&employees);
    Band &head = rep.band(BandType::PageHeader, 12);
    head.label(QStringLiteral("Listagem de Cadastros disciplinares por Funcionário"), QRectF(0, 0, kWidth, 8), kTitle)
        .aligned(Align::Center);
    head.line({0, 10}, {kWidth, 10});

    Band &det = rep.band(BandType::Detail, 12);
    det.label(QStringLiteral("Código"), QRectF(0, 1, 18, 4), kHead);
    det.label(QStringLiteral("Designação"), QRectF(20, 1, 80, 4), kHead);
    det.label(QStringLiteral("Estabel. Nº"), QRectF(102, 1, 20, 4), kHead);
    det.label(QStringLiteral("Categoria Profissional"), QRectF(124, 1, 50, 4), kHead);
    det.label(QStringLiteral("Activo?"), QRectF(176, 1, 14, 4), kHead);
    det.field(QStringLiteral("CODIGO"), QRectF(0, 6, 18, 5), kBody, FieldFormat::Integer);
    det.field(QStringLiteral("NOME"), QRectF(20, 6, 80, 5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("ESTABEL"), QRectF(102, 6, 20, 5), kBody, FieldFormat::Integer);
    det.field(QStringLiteral("CATPROF"), QRectF(124, 6, 50, 5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("ACTUAL"), QRectF(176, 6, 14, 5), kBody, FieldFormat::Text);

    // Both columns are needed in the join: on CODIGO alone, an employee would also receive the
    // entries of a namesake number in another establishment.
    SubDetail &sd = rep.addSubDetail(
        &entries, 11,
        {{QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")}, {QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
    Band &ln = sd.band();
    ln.computed(
        [](const PrintContext &ctx) {
            // Here the context's row is the entry, not the employee, which is why FASE, DATA and
            // MEMO can be read from it.
            const int fase = ctx.row.value(QStringLiteral("FASE")).toInt();
            return QStringLiteral("Fase : ") + QString::number(fase) + QStringLiteral("  ") + phaseText(fase);
        },
        QRectF(6, 0, 130, 5), kHead);
    ln.computed(
        [](const PrintContext &ctx) {
            return QStringLiteral("Data : ") + Format::date(ctx.row.value(QStringLiteral("DATA")).toDate());
        },
        QRectF(140, 0, 50, 5), kHead);
    // The field is 190 - 6 = 184 wide, from its indent to the right edge, and is wrapped because
    // remarks can exceed one line.
    ln.field(QStringLiteral("MEMO"), QRectF(6, 5, kWidth - 6, 5), kBody, FieldFormat::Text).wrapped(true);

    rep.band(BandType::PageFooter, 12);
    // The footer text goes before the company name here, the reverse of this method's own
    // parameters. Both are strings, so the compiler would not notice a swap.
    addPageFooter(rep, kWidth, footerText, companyName);
    return rep.layout();
}

void DisciplinaryReport::preview(Database &company, const DisciplinaryListing &selection, QWidget *parent)
{
    const Session &s = session();
    report::preview(layout(company, selection, s.EmpNomActual, s.TextoRodape), parent);
}

} // namespace zz::employees
