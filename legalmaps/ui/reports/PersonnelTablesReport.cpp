/*
 * Lays out the personnel tables map in landscape: establishments drive the report, and the
 * employee lines print in a sub-detail matched on ESTABEL. Before any layout, the code tables and
 * the employees are read into memory, and each line gets its eight codes from them. A failed
 * look-up does not drop the line; it leaves codes blank and adds a message. The preview shows the
 * gathered messages first and then opens the pages.
 */
#include "legalmaps/ui/reports/PersonnelTablesReport.h"
#include "legalmaps/store/MapReportsStore.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QHash>

#include <map>

namespace zz::legalmaps {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};
constexpr double kWidth = 277.0; // A4 landscape inside 10 mm margins

// The look-up keys stay QVariant so that a null can be told from the number 0; the texts are
// stored trimmed and are printed or compared directly.
struct Employee
{
    QVariant category, profession, qualification, law, situation;
    QString contract, regime, sex;
};

// Reads a query of number and text into a hash. If a number comes twice, the later text wins.
QHash<int, QString> codeTable(QSqlQuery q)
{
    QHash<int, QString> map;
    while (q.next())
        map.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return map;
}

// One order serves three places: the codes gathered for a line, the last fields of the row source
// and the columns from cols[9] on. Changing it here means changing the other two.
const QStringList kCodeFields{QStringLiteral("CATPROF"),      QStringLiteral("CODPROFISS"),
                              QStringLiteral("HABILITACAO"),  QStringLiteral("LEI2098"),
                              QStringLiteral("SITPROFISSAO"), QStringLiteral("TIPOCONTRACTO"),
                              QStringLiteral("REGDURTRAB"),   QStringLiteral("SEXO")};

} // namespace

