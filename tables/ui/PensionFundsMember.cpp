// Caixas de Previdência (TSALF011): the contribution rates, the rate code and the cap of
// the employee's contribution base.
#include "data/Dataset.h"
#include "data/UnitDtTabelas.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"

#include <QLineEdit>

namespace zz::tables {

using report::Align;
using report::FieldFormat;

// Shared by the field's exit check and the row check, so both refuse the same values. Text that is
// no number fails through ok, 0 fails and 0.01 passes.
bool validLimMax(const QVariant &limit)
{
    if (limit.isNull())
        return false;
    bool ok = false;
    const double v = limit.toDouble(&ok);
    return ok && v > 0;
}

namespace {

// Leaving a rate: the rate brought to two decimals.
bool roundRate(RefTableForm &form, const QString &field)
{
    Dataset &ds = form.dataset();
    // A negative recNo() means there is no row just while browsing. In the other states a row is
    // being worked on and its rate is still rounded.
    if (!ds.isOpen() || (ds.recNo() < 0 && ds.state() == Dataset::State::Browse))
        return true;
    const QVariant v = ds.value(field);
    if (v.isNull())
        return true;
    const double rounded = Money::round(v.toDouble(), 2);
    // An exact rate is left alone, so passing through the field does not mark the row as changed.
    if (rounded == v.toDouble())
        return true;
    // A rate such as 23.756 has to become 23.76 in the row, which is put in edit first when it was
    // just being browsed.
    if (ds.state() == Dataset::State::Browse)
        ds.edit();
    ds.setValue(field, rounded);
    return true;
}

// Field and control names are plain ASCII, while labels and titles carry accented letters and so
// are read as UTF-8.
ExtraColumn column(const char *field, const char *edit, const char *label, const char *gridTitle, int maxLength)
{
    ExtraColumn e;
    e.field = QString::fromLatin1(field);
    e.editName = QString::fromLatin1(edit);
    e.label = QString::fromUtf8(label);
    e.gridTitle = QString::fromUtf8(gridTitle);
    e.maxLength = maxLength;
    return e;
}

} // namespace

// Describes the table for RefTableForm, which builds its inputs and checks from this. Both rates
// round themselves on exit and let the clerk go on, whereas the rate code and the cap hold the
// focus until they are filled in properly.
RefTableMember caixasPrevidencia()
{
    RefTableMember m;
    m.number = QStringLiteral("011");
    m.command = QStringLiteral("TAB011");
    m.caption = QStringLiteral("Caixas de Previdência");
    m.table = QStringLiteral("CAIXAPREV");
    m.dataset = &TDTTABELAS::CAIXAPREV;
    m.program = QStringLiteral("Caixas de Previdencia");
    m.colour = true;
    m.designationLength = 35;
    m.keyTitle = QStringLiteral("Cxa.Prev.");
    m.reportHeading = QStringLiteral("Caixas de Previdência");

    ExtraColumn empr = column("PRCDESCEMPR", "Edit_DescEmpr", "% Descto. Empresa : ", "% Empresa", 15);
    empr.onExit = [](RefTableForm &form, QLineEdit &) { return roundRate(form, QStringLiteral("PRCDESCEMPR")); };
    ExtraColumn func = column("PRCDESCFUNC", "Edit_DescFunc", "% Descto. Funcionário : ", "% Funcionário", 15);
    func.onExit = [](RefTableForm &form, QLineEdit &) { return roundRate(form, QStringLiteral("PRCDESCFUNC")); };
    ExtraColumn taxa = column("CODTAXA", "Edit_CodTaxa", "Código da Taxa : ", "Cód.Taxa", 3);
    taxa.upperCase = true;
    taxa.hint = QStringLiteral("[N] Normal, [R] Reformados, [D] Deficientes, [O] Outras");
    taxa.note = QStringLiteral("[000] - Geral \n[602] - 1º Emprego\n[669] - Gerência");
    taxa.onExit = [](RefTableForm &form, QLineEdit &edit) {
        // Cancelling is tested first, so a clerk who gives up a row is not held in the empty
        // field.
        if (form.cancelled() || !edit.text().trimmed().isEmpty())
            return true;
        Messages::error(kMsgCodigoTaxa);
        return false;
    };
    ExtraColumn limite = column("LIMMAX", "Edit_LimMax", "Limite Max. a Calcular : ", "Lim.Max.Cálc.", 15);
    // Judges the value held by the row, not the text in the input, and lets a cancelled edit go.
    limite.onExit = [](RefTableForm &form, QLineEdit &) {
        if (form.cancelled() || validLimMax(form.dataset().value(QStringLiteral("LIMMAX"))))
            return true;
        Messages::error(kMsgLimiteMax);
        return false;
    };
    // A regime without a cap would cap every base at 0: no row is written without one.
    limite.rowCheck = [](const QVariant &v) { return validLimMax(v) ? QString() : kMsgLimiteMax; };
    // This order is also the order of the inputs on the form, of the grid columns and of the Tab
    // key.
    m.extras = {empr, func, taxa, limite};

    auto rc = [](const char *title, const char *field, double width, FieldFormat format = FieldFormat::Auto,
                 Align align = Align::Left) {
        ReportColumn c;
        c.title = QString::fromUtf8(title);
        c.field = QString::fromLatin1(field);
        c.width = width;
        c.format = format;
        c.align = align;
        return c;
    };
    // The widths add up to 15 + 52 + 31 + 36 + 18 + 36 = 188; a wider column has to take its room
    // from the others or lengthen the line.
    m.reportColumns = {rc("Código", "CODIGO", 15, FieldFormat::Auto, Align::Right),
                       rc("Designação", "DESIGNACAO", 52),
                       rc("% Descto Empresa", "PRCDESCEMPR", 31, FieldFormat::Number, Align::Right),
                       rc("% Descto Funcionário", "PRCDESCFUNC", 36, FieldFormat::Number, Align::Right),
                       rc("Cód.Taxa", "CODTAXA", 18),
                       rc("Limite Max. a Calcular", "LIMMAX", 36, FieldFormat::Money, Align::Right)};
    return m;
}

} // namespace zz::tables
