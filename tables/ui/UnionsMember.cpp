// Sindicatos (TSALF012): the dues type and the five brackets of each union.
#include "data/Dataset.h"
#include "data/UnitDtTabelas.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"

#include <QLineEdit>

namespace zz::tables {

using namespace zz::report;

// The match is exact: "1" and "2" pass, while empty text, "01" or " 1" fail. The dues type field
// refuses to be left on what fails here.
bool validTipoQuota(const QString &type) { return type == QLatin1String("1") || type == QLatin1String("2"); }

// An empty result means there are no words for the value. A null field reads as empty text and
// ends there too, so the report prints a blank instead of an error.
QString tipoQuotaWords(const QVariant &type)
{
    const QString t = type.toString();
    if (t == QLatin1String("1"))
        return QStringLiteral("Valor Fixo");
    if (t == QLatin1String("2"))
        return QStringLiteral("% Valor Bruto");
    if (t == QLatin1String("3"))
        return QStringLiteral("% valor Líquido");
    return QString();
}

namespace {

// Builds the column name from the bracket number and the part: 3 and "PERC" give ESC3PERC. The
// report, the edit columns and the enabling of fields all name their columns through here, so they
// stay in step.
QString bracketField(int n, const char *part) { return QStringLiteral("ESC%1%2").arg(n).arg(QLatin1String(part)); }

// "#,##0.00;(#,##0.00)": a negative rate between brackets.
QString percentText(const QVariant &v)
{
    // Without this test a null rate would convert to 0 and print like a real zero rate.
    if (v.isNull())
        return QString();
    const double d = v.toDouble();
    // The sign is dropped before formatting because the brackets already stand for it: -2.5 is
    // formatted as 2.5 and then bracketed. Zero takes the plain branch.
    return d < 0 ? QStringLiteral("(%1)").arg(Format::number(-d, 2)) : Format::number(d, 2);
}

// Both bands share the same left edges, 20, 90 and 125 among them, so a column moved in one must
// be moved in the other. The width serves only the rule under the titles.
void unionReportBody(Report &rep, double width)
{
    const Font title{QStringLiteral("Arial"), 9, true};
    const Font body{QStringLiteral("Arial"), 9};
    Band &titles = rep.band(BandType::ColumnHeader, 12);
    titles.label(QStringLiteral("Código"), {0, 1, 15, 5}, title).aligned(Align::Right);
    titles.label(QStringLiteral("Designação"), {20, 1, 80, 5}, title);
    titles.label(QStringLiteral("Tipo de Quota"), {105, 1, 45, 5}, title);
    titles.label(QStringLiteral("ESCALÃO"), {20, 6, 65, 5}, title).aligned(Align::Center);
    titles.label(QStringLiteral("( % )"), {90, 6, 30, 5}, title).aligned(Align::Right);
    titles.label(QStringLiteral("VALOR ($)"), {125, 6, 35, 5}, title).aligned(Align::Right);
    titles.line({0, 11.5}, {width, 11.5});

    Band &detail = rep.band(BandType::Detail, 33);
    detail.field(QStringLiteral("CODIGO"), {0, 1, 15, 4.5}, title).aligned(Align::Right);
    detail.field(QStringLiteral("DESIGNACAO"), {20, 1, 80, 4.5}, title);
    // DetailBand1BeforePrint: the type in words.
    detail.computed([](const PrintContext &ctx) { return tipoQuotaWords(ctx.row.value(QStringLiteral("TIPOQUOTA"))); },
                    {105, 1, 45, 4.5}, body);
    // Each bracket is a line of 5 under the code line: bracket 1 starts at 6 and bracket 5 at 26,
    // ending at 30.5 inside the band's 33. A sixth would need a taller band.
    for (int n = 1; n <= 5; ++n) {
        const double y = 1 + 5.0 * n;
        detail.field(bracketField(n, "VAL1"), {20, y, 30, 4.5}, body, FieldFormat::Money).aligned(Align::Right);
        detail.field(bracketField(n, "VAL2"), {55, y, 30, 4.5}, body, FieldFormat::Money).aligned(Align::Right);
        // Captured by value in the lambda below, which must still hold the name after this pass of
        // the loop has ended.
        const QString perc = bracketField(n, "PERC");
        detail
            .computed([perc](const PrintContext &ctx) { return percentText(ctx.row.value(perc)); }, {90, y, 30, 4.5},
                      body)
            .aligned(Align::Right);
        detail.field(bracketField(n, "VALOR"), {125, y, 35, 4.5}, body, FieldFormat::Money).aligned(Align::Right);
    }
}

} // namespace

RefTableMember sindicatos()
{
    RefTableMember m;
    m.number = QStringLiteral("012");
    m.command = QStringLiteral("TAB012");
    m.caption = QStringLiteral("Sindicatos");
    m.table = QStringLiteral("SINDICATOS");
    // A pointer to member, not a dataset: it needs a TDTTABELAS object to be resolved, so this
    // description can be built before one exists.
    m.dataset = &TDTTABELAS::SINDICATOS;
    m.program = QStringLiteral("Sindicatos");
    m.colour = true;
    m.writesOnClose = true;
    m.designationTitle = QStringLiteral("Sindicato");
    m.reportHeading = QStringLiteral("Tabela de Sindicatos");
    m.reportBody = unionReportBody;

    ExtraColumn type;
    type.field = QStringLiteral("TIPOQUOTA");
    type.editName = QStringLiteral("Edit_TipoQuota");
    type.label = QStringLiteral("Tipo de Quota : ");
    type.maxLength = 1;
    type.upperCase = true;
    type.note = QStringLiteral("(1) - Valor Fixo, (2) - % sobre Valor Bruto");
    type.hint = QStringLiteral("[1] Valor Fixo, [2] % Valor Bruto, [3] % Valor Líquido");
    type.gridTitle = QStringLiteral("T");
    // The cancel test comes first so that a user who is giving up is not stopped by the message. A
    // refused type returns false before the loop, leaving the bracket fields enabled or disabled
    // as they were.
    type.onExit = [](RefTableForm &form, QLineEdit &edit) {
        if (form.cancelled())
            return true;
        const QString t = edit.text();
        if (!validTipoQuota(t)) {
            Messages::error(kMsgTipoQuota);
            return false;
        }
        // A fixed value takes the values, a percentage the rates; the limits stay.
        const bool fixed = t == QLatin1String("1");
        for (int n = 1; n <= 5; ++n) {
            form.setExtraEnabled(bracketField(n, "PERC"), !fixed);
            form.setExtraEnabled(bracketField(n, "VALOR"), fixed);
        }
        return true;
    };
    m.extras.push_back(type);

    // Parallel lists: the same index gives the column part and the edit name, and is also stored
    // as the bracket column. Reordering one list alone would tie edits to the wrong fields.
    static const char *const parts[] = {"VAL1", "VAL2", "PERC", "VALOR"};
    static const char *const edits[] = {"Val1", "Val2", "Perc", "Valor"};
    // Adds twenty columns after the dues type, bracket by bracket. For n = 2 and c = 3 the field
    // is ESC2VALOR, the edit Edit_Esc2Valor, and the position bracket 2, column 3.
    for (int n = 1; n <= 5; ++n) {
        for (int c = 0; c < 4; ++c) {
            ExtraColumn e;
            e.field = bracketField(n, parts[c]);
            e.editName = QStringLiteral("Edit_Esc%1%2").arg(n).arg(QLatin1String(edits[c]));
            e.maxLength = 13;
            e.bracket = n;
            e.bracketColumn = c;
            m.extras.push_back(e);
        }
    }
    return m;
}

} // namespace zz::tables