PageModel PersonnelTablesReport::layout(Database &company, const PersonnelMapContext &c, QStringList *messages)
{
    SqlRowSource establishments(queryPersonnelMapEstablishments(company, c.user, c.year));

    // The codes of every line, from the employees and the code tables read once.
    const QHash<int, QString> catprof = codeTable(queryCategoryCodes(company));
    const QHash<int, QString> profession = codeTable(queryProfessionCodes(company));
    const QHash<int, QString> qualification = codeTable(queryQualificationCodes(company));
    const QHash<int, QString> situation = codeTable(queryProfessionalSituationCodes(company));
    // Keyed by establishment and employee number. emplace keeps the first row of a repeated pair,
    // unlike the code tables, where the last one stays.
    std::map<std::pair<int, int>, Employee> employees;
    {
        QSqlQuery q = queryPersonnelMapEmployees(company, c.user, c.year);
        q.setForwardOnly(true);
        while (q.next())
            employees.emplace(std::pair{q.value(0).toInt(), q.value(1).toInt()},
                              Employee{q.value(2), q.value(3), q.value(4), q.value(5), q.value(6),
                                       q.value(7).toString().trimmed(), q.value(8).toString().trimmed(),
                                       q.value(9).toString().trimmed()});
    }
    QStringList gathered;
    // Keeps each text once, in the order of first appearance: ten employees with the same invalid
    // profession give one message.
    auto fail = [&gathered](const QString &text) {
        if (!gathered.contains(text))
            gathered << text;
    };
    // Null and unknown keys both fail and leave *out as it was, so callers may use it only after
    // true.
    auto find = [](const QHash<int, QString> &table, const QVariant &key, QString *out) {
        if (key.isNull())
            return false;
        const auto it = table.constFind(key.toInt());
        if (it == table.cend())
            return false;
        *out = *it;
        return true;
    };

    QStringList fields{QStringLiteral("ESTABEL"),   QStringLiteral("FUNCNRO"),   QStringLiteral("FUNCNOME"),
                       QStringLiteral("VALORCOL1"), QStringLiteral("VALORCOL2"), QStringLiteral("VALORCOL3"),
                       QStringLiteral("VALORCOL4"), QStringLiteral("HORAS1"),    QStringLiteral("HORAS2"),
                       QStringLiteral("HORASSEM")};
    // Taken before the code fields are appended, so it is 10: the number of values copied straight
    // from the query, whose first ten columns must follow the order above.
    const int dataFields = static_cast<int>(fields.size());
    fields << kCodeFields;
    VectorRowSource lines(fields);
    {
        QSqlQuery q = queryPersonnelMapLines(company, c.user, c.year);
        q.setForwardOnly(true);
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < dataFields; ++i)
                row << q.value(i);
            // The codes in their order; the first failed look-up leaves it and the rest blank.
            QStringList codes;
            const int funcnro = q.value(1).toInt();
            const auto e = employees.find({q.value(0).toInt(), funcnro});
            if (e == employees.end()) {
                // The line keeps its name, amounts and hours, and all its codes stay blank.
                fail(QStringLiteral("Funcionário Inexistente !!! %1").arg(funcnro));
            } else {
                const Employee &f = e->second;
                QString code;
                // A lambda called on the spot, so that a return leaves the chain of look-ups but
                // not the row loop. With a valid category and an unknown profession, codes holds
                // the category alone and one message is added.
                [&] {
                    if (!find(catprof, f.category, &code))
                        return fail(QStringLiteral("Categoria Profissional Inválida : %1").arg(f.category.toString()));
                    codes << code;
                    if (!find(profession, f.profession, &code))
                        return fail(QStringLiteral("Profissão Inválida : %1").arg(f.profession.toString()));
                    codes << code;
                    if (!find(qualification, f.qualification, &code))
                        return fail(
                            QStringLiteral("Habilitação Literária Inválida : %1").arg(f.qualification.toString()));
                    codes << code;
                    // A null here is no failure: an empty text takes its place, so the codes after
                    // it stay in their own columns.
                    codes << (f.law.isNull() ? QString() : QString::number(f.law.toInt()));
                    if (!find(situation, f.situation, &code))
                        return fail(QStringLiteral("Situação na Profissão Inválida : %1").arg(f.situation.toString()));
                    // After upper-casing, "M" gives 1; other texts, an empty one included, give 2.
                    codes << code << f.contract << f.regime
                          << (f.sex.toUpper() == QLatin1String("M") ? QStringLiteral("1") : QStringLiteral("2"));
                }();
            }
            // A chain that stopped early adds fewer than eight values, so the row ends short of
            // the 18 fields. Stopping at the profession leaves 10 + 1 = 11 values, and the missing
            // tail is what prints blank.
            for (const QString &code : codes)
                row << code;
            lines.addRow(row);
        }
    }
    // Callers that do not want the messages may pass a null pointer.
    if (messages)
        *messages = gathered;

    Report rep(QStringLiteral("Emissão Mapa Quadro de Pessoal"));
    rep.page.orientation = Orientation::Landscape;
    rep.setSource(&establishments);

    Band &head = rep.band(BandType::PageHeader, 12);
    head.label(QStringLiteral("Mapa dos Quadros do Pessoal"), QRectF(0, 0, kWidth, 8), kTitle).aligned(Align::Center);

    struct Column
    {
        const char *title;
        const char *width; // the field's width in the file, under the title
        double x, w;
    };
    // Indexes 0 to 8 are the plain data columns and 9 to 16 the codes in the order of kCodeFields.
    // The last one ends at 268 + 9 = 277, the page width.
    const Column cols[] = {
        {"Est.Nº", "", 0, 10},
        {"Funcionário", "", 11, 50},
        {"Ordenado Base", "", 62, 20},
        {"Prémios e Subs. Regulares", "", 82, 20},
        {"Trabalho Suplementar no Mês Out", "", 102, 20},
        {"Prestações Irregulares Pagas em Out", "", 122, 20},
        {"Horas Mensais Remun", "", 143, 14},
        {"Horas Suplem.", "", 157, 14},
        {"Período Normal Trabalho", "", 171, 14},
        {"Cód. Categoria Profissional", "(5)", 186, 13},
        {"Cód. Profissão", "(6)", 199, 13},
        {"Cód. Habilitação", "(3", 212, 12},
        {"Sit. Face à Lei", "(1)", 224, 11},
        {"Sit.  Profissão", "(1)", 235, 11},
        {"Tipo Contracto", "(1)", 246, 11},
        {"Reg. Dur. Trab.", "(1)", 257, 11},
        {"Sexo", "(1)", 268, 9},
    };
    Band &colHead = rep.band(BandType::ColumnHeader, 22);
    colHead.label(QStringLiteral("Remunerações referentes ao Mês de Outubro"), QRectF(62, 0, 80, 4), kHead)
        .aligned(Align::Center);
    colHead.label(QStringLiteral("Hrs.Mens.Rem."), QRectF(143, 0, 42, 4), kHead).aligned(Align::Center);
    colHead.line({62, 4.5}, {142, 4.5});
    colHead.line({143, 4.5}, {185, 4.5});
    for (const Column &col : cols) {
        // The test on x centres the titles from the base salary on and keeps the first two at the
        // left. The 0.5 mm taken off the width separates neighbouring titles.
        colHead.label(QString::fromUtf8(col.title), QRectF(col.x, 5, col.w - 0.5, 12), kHead)
            .aligned(col.x >= 62 ? Align::Center : Align::Left)
            .wrapped();
        if (*col.width)
            colHead.label(QString::fromLatin1(col.width), QRectF(col.x, 17, col.w - 0.5, 4), kHead)
                .aligned(Align::Center);
    }
    colHead.line({0, 21.5}, {kWidth, 21.5});

    // The establishment row itself prints nothing.
    rep.band(BandType::Detail, 0);
    // Prints, under each establishment, the lines with the same ESTABEL. The pair names the linked
    // field on both sides, and lines is a local, so layout must run before the function returns.
    SubDetail &sub = rep.addSubDetail(&lines, 4.2, {{QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")}});
    Band &det = sub.band();
    det.field(QStringLiteral("ESTABEL"), QRectF(0, 0, 9, 4), kBody, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("FUNCNOME"), QRectF(11, 0, 50, 4), kBody, FieldFormat::Text);
    // The fields start at 62, 82, 102 and 122, the positions of cols[2] to cols[5]. These numbers
    // are repeated here, so moving a title means moving its field too.
    for (int i = 0; i < 4; ++i)
        det.field(QStringLiteral("VALORCOL%1").arg(i + 1), QRectF(62 + 20 * i, 0, 19, 4), kBody, FieldFormat::Money)
            .aligned(Align::Right);
    const char *hours[] = {"HORAS1", "HORAS2", "HORASSEM"};
    // Steps of 14 mm from 143 give 143, 157 and 171, the positions of cols[6] to cols[8].
    for (int i = 0; i < 3; ++i)
        det.field(QString::fromLatin1(hours[i]), QRectF(143 + 14 * i, 0, 13, 4), kBody, FieldFormat::Plain)
            .aligned(Align::Right);
    for (int i = 0; i < kCodeFields.size(); ++i) {
        // The nine columns before the codes are skipped: i = 0 takes cols[9] at 186 mm, i = 7
        // takes cols[16] at 268 mm.
        const Column &col = cols[9 + i];
        det.field(kCodeFields.at(i), QRectF(col.x, 0, col.w - 0.5, 4), kBody, FieldFormat::Text).aligned(Align::Center);
    }

    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

void PersonnelTablesReport::preview(Database &company, const PersonnelMapContext &context, QWidget *parent)
{
    QStringList messages;
    PageModel model = layout(company, context, &messages);
    // Failed look-ups are reported together, one per line, and do not stop the preview: the pages
    // open afterwards with the blanks in place.
    if (!messages.isEmpty())
        Messages::error(messages.join(QLatin1Char('\n')));
    report::preview(std::move(model), parent);
}

} // namespace zz::legalmaps
